/*
 * Tests both builds against a simulated analyzer reached as COM1 through the real sweeplink32
 * library. A recording wrapper keeps every request the layer makes. The fixture starts the
 * simulator, writes the port map and shares one binding between the Tubecast and Beamtrim layers.
 * Tests compare the recorded requests and packets with the commands the simulator took, and they
 * provoke failures with answer handlers, a silent simulator, the virtual clock or bindings that
 * find no library. One test uses a scripted driver without the fixture.
 */
#include "benchtools/analyzer_layer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devsim/analyzer.h"
#include "faderon/report.h"
#include "serialport/port_map.h"
#include "sysclock/clock.h"

namespace benchtools {
namespace {

namespace fs = std::filesystem;

// sweeplink32 from the program folder, with every request the layer makes written down.
struct RecordingSweeplink : SweeplinkBinding {
  using SweeplinkBinding::SweeplinkBinding;
  struct Sent {
    uint32_t function;
    int32_t value, index, channel;
  };
  std::vector<Sent> sent;
  bool cleared = true;  // every block had only its four fields set
  // Each block is checked before it is passed on, so a single request with a leftover field leaves
  // cleared false for the rest of the test.
  bool Call(SweeplinkRequest& r) override {
    cleared = cleared && r.field16 == 0 && r.field20 == 0 && r.ptr4 == nullptr &&
              r.ptr16 == nullptr && r.ptr20 == nullptr && r.size4 == 0 && r.size16 == 0;
    sent.push_back({static_cast<uint32_t>(r.function), r.value, r.index, r.channel});
    return SweeplinkBinding::Call(r);
  }
  // The packets sent: words put with 0xFF23, taken by each 0xFF15.
  std::vector<std::vector<uint16_t>> packets() const {
    std::vector<std::vector<uint16_t>> out;
    std::vector<uint16_t> words;
    for (const Sent& s : sent) {
      if (s.function == 0xFFFFFF23u) {
        // Words are placed by their driver index, and the packet grows to the highest index seen;
        // each send closes the packet.
        words.resize(std::max<size_t>(words.size(), static_cast<size_t>(s.index) + 1));
        words[static_cast<size_t>(s.index)] = static_cast<uint16_t>(s.value);
      } else if (s.function == 0xFFFFFF15u) {
        out.push_back(words);
        words.clear();
      }
    }
    return out;
  }
  int count(uint32_t function) const {
    int n = 0;
    for (const Sent& s : sent) n += s.function == function;
    return n;
  }
};

// The analyzer's answer words: first word and data words.
std::vector<uint16_t> Answer(uint16_t first, std::vector<uint16_t> data) {
  data.insert(data.begin(), first);
  return data;
}

class AnalyzerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faderon::SetOkMessageSink([this](const faderon::OkMessage& m) { shown.push_back(m.text); });
    sim.set_poll_interval_ms(10);
    ASSERT_TRUE(sim.start());
    const fs::path map = serialport::port_map_file();
    fs::create_directories(map.parent_path());
    // Channel 0, the layers' default, is COM1, which is mapped here to the simulator's port.
    std::ofstream(map) << "COM1 = " << sim.port_path() << "\n";
    // Beamtrim's waits read the set time-out, which starts at 0.
    beamtrim.SetReadyTimeout(2000);
  }
  void TearDown() override {
    tubecast.CloseAnalyzer();
    sim.stop();
    sysclock::set_virtual(false);
    faderon::SetOkMessageSink(nullptr);
  }
  void Connect() {
    ASSERT_TRUE(tubecast.ConnectAnalyzer());
    ASSERT_TRUE(tubecast.fonixConnected);
  }
  // The commands the analyzer took, without status and machine-type queries and without
  // the link's own repeats; waits up to 20 s for the last one sent to reach it.
  std::vector<std::vector<uint16_t>> Commands(size_t expected) {
    std::vector<std::vector<uint16_t>> out;
    // 2000 tries, 10 ms apart, give the 20 s.
    for (int tries = 0; tries < 2000; ++tries) {
      out.clear();
      for (const auto& c : sim.commands()) {
        std::vector<uint16_t> packet{c.code, static_cast<uint16_t>(c.args.size())};
        packet.insert(packet.end(), c.args.begin(), c.args.end());
        // Equal packets in a row count once, which drops the link's repeats.
        if (c.code != 55 && c.code != 28 && (out.empty() || out.back() != packet))
          out.push_back(packet);
      }
      if (out.size() >= expected) break;
      usleep(10000);
    }
    return out;
  }

  devsim::AnalyzerSim sim;
  RecordingSweeplink sweeplink;
  Frye6500_7000 tubecast{sweeplink};
  BeamtrimAnalyzer beamtrim{sweeplink};
  std::vector<std::string> shown;
};

TEST_F(AnalyzerTest, OpenSendsTheSequenceAndChecksTheDriver) {
  ASSERT_TRUE(tubecast.OpenAnalyzer());
  // Information, close, open, protocol mode and rate, each on channel 0 with value 0.
  const std::vector<std::vector<int64_t>> expect = {
      {0xFFFFFFFF, 0, 0, 0},
      {0xFFFFFF00, 0, static_cast<int32_t>(0xFFFFFF00), 0},
      {0xFFFFFF00, 0, static_cast<int32_t>(0xFFFFFFFF), 0},
      {0xFFFFFF10, 0, static_cast<int32_t>(0xFFFFFFFF), 0},
      {0x000000E3, 0, 0, 0}};
  ASSERT_EQ(sweeplink.sent.size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    const auto& s = sweeplink.sent[i];
    EXPECT_EQ((std::vector<int64_t>{s.function, s.value, s.index, s.channel}), expect[i]) << i;
  }
  EXPECT_TRUE(sweeplink.cleared);

  // COM17 is refused by the driver: only the information request goes out.
  sweeplink.sent.clear();
  tubecast.channel = 16;
  EXPECT_FALSE(tubecast.ConnectAnalyzer());
  // The information check fails, so ConnectAnalyzer stops after one request and shows the message.
  EXPECT_EQ(sweeplink.sent.size(), 1u);
  EXPECT_EQ(shown, std::vector<std::string>{"RS232 link not enabled"});
  beamtrim.channel = 16;
  EXPECT_EQ(beamtrim.OpenAnalyzer(), 1);
  tubecast.channel = 0;

  // No library, or a library without the entry.
  SweeplinkBinding nowhere(std::string(std::getenv("FADERON_TEST_TMP")) + "/none");
  // A folder without the library makes every Call fail, so Open fails at the information request.
  EXPECT_EQ(BeamtrimAnalyzer(nowhere).OpenAnalyzer(), 1);
  const fs::path other = fs::path(std::getenv("FADERON_TEST_TMP")) / "other";
  fs::remove_all(other);
  fs::create_directories(other);
  // Another library of the build under the expected name loads, but dlsym finds no CallSweeplink
  // in it.
  fs::create_symlink(fs::path(std::getenv("FADERON_BIN_DIR")) / "libKVO_TargetCalc.so",
                     other / "libsweeplink32.so");
  SweeplinkBinding no_entry(other.string());
  EXPECT_FALSE(Frye6500_7000(no_entry).OpenAnalyzer());
}

TEST_F(AnalyzerTest, LevelAndSource) {
  Connect();
  EXPECT_EQ(tubecast.fonixModel, 1);  // the simulated analyzer starts as a 7000
  // 60.0 dB is sent as 6000 and 31.6 as 3160, each followed by command 21 with no arguments.
  EXPECT_EQ(tubecast.SetAmplitude(60.0), 0);
  EXPECT_EQ(tubecast.SetAmplitude(31.6), 0);
  // On a 7000 the telecoil source 2 goes out as command 11 with 1; on an 8000 as 106 with 2.
  EXPECT_EQ(tubecast.SelectTelecoilSource(), 0);
  sim.set_model(8000);
  tubecast.fonixModel = tubecast.GetMachineType();
  EXPECT_EQ(tubecast.fonixModel, 2);
  EXPECT_EQ(tubecast.SelectTelecoilSource(), 0);
  const std::vector<std::vector<uint16_t>> expect = {
      {0, 1, 6000}, {21, 0}, {0, 1, 3160}, {21, 0}, {11, 1, 1}, {106, 1, 2}};
  std::vector<std::vector<uint16_t>> sent;
  // Status and machine-type packets are left out, as in Commands.
  for (const auto& p : sweeplink.packets())
    if (p[0] != 55 && p[0] != 28) sent.push_back(p);
  EXPECT_EQ(sent, expect);
  EXPECT_EQ(Commands(6), expect);

  sim.set_handler([](uint16_t code, const std::vector<uint16_t>&) {
    // Command 21 answers 5999, so the level read back differs from the 6000 sent.
    return code == 21 ? Answer(0x8015, {5999}) : Answer(0x8000 + code, {});
  });
  EXPECT_EQ(tubecast.SetAmplitude(60.0), kLevelDiffers);
}

TEST_F(AnalyzerTest, MachineTypeOfBothTools) {
  Connect();
  const struct {
    uint16_t first, model, flag;
    int32_t tubecast, beamtrim;
  } cases[] = {{0x801C, 7000, 1, 2, 3},
               {0x801C, 7000, 0, 1, 2},
               {0x801C, 6500, 0, 0, 1},
               {0x0000, 7000, 1, 2, 0}};
  for (const auto& c : cases) {
    sim.set_handler([c](uint16_t code, const std::vector<uint16_t>&) {
      // The seven data words fill elements 3..9, so the model lands in element 8 and the flag in
      // element 9. A first word of 0 leaves Tubecast's result unchanged but gives Beamtrim 0.
      return Answer(code == 28 ? c.first : 0x8000 + code, {0, 0, 0, 0, 0, c.model, c.flag});
    });
    EXPECT_EQ(tubecast.GetMachineType(), c.tubecast) << c.model << "/" << c.flag;
    EXPECT_EQ(beamtrim.GetMachineType(), c.beamtrim) << c.model << "/" << c.flag;
  }
  // The placeholder answer, when the query gets no answer.
  sysclock::set_virtual(true);
  SweeplinkBinding nowhere(std::string(std::getenv("FADERON_TEST_TMP")) + "/none");
  Frye6500_7000 t(nowhere);
  BeamtrimAnalyzer b(nowhere);
  t.PresetBuffers();
  b.PresetBuffers();
  EXPECT_EQ(t.GetMachineType(), 0);
  EXPECT_EQ(b.GetMachineType(), 0);
}

TEST_F(AnalyzerTest, ReceiveBoundsOfEachTool) {
  Connect();
  // 73 data words plus the first word and the length word give answerLength 75. Data word i is 100
  // + i, so element i holds 97 + i.
  int length = 73;
  sim.set_handler([&length](uint16_t code, const std::vector<uint16_t>&) {
    std::vector<uint16_t> data(static_cast<size_t>(length));
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint16_t>(100 + i);
    return Answer(0x8000 + code, data);
  });
  // Row 76 lies past the answer and must keep its value.
  tubecast.responseTable[76][1] = -7;
  const int released = sweeplink.count(0xFFFFFF16);
  ASSERT_EQ(tubecast.SendAndReceive(), 0);
  EXPECT_EQ(sweeplink.count(0xFFFFFF16), released + 1);
  EXPECT_EQ(tubecast.answerLength, 75);
  // commandWords still hold the machine-type query of the connect.
  EXPECT_EQ(tubecast.responseWords[1], static_cast<int16_t>(0x8000 + 28));
  EXPECT_EQ(tubecast.responseWords[2], 0);
  // The table keeps the length word that responseWords clears.
  EXPECT_EQ(tubecast.responseTable[2][1], 73);
  for (size_t i = 3; i <= 75; ++i) {
    EXPECT_EQ(tubecast.responseWords[i], static_cast<int16_t>(97 + i)) << i;
    EXPECT_EQ(tubecast.responseTable[i][1], static_cast<int16_t>(97 + i)) << i;
  }
  EXPECT_EQ(tubecast.responseTable[76][1], -7);

  const struct {
    AnalyzerLayer* layer;
    int accepted, refused;
  } bounds[] = {{&tubecast, 297, 298}, {&beamtrim, 997, 998}};
  for (const auto& b : bounds) {
    length = b.accepted;
    ASSERT_EQ(b.layer->SendAndReceive(), 0) << b.accepted;
    EXPECT_EQ(b.layer->answerLength, b.accepted + 2);
    EXPECT_EQ(b.layer->responseTable[static_cast<size_t>(b.accepted + 2)][1],
              static_cast<int16_t>(100 + b.accepted - 1));
    length = b.refused;
    const int releases = sweeplink.count(0xFFFFFF16);
    const auto before = b.layer->responseTable;
    EXPECT_EQ(b.layer->SendAndReceive(), kAnswerRefused) << b.refused;
    EXPECT_EQ(sweeplink.count(0xFFFFFF16), releases);
    EXPECT_EQ(b.layer->responseTable, before);
    // The layer does not release a refused answer, so the test releases it by hand before the next
    // exchange.
    SweeplinkRequest release{};
    release.function = static_cast<int32_t>(0xFFFFFF16);
    sweeplink.Call(release);
  }
}

// A driver that answers every status as ready and every received word with a scripted
// length word: an answer whose length word is negative.
struct NegativeLength : SweeplinkBinding {
  bool Call(SweeplinkRequest& r) override {
    const auto code = static_cast<uint16_t>(r.function);
    // Every word read reports a length of -3, and every status reports 1, the ready bit alone.
    if (code == 0xFF26) r.index = -3;
    r.function = code == 0xFF13 ? 1 : 0;
    ++calls;
    return true;
  }
  int calls = 0;
};

TEST(AnalyzerAnswers, NegativeLengthWordIsRefused) {
  NegativeLength driver;
  BeamtrimAnalyzer b(driver);
  b.PresetBuffers();
  const auto before = b.responseWords;
  EXPECT_EQ(b.ReceiveResponse(), kAnswerRefused);
  EXPECT_EQ(b.responseWords, before);
  EXPECT_EQ(driver.calls, 2);  // the status and the length word, no release
}

TEST_F(AnalyzerTest, SilentAnalyzer) {
  Connect();
  std::vector<std::pair<uint32_t, uint32_t>> progress;
  tubecast.SetProgressHook([&](uint32_t e, uint32_t l) { progress.emplace_back(e, l); });
  sim.set_polling(false);  // returns once the last poll has had its answer
  sysclock::set_virtual(true);
  ASSERT_EQ(tubecast.GetStatus(), 0.0f);  // taken by the driver, never sent
  sysclock::reset_slept();
  // With polling stopped, the send's wait runs to Tubecast's fixed 20000 ms and oversleeps by at
  // most the last half-second pause.
  EXPECT_EQ(tubecast.GetStatus(), -2.0f);
  EXPECT_GE(sysclock::slept_ms(), 20000u);
  EXPECT_LT(sysclock::slept_ms(), 22000u);
  // The failed send disconnects Tubecast and sets the stored time-out to 20000.
  EXPECT_FALSE(tubecast.fonixConnected);
  EXPECT_EQ(tubecast.ReadyTimeout(), 20000);
  ASSERT_FALSE(progress.empty());
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
  // Progress never goes backwards, and it ends clamped at the limit.
  EXPECT_EQ(progress.back(), std::make_pair(20000u, 20000u));
  const size_t requests = sweeplink.sent.size();
  // While disconnected, a send and an exchange each return -10 without a single request.
  EXPECT_EQ(tubecast.SetFrequency(1000), kNotConnected);
  EXPECT_EQ(tubecast.SendAndReceive(), kNotConnected);
  EXPECT_EQ(sweeplink.sent.size(), requests);
  EXPECT_TRUE(shown.empty());

  // Beamtrim: the done wait beeps after a second; a failed send is said and returned, and
  // the sweep is given up after three.
  int beeps = 0;
  beamtrim.SetBeepHook([&] { ++beeps; });
  progress.clear();
  beamtrim.SetProgressHook([&](uint32_t e, uint32_t l) { progress.emplace_back(e, l); });
  // With polling stopped, WaitDone sees neither bit and runs out its 1000 ms.
  EXPECT_EQ(beamtrim.WaitDone(), kAnswerRefused);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(progress.back(), std::make_pair(1000u, 1000u));
  EXPECT_EQ(beamtrim.RunTestAndReceive(1), kNotReady);
  EXPECT_EQ(shown, std::vector<std::string>{"FONIX off-line"});
  shown.clear();
  // Three failed sends show three messages. The sweep returns before the done wait, so there is no
  // second beep, and command 25 never reaches the simulator.
  EXPECT_EQ(beamtrim.RunSweep(), kNotReady);
  EXPECT_EQ(shown, std::vector<std::string>(3, "FONIX off-line"));
  EXPECT_EQ(beeps, 1);
  for (const auto& c : sim.commands()) EXPECT_NE(c.code, 25);
}

TEST_F(AnalyzerTest, SweepPoints) {
  std::vector<int16_t> curve(64);
  // Example: i = 1 gives 5037 - 1001 = 4036, which is read back as 40.36.
  for (size_t i = 0; i < 64; ++i) curve[i] = static_cast<int16_t>(5000 + 37 * i - (i % 3) * 1001);
  sim.queue_sweep(curve);
  Connect();
  ASSERT_EQ(tubecast.GetSweepData(), 0);
  std::vector<float> points(64, -1.0f);
  EXPECT_EQ(tubecast.GetSweepPoints(points, 63), 64);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(points[i], static_cast<float>(curve[i]) / 100.0f) << i;

  // A short answer: the sweep fails, and only the rows it holds are points.
  sim.set_handler([](uint16_t code, const std::vector<uint16_t>&) {
    // 18 data words make answerLength 20: fewer than 75, so the sweep fails, yet rows 12..20 still
    // give 9 points of 43.21.
    return Answer(0x8000 + code, std::vector<uint16_t>(18, 4321));
  });
  EXPECT_EQ(tubecast.GetSweepData(), kAnswerRefused);
  std::fill(points.begin(), points.end(), -1.0f);
  EXPECT_EQ(tubecast.GetSweepPoints(points, 63), 9);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(points[i], i < 9 ? 43.21f : -1.0f) << i;
  sim.set_handler([](uint16_t code, const std::vector<uint16_t>&) {
    // Five words reach no row from 12 on, so nothing is copied and the earlier points stay.
    return Answer(0x8000 + code, {1, 2, 3});
  });
  EXPECT_EQ(tubecast.GetSweepData(), kAnswerRefused);
  EXPECT_EQ(tubecast.GetSweepPoints(points, 63), 0);
  EXPECT_EQ(points[0], 43.21f);

  // Before any answer: the placeholder's 20 dB.
  Frye6500_7000 fresh(sweeplink);
  // An answerLength of 101 leaves 64 rows from 12 on, each 2000 / 100.
  fresh.PresetBuffers();
  EXPECT_EQ(fresh.GetSweepPoints(points, 63), 64);
  EXPECT_EQ(points, std::vector<float>(64, 20.0f));

  // Beamtrim's sweep: sent, awaited and received.
  sim.set_handler(nullptr);
  sim.queue_sweep(std::vector<int16_t>(64, 6543));
  EXPECT_EQ(beamtrim.RunSweep(), 0);
  // Rows 12 and 75 hold the first and last of the 64 points.
  EXPECT_EQ(beamtrim.responseTable[12][1], 6543);
  EXPECT_EQ(beamtrim.responseTable[75][1], 6543);
}

}  // namespace
}  // namespace benchtools
