#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devsim/analyzer.h"
#include "serialport/port_map.h"
#include "serialport/pty.h"
#include "sweeplink32/sweeplink32.h"

namespace fs = std::filesystem;
using devsim::AnalyzerSim;
using devsim::ReplyFault;

namespace {

constexpr uint32_t fn(uint32_t code) { return 0xFFFF0000u | code; }

// One caller's view of a channel, as the bench tools use it: a reused request block with
// the channel set before every call.
struct Link {
  int channel = 0;
  SweeplinkRequest r{};

  int32_t call(uint32_t function, int32_t value = 0, int32_t index = 0) {
    r.function = static_cast<int32_t>(function);
    r.value = value;
    r.index = index;
    r.channel = channel;
    CallSweeplink(&r);
    return r.function;
  }
  uint16_t flags() { return static_cast<uint16_t>(call(fn(0xFF13))); }
  uint16_t flags2() {
    call(fn(0xFF13));
    return static_cast<uint16_t>(r.index);
  }
  // Waits for the flags to show an event; the bound only ends a test that fails.
  bool wait_for(const std::function<bool(uint16_t)>& pred, int ms = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (pred(flags())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Open sequence of the bench tools, then short ticks: 2 ms, response 250 ticks,
  // first reply byte and inter-character 250 ticks (long enough that a loaded machine
  // never times an exchange out by accident).
  void open_fast() {
    call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFF00));
    call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFFFF));
    call(fn(0xFF10), 0, static_cast<int32_t>(0xFFFFFFFF));
    call(0x000000E3);
    call(fn(0xFF17), 2, 0x0401);
    call(fn(0xFF17), 250, 0x0001);
    call(fn(0xFF17), 250, 0x0101);
    call(fn(0xFF17), 250, 0x0201);
  }
  void close() { call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFF00)); }
  int32_t send(uint16_t code, const std::vector<uint16_t>& args) {
    call(fn(0xFF23), code, 0);
    call(fn(0xFF23), static_cast<int32_t>(args.size()), 1);
    for (size_t i = 0; i < args.size(); ++i)
      call(fn(0xFF23), args[i], static_cast<int32_t>(i + 2));
    return call(fn(0xFF15));
  }
  std::vector<uint16_t> reply() {
    call(fn(0xFF26), 0, 1);
    const int total = static_cast<uint16_t>(r.index) + 2;
    std::vector<uint16_t> w;
    for (int i = 0; i < total; ++i) {
      call(fn(0xFF26), 0, i);
      w.push_back(static_cast<uint16_t>(r.channel));
    }
    return w;
  }
};

std::string tmp_dir() {
  const char* t = std::getenv("FADERON_TEST_TMP");
  std::string d = std::string(t ? t : "/tmp") + "/sweeplink-" + std::to_string(getpid());
  fs::create_directories(d);
  return d;
}

void write_port_map(const std::string& text) {
  setenv("XDG_CONFIG_HOME", (tmp_dir() + "/config").c_str(), 1);
  fs::create_directories(fs::path(serialport::port_map_file()).parent_path());
  std::ofstream(serialport::port_map_file()) << text;
}

std::vector<std::string> g_log;
void capture(const char* line, void*) { g_log.emplace_back(line); }

class Sweeplink : public ::testing::Test {
 protected:
  void SetUp() override {
    Sweeplink_SetLogHook(capture, nullptr);
    sim.set_poll_interval_ms(40);
    sim.set_quiet_after_fault_ms(150);
    sim.set_handler([](uint16_t code, const std::vector<uint16_t>& args) {
      std::vector<uint16_t> w{static_cast<uint16_t>(0x8000 + code)};
      for (uint16_t a : args) w.push_back(static_cast<uint16_t>(a + 1));
      return w;
    });
    ASSERT_TRUE(sim.start());
    write_port_map("COM1 = " + sim.port_path() + "\n");
  }
  void TearDown() override {
    link.close();
    sim.stop();
    EXPECT_TRUE(g_log.empty()) << g_log.front();
    g_log.clear();
  }
  AnalyzerSim sim;
  Link link;
};

TEST(SweeplinkRequests, RefusedAndAnsweredWithoutAChannel) {
  Link l;
  l.channel = 3;
  EXPECT_EQ(l.call(0x0400), -1);          // class 4
  l.channel = 16;
  EXPECT_EQ(l.call(fn(0xFFFF)), -1);      // channel byte 16
  l.channel = 0x103;                      // channel byte 3, but not a channel number
  EXPECT_EQ(l.call(fn(0xFFFF)), -1);
  l.channel = 5;
  EXPECT_EQ(l.call(fn(0xFF00), 0, 0), 0);  // query: nothing open, nothing created
  EXPECT_EQ(l.call(fn(0xFF13)), -1);
  EXPECT_EQ(l.call(fn(0xFF00), 0, 0xFF00), 0);
  EXPECT_EQ(l.call(fn(0xFF0F), 0, 0), 0);
  EXPECT_EQ(l.call(fn(0xFF05)), -1);

  EXPECT_EQ(l.call(fn(0xFFFF)), 81);
  EXPECT_EQ(l.r.channel, 0xFFFF);
  EXPECT_EQ(l.r.field16, 0);
  ASSERT_NE(l.r.ptr20, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(l.r.ptr20), 11), "sweeplink32");

  l.r.field20 = 0;
  EXPECT_EQ(l.call(fn(0xFFFE)), 81);
  EXPECT_EQ(l.r.value, 516);
  EXPECT_EQ(l.r.index, 93);
  EXPECT_EQ(l.r.channel, 0xFFFF);

  EXPECT_EQ(l.call(fn(0xFFFD), 0, 0), 93);  // the length byte
  EXPECT_EQ(l.call(fn(0xFFFD), 0, 93), '\n');
}

TEST(SweeplinkRequests, IdentificationCopyStaysInsideTheCallersBuffer) {
  Link l;
  uint8_t small[12];
  std::memset(small, 0xEE, sizeof small);
  l.r.ptr16 = small;
  l.r.size16 = 10;
  l.r.field20 = 1;
  EXPECT_EQ(l.call(fn(0xFFFE)), 81);
  EXPECT_EQ(small[0], 93);
  EXPECT_EQ(small[10], 0xEE);

  uint8_t full[94];
  uint8_t* where = full;
  l.r.ptr16 = &where;  // +20 = 2: the buffer's address is stored at +16
  l.r.size16 = sizeof full;
  l.r.field20 = 2;
  l.call(fn(0xFFFE));
  EXPECT_EQ(full[0], 93);
  EXPECT_EQ(full[92], '\r');
  EXPECT_EQ(full[93], '\n');
}

TEST_F(Sweeplink, OpenSequenceAndCommandExchange) {
  ASSERT_GE(link.call(fn(0xFFFF)) & 0xFFFF, 48);
  ASSERT_EQ(link.r.channel & 0xFFFF, 0xFFFF);
  link.close();
  EXPECT_EQ(link.call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFFFF)) & 0xFF, 1);
  EXPECT_NE(link.r.channel, 0);  // the port handle
  EXPECT_EQ(link.call(fn(0xFF10), 0, static_cast<int32_t>(0xFFFFFFFF)) & 0xFF, 1);
  // 9600 baud, class 3 status; 0x0100 tells whether polls have come in already.
  EXPECT_EQ(link.call(0x000000E3) & ~0x0100, 0x6000);
  EXPECT_EQ(link.call(fn(0xFF0F), 0, 0), 3);
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));

  const int32_t f = link.send(28, {5, 0xFFFF});
  EXPECT_EQ(f & 0x0001, 0);      // armed
  EXPECT_EQ(link.r.index, 4);    // packet length in words
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0003) == 0x0003; }));
  EXPECT_EQ(link.reply(), (std::vector<uint16_t>{0x801C, 2, 6, 0}));
  EXPECT_EQ(link.call(fn(0xFF16)) & 0x0002, 0);

  auto cmds = sim.commands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].code, 28);
  EXPECT_EQ(cmds[0].args, (std::vector<uint16_t>{5, 0xFFFF}));
  EXPECT_TRUE(cmds[0].checksum_ok);
  // Five words on the line for a command with two arguments.
  link.call(fn(0xFF1F));
  EXPECT_EQ(link.r.value, 10);
  const int32_t* tx_trace = static_cast<const int32_t*>(link.r.ptr16);
  EXPECT_EQ(tx_trace[4], static_cast<uint16_t>(~(28 + 2 + 5 + 0xFFFF)));
}

TEST_F(Sweeplink, IdleAnswersOnAndOff) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  // Idle answers are off: polls counted, nothing sent.
  ASSERT_TRUE(link.wait_for([&](uint16_t) {
    link.call(fn(0xFF1A));
    return link.r.field20 > 0;
  }));
  EXPECT_EQ(sim.idle_packets(), 0);

  link.call(fn(0xFF1A), 0, 0x0101);
  const int before = sim.idle_packets();
  EXPECT_TRUE(link.wait_for([&](uint16_t) { return sim.idle_packets() > before; }));
  link.call(fn(0xFF1A), 0, 0x0100);
  EXPECT_EQ(link.r.function & 0xFF, 0);
  EXPECT_GT(link.r.value, 0);  // fixed idle packets sent

  // An armed idle command finishes as soon as it is sent.
  link.send(0x7FFF, {});
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return f & 0x0001; }));
  EXPECT_EQ(link.flags() & 0x0002, 0);
  EXPECT_TRUE(sim.commands().empty());
}

TEST_F(Sweeplink, AlternativePollsAreSkippedAndTheFourthTurnsIdleAnswersOff) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  link.call(fn(0xFF1A), 0, 0x0101);
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return sim.idle_packets() > 0; }));
  sim.set_alternative_poll(true);
  // An alternative poll is recognised after an idle answer and answers nothing; the next
  // one is not an answered poll, so further alternative polls are bad bytes until a plain
  // poll has been answered with an idle packet again.
  ASSERT_TRUE(link.wait_for([&](uint16_t) {
    link.call(fn(0xFF1A));
    return link.r.channel > 0;
  }));
  sim.set_alternative_poll(false);
  for (int i = 0; i < 3; ++i) {
    const int idle = sim.idle_packets();
    ASSERT_TRUE(link.wait_for([&](uint16_t) { return sim.idle_packets() > idle + 1; }));
    sim.set_alternative_poll(true);
    link.call(fn(0xFF1A));
    const int32_t before = link.r.channel;
    ASSERT_TRUE(link.wait_for([&](uint16_t) {
      link.call(fn(0xFF1A));
      return link.r.channel > before;
    }));
    sim.set_alternative_poll(false);
  }
  // Four alternative polls without a command between them: idle answers are off.
  link.call(fn(0xFF1A));
  EXPECT_EQ(link.r.channel, 4);
  EXPECT_EQ(link.r.function & 0xFF, 0xB0);
}

TEST_F(Sweeplink, NoiseBeforeAPollIsCountedAndThePollStillRecognised) {
  link.open_fast();
  // In step: a complete poll has come since protocol start.
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return (link.flags2() & 0x0300) == 0; }));
  sim.inject_noise({0x12, 0x34, 0x56}, 3);
  link.send(1, {0});
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0003) == 0x0003; }));
  link.call(fn(0xFF1A));
  EXPECT_GE(link.r.field16, 3);  // bad bytes
  link.call(fn(0xFF19));
  EXPECT_GE(link.r.function, 3);  // noise: bad bytes while in step
  EXPECT_EQ(link.flags2() & 0x0020, 0);
}

TEST_F(Sweeplink, OutOfStepAndRateStepUp) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  // A poll has come, so the port thread has long made its start-up purge.
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return (link.flags2() & 0x0200) == 0; }));
  sim.set_polling(false);
  EXPECT_EQ(link.call(fn(0xFF1B)), 0);  // in step: nothing to do
  sim.send_raw({0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return link.flags2() & 0x0020; }));
  EXPECT_EQ(link.call(fn(0xFF1B)), 0x6000);  // stepped to 19200 and answered as class 3
  EXPECT_EQ(link.r.value, 19200);
  EXPECT_TRUE(link.r.index & 0x0100);
  EXPECT_EQ(link.call(fn(0xFF1B)), 1);  // a step is pending
  link.call(fn(0xFFFF));
  EXPECT_EQ(link.r.field16, 115200 / 19200);
  sim.set_polling(true);
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return (link.flags2() & 0x0120) == 0; }));

  // A rate set with class 0 does not move the step index: the next step-up goes from the
  // index, here step 1 to step 2.
  EXPECT_EQ(link.call(0x00000063), 0x6000);  // 57600
  sim.set_polling(false);
  sim.send_raw({0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
  ASSERT_TRUE(link.wait_for([&](uint16_t) { return link.flags2() & 0x0020; }));
  EXPECT_EQ(link.call(fn(0xFF1B)), 0x6000);
  EXPECT_EQ(link.r.value, 28800);
  link.call(fn(0xFFFF));
  EXPECT_EQ(link.r.field16, 115200 / 28800);
}

TEST_F(Sweeplink, ErrorWordAndBadChecksumAreResent) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  sim.inject(ReplyFault::ErrorWord, 1, 0xFFFB);
  sim.inject(ReplyFault::BadChecksum, 1);
  link.send(4, {7});
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0003) == 0x0003; }));
  EXPECT_EQ(link.flags() & 0xFF80, 0);  // cleared by the last packet written
  EXPECT_EQ(link.reply(), (std::vector<uint16_t>{0x8004, 1, 8}));
  EXPECT_EQ(sim.commands().size(), 3u);
  link.call(fn(0xFF19));
  EXPECT_EQ(link.r.field16, 2);      // failed exchanges
  EXPECT_EQ(link.r.value >> 8, 2);   // retry count
}

TEST_F(Sweeplink, SilentAnalyzerKeepsTheCommandArmed) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  sim.set_polling(false);
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return f & 0x0040; }));
  link.send(2, {1000});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(link.flags() & 0x0001, 0);
  sim.set_polling(true);
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0043) == 0x0003; }));
}

struct GiveUpCase {
  const char* name;
  ReplyFault fault;
  int param;
  uint16_t bit;
  bool timeout;  // the exchange fails by a time-out, else by a bad reply
};

void PrintTo(const GiveUpCase& c, std::ostream* os) { *os << c.name; }

class SweeplinkGiveUp : public Sweeplink, public ::testing::WithParamInterface<GiveUpCase> {
 protected:
  // The analyzer asks the link from its own thread: it stops before the link is closed.
  void TearDown() override {
    sim.stop();
    Sweeplink::TearDown();
  }
};

// Bad replies give the command up at the tenth, time-outs at the eleventh.
TEST_P(SweeplinkGiveUp, CommandGivenUpAtItsLimit) {
  const auto& c = GetParam();
  link.open_fast();
  // Time-outs are ticks of the library's own timer, so load only lengthens them. After a
  // fault the analyzer keeps quiet until the link no longer sends, awaits or receives (at
  // most 10 s), so a time-out always falls in the silence; elsewhere the reply time-outs
  // are long enough that none falls in.
  const int ticks = c.timeout ? 5 : 250;
  link.call(fn(0xFF17), ticks, 0x0101);
  link.call(fn(0xFF17), ticks, 0x0201);
  sim.set_quiet_after_fault_ms(10000);
  sim.set_exchange_over([] {
    SweeplinkRequest q{};
    q.function = static_cast<int32_t>(fn(0xFF13));
    CallSweeplink(&q);
    return (q.index & 0x001C) == 0;  // second flags word
  });
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  sim.inject(c.fault, 100, c.param);
  link.send(9, {1, 2});
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return f & 0x8000; }, 60000))
      << c.name << " F=" << std::hex << link.flags() << " F2=" << link.flags2() << std::dec
      << " sent " << sim.commands().size();
  const uint16_t f = link.flags();
  EXPECT_EQ(f & 0x0003, 0x0001) << c.name;
  EXPECT_TRUE(f & 0x0080) << c.name;
  // The failure that gave up is of the case's kind (a time-out may be either one of the two
  // time-outs on a loaded machine), and the retry count stopped at the limit.
  EXPECT_TRUE(f & (c.timeout ? 0x3000 : c.bit)) << c.name << " F=" << std::hex << f;
  const int limit = c.timeout ? 11 : 10;
  link.call(fn(0xFF19));
  EXPECT_EQ(link.r.value >> 8, limit) << c.name;
  // The analyzer never saw the command more often (a command lost on the line counts too).
  EXPECT_LE(sim.commands().size(), size_t(limit)) << c.name;
  sim.clear_faults();
  // The link takes the next command.
  link.send(1, {0});
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x8003) == 0x0003; })) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SweeplinkGiveUp,
    ::testing::Values(GiveUpCase{"checksum", ReplyFault::BadChecksum, 0, 0x0100, false},
                      GiveUpCase{"error_FFFF", ReplyFault::ErrorWord, 0xFFFF, 0x0200, false},
                      GiveUpCase{"error_FFFB", ReplyFault::ErrorWord, 0xFFFB, 0x0400, false},
                      GiveUpCase{"too_long", ReplyFault::LongLength, 3000, 0x0800, false},
                      GiveUpCase{"truncated", ReplyFault::Truncated, 1, 0x1000, true},
                      GiveUpCase{"silence", ReplyFault::Silence, 0, 0x2000, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sweeplink, WordAndPacketFunctions) {
  link.open_fast();
  // 0xFF23 out of range writes the checksum word; 0xFF25 sign-extends.
  link.call(fn(0xFF23), 0x8000, 5);
  link.call(fn(0xFF23), 0x1234, -1);
  link.call(fn(0xFF25), 0, 5);
  EXPECT_EQ(static_cast<uint32_t>(link.r.channel), 0xFFFF8000u);
  link.call(fn(0xFF25), 0, 2100);
  EXPECT_EQ(link.r.channel, 0x1234);

  // Armed: a second send is refused and the armed packet is kept.
  sim.set_polling(false);
  link.send(3, {1});
  EXPECT_EQ(link.call(fn(0xFF15)) & 0x0004, 0x0004);
  EXPECT_EQ(link.r.index, 0);
  uint16_t out[8] = {};
  link.r.ptr4 = out;
  link.r.size4 = sizeof out;
  link.call(fn(0xFF21), 0, 8);
  EXPECT_EQ(link.r.index, 3);
  EXPECT_EQ(out[0], 3);
  link.r.size4 = 4;  // the caller's array holds 2 words only
  link.call(fn(0xFF21), 0, 8);
  EXPECT_EQ(link.r.index, 0);
  EXPECT_TRUE(link.flags() & 0x0008);

  // 0xFF20 reads no more than the caller's array holds.
  link.call(fn(0xFF14));  // abort the armed command
  EXPECT_TRUE(link.flags() & 0x0001);
  EXPECT_TRUE(link.flags2() & 0x0080);
  uint16_t pkt[3] = {5, 4, 1};  // claims 4 arguments, holds 1
  link.r.ptr4 = pkt;
  link.r.size4 = sizeof pkt;
  link.call(fn(0xFF20));
  EXPECT_EQ(link.r.index, 0);
  EXPECT_TRUE(link.flags() & 0x0008);
  pkt[1] = 1;
  link.call(fn(0xFF11));
  EXPECT_EQ(link.r.index, 3);
  EXPECT_EQ(link.flags() & 0x0001, 0);
  sim.set_polling(true);
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0003) == 0x0003; }));
  uint16_t rep[2] = {};
  link.r.ptr4 = rep;
  link.r.size4 = sizeof rep;  // the reply has 3 words
  link.call(fn(0xFF12), 0, 8);
  EXPECT_TRUE(link.flags() & 0x0800);
  EXPECT_TRUE(link.flags() & 0x0002);  // nothing taken
  uint16_t rep3[3] = {};
  link.r.ptr4 = rep3;
  link.r.size4 = sizeof rep3;
  link.call(fn(0xFF12), 0, 3);
  EXPECT_EQ(rep3[0], 0x8005);
  EXPECT_EQ(rep3[2], 2);
  EXPECT_EQ(link.flags() & 0x0002, 0);
  link.r.ptr4 = nullptr;
  link.r.size4 = 0;
}

TEST_F(Sweeplink, ArgumentCountBeyondTheTransmitBufferIsRefused) {
  link.open_fast();
  sim.set_polling(false);
  // 2100 words hold a packet of 2097 arguments with its checksum, no more.
  for (uint16_t count : {0xFFFE, 0xFFFF, 2098}) {
    link.call(fn(0xFF23), 3, 0);
    link.call(fn(0xFF23), count, 1);
    EXPECT_EQ(link.call(fn(0xFF15)) & 0x0009, 0x0009) << count;  // too long, nothing armed
    EXPECT_EQ(link.r.index, 0) << count;
    link.call(fn(0xFF25), 0, 0);
    EXPECT_EQ(link.r.value, 3) << count;  // word 0 not overwritten by a checksum
  }
  link.call(fn(0xFF23), 2097, 1);
  EXPECT_EQ(link.call(fn(0xFF15)) & 0x0009, 0);
  EXPECT_EQ(link.r.index, 2099);
}

TEST_F(Sweeplink, BufferSizesAndTimeouts) {
  link.open_fast();
  link.call(fn(0xFF18), 100, 0x0001);   // set transmit: below 256 gives 2100
  EXPECT_EQ(link.call(fn(0xFF18), 0, 0x0000), 2100);
  link.call(fn(0xFF18), 20000, 0x0101);  // out of range gives 2100
  EXPECT_EQ(link.call(fn(0xFF18), 0, 0x0100), 2100);
  link.call(fn(0xFF18), 300, 0x0101);
  EXPECT_EQ(link.call(fn(0xFF18), 0, 0x0100), 300);
  EXPECT_NE(link.r.ptr20, nullptr);
  EXPECT_EQ(link.call(fn(0xFF17), 0, 0x0400), 2);  // protocol tick
  EXPECT_EQ(link.call(fn(0xFF17), 0, 0x0000), 250);
  EXPECT_EQ(link.r.value, 500);
  EXPECT_EQ(link.call(fn(0xFF17), 999, 0x0401), 255);
}

TEST_F(Sweeplink, CloseWhileThreadsRunAndACommandIsArmed) {
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  sim.set_polling(false);
  link.send(6, {});
  EXPECT_EQ(link.call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFF00)) & 0xFF, 0);
  EXPECT_EQ(link.r.channel, -1);
  EXPECT_EQ(link.call(fn(0xFF13)), -1);  // freed
  // The port is free again.
  sim.set_polling(true);
  link.open_fast();
  ASSERT_TRUE(link.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; }));
  // 0xFF0F with the close flag frees the channel at the end of the call too.
  EXPECT_EQ(link.call(fn(0xFF0F), 0, 1), 0);
  EXPECT_EQ(link.call(fn(0xFF13)), -1);
}

TEST_F(Sweeplink, OpenOfAnUnlistedPortFails) {
  link.channel = 6;  // COM7 is not in the list
  EXPECT_EQ(link.call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFFFF)) & 0xFF, 0);
  EXPECT_EQ(link.r.channel, 0);
  EXPECT_EQ(link.call(fn(0xFF10), 0, static_cast<int32_t>(0xFFFFFFFF)) & 0xFF, 0);
  link.close();
  link.channel = 0;
}

TEST(SweeplinkRaw, WriteAndReadBytes) {
  serialport::PtyPair pty;
  ASSERT_TRUE(pty.create());
  write_port_map("COM3 = " + pty.slave_path() + "\n");
  Link l;
  l.channel = 2;
  EXPECT_EQ(l.call(0x0241), -1);  // class 2 on a closed port
  ASSERT_EQ(l.call(fn(0xFF00), 0, static_cast<int32_t>(0xFFFFFFFF)) & 0xFF, 1);
  l.call(fn(0xFF07), 0, 0x0001);  // raw tick 1 ms: the read waits 40 ms
  EXPECT_EQ(l.call(0x0141), 0x6000);  // class 1 writes 'A'
  uint8_t b = 0;
  for (int i = 0; i < 5000 && ::read(pty.master(), &b, 1) != 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(b, 'A');
  const uint8_t in[2] = {0x11, 0x22};
  ASSERT_EQ(::write(pty.master(), in, 2), 2);
  for (int i = 0; i < 5000 && !(l.call(0x0300) & 0x0100); ++i)  // wait until both are in the ring
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(l.call(0x0200) & 0xFFFF, 0x6111);  // more waiting: 0x0100 in the status
  EXPECT_EQ(l.call(0x0200) & 0xFFFF, 0x6022);
  EXPECT_EQ(l.call(0x0200), 0xE000);  // nothing came within the read time
  EXPECT_EQ(l.call(0x0300), 0xE000);  // status keeps the time-out bits (set with OR)
  l.close();
}

// Two channels, both threads of each, exchanging at the same time: the sanitizer build
// checks that nothing is shared unsafely.
TEST(SweeplinkConcurrency, TwoChannelsExchangeAtOnce) {
  AnalyzerSim a, b;
  for (AnalyzerSim* s : {&a, &b}) {
    s->set_poll_interval_ms(30);
    s->set_handler([](uint16_t code, const std::vector<uint16_t>& args) {
      return std::vector<uint16_t>{static_cast<uint16_t>(0x8000 + code), args.at(0)};
    });
    ASSERT_TRUE(s->start());
  }
  write_port_map("COM1 = " + a.port_path() + "\nCOM2 = " + b.port_path() + "\n");
  std::atomic<int> ok{0};
  auto worker = [&ok](int channel) {
    Link l;
    l.channel = channel;
    l.open_fast();
    if (!l.wait_for([](uint16_t f) { return (f & 0x0041) == 0x0001; })) return;
    for (uint16_t i = 0; i < 15; ++i) {
      l.send(static_cast<uint16_t>(10 + channel), {i});
      if (!l.wait_for([](uint16_t f) { return (f & 0x0003) == 0x0003; })) return;
      const auto w = l.reply();
      l.call(fn(0xFF16));
      if (w != std::vector<uint16_t>{static_cast<uint16_t>(0x800A + channel), 1, i}) return;
    }
    l.close();
    ++ok;
  };
  std::thread t0(worker, 0), t1(worker, 1);
  t0.join();
  t1.join();
  EXPECT_EQ(ok, 2);
  a.stop();
  b.stop();
}

}  // namespace
