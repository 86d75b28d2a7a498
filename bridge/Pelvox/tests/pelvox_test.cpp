#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "noahlink_testing.h"
#include "pelvox/pelvox.h"

using namespace noahlink_testing;

namespace {

// Scripted aid: the reply a test wants for the next frames (input-buffer layout).
struct Script {
  std::mutex mutex;
  // Default reply: length 0 and status 0, which ReplyStatusAndLength shows gives NL_OK with zero
  // bits and nothing copied.
  std::vector<uint8_t> input{0x00, 0x00, 0x00};
  bool echo = false;  // answer every frame with status 0, the side, then the frame
};
Script g_script;

// The reply layout is two bytes of bit count (high byte first), one status byte, then the data. In
// echo mode the announced count is bits + 8 because the side byte comes first. Example: side 1
// asking 24 bits gives 0x00 0x20 0x00 0x01 and then the three frame bytes.
int32_t scripted(void*, int32_t side, int32_t bits, const uint8_t* frame, uint32_t n,
                 uint8_t* input, uint32_t cap, uint32_t* len) {
  std::lock_guard lock(g_script.mutex);
  if (g_script.echo) {
    int32_t reply_bits = bits + 8;
    input[0] = uint8_t(reply_bits >> 8);
    input[1] = uint8_t(reply_bits);
    input[2] = 0;
    input[3] = uint8_t(side);
    std::memcpy(input + 4, frame, n);
    *len = 4 + n;
    return 0;
  }
  // Scripted mode copies the reply verbatim, so a test can announce more bits than it supplies or
  // send a reply too short to hold a header.
  std::memcpy(input, g_script.input.data(), g_script.input.size());
  *len = uint32_t(g_script.input.size());
  return 0;
}

class PelvoxTest : public ::testing::Test {
 protected:
  // g_script is global, so echo and the reply are reset here; otherwise an echo test would leak
  // into the next one.
  void SetUp() override {
    ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
    ASSERT_NO_FATAL_FAILURE(register_bridge());
    noahlink_standin_set_responder(scripted, nullptr);
    std::lock_guard lock(g_script.mutex);
    g_script.echo = false;
    g_script.input = {0x00, 0x00, 0x00};
  }
  // The callbacks are set through the process-wide API. They are cleared so one test's callback is
  // not invoked while a later test runs; nl_close on an already closed bridge only answers
  // NL_NOT_OPEN.
  void TearDown() override {
    nl_close();
    nl_setBatteryStatusCallback(nullptr);
    nl_setPowerOffCallback(nullptr);
    nl_setSystemErrorCallback(nullptr);
    nl_setChannelErrorCallback(nullptr);
    noahlink_standin_reset();
  }
  // Takes the same mutex as scripted(), which may be running on another thread at that moment.
  static void script(std::vector<uint8_t> input) {
    std::lock_guard lock(g_script.mutex);
    g_script.input = std::move(input);
  }
};

TEST_F(PelvoxTest, InitCloseLifecycle) {
  // Only 0 and 1 are accepted by nl_init here; both rejected values leave the bridge unopened, as
  // the next two lines check.
  EXPECT_EQ(nl_init(2), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_init(-1), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(nl_close(), NL_NOT_OPEN);
  ASSERT_EQ(nl_init(1), NL_OK);
  EXPECT_EQ(nl_is_initialized(), NL_OK);
  EXPECT_EQ(nl_init(1), NL_ALREADY_OPEN);
  // One ThreeWire object per side exists while open; close releases both and logs each handle out
  // once.
  EXPECT_EQ(noahlink_standin_objects(), 2);
  EXPECT_EQ(nl_close(), NL_OK);
  EXPECT_EQ(nl_close(), NL_NOT_OPEN);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(noahlink_standin_objects(), 0);
  EXPECT_EQ(calls(8), (std::vector<std::string>{"h=1", "h=1"}));
}

TEST_F(PelvoxTest, SetupOfBothSidesForPin4) {
  ASSERT_EQ(nl_init(1), NL_OK);
  auto logins = calls(7);
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_NE(logins[0].find("side=0 p=/"), std::string::npos);
  EXPECT_NE(logins[1].find("side=1 p= x=/"), std::string::npos);  // reuses the left's code
  EXPECT_EQ(calls(19), (std::vector<std::string>{"h=1 words=120", "h=1 words=120"}));
  EXPECT_EQ(calls(11), (std::vector<std::string>{"h=1 v=77", "h=1 v=77"}));
  // pin 3 driven (OutputVoltage), pin 4 through the pull resistors
  auto io = calls(14);
  // Decoded with the IOState, LevelSelect and Pull enums: pin 3 low and high on OutputVoltage with
  // PullDownGND10k and PullUpVo10k, then pin 4 low and high on PullUpDownResistor with the same
  // two pulls.
  ASSERT_EQ(io.size(), 8u);
  EXPECT_EQ(io[0], "h=1 state=0 level=0 pull=5");
  EXPECT_EQ(io[1], "h=1 state=1 level=0 pull=3");
  EXPECT_EQ(io[2], "h=1 state=3 level=2 pull=5");
  EXPECT_EQ(io[3], "h=1 state=4 level=2 pull=3");
  // PIN4 is driven to High_Level.
  EXPECT_EQ(calls(17)[0], "h=1 pin=1 level=1");
  auto ends = calls(26);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0], "h=1 execute=1 messages=1");  // the protocol set-up was recorded
}

// Worker threads of the bridge left in this process, counted by their name (sanitizer and
// test-runner threads come and go on their own); a worker that is ending is waited for.
size_t workers_left() {
  // A thread is counted when its comm in /proc/self/task equals the worker's thread name, so the
  // two strings must stay equal. The loop polls every 10 ms for up to 500 rounds (about 5 s) and
  // returns whatever count remains, so a worker that really stays behind fails the test.
  auto count = [] {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) {
      std::ifstream comm(e.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == "pelvox-worker") ++n;
    }
    return n;
  };
  size_t n = count();
  for (int i = 0; i < 500 && n != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    n = count();
  }
  return n;
}

// Each refused nl_init must leave no worker thread behind: first with no NOAHlink box on the bus,
// then with a login failing as in use, then with the Wirelace server unregistered. Re-registering
// it makes the last nl_init succeed.
TEST_F(PelvoxTest, NotInstalledAnswers256AndStaysClosed) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  EXPECT_EQ(nl_init(1), NL_NOT_INSTALLED);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(workers_left(), 0u);
  noahlink_standin_fail(7, NOAHLINK_E_IN_USE);
  ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
  EXPECT_EQ(nl_init(1), NL_IN_USE);
  EXPECT_EQ(workers_left(), 0u);
  noahlink_standin_fail(7, 0);
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  ASSERT_EQ(vbus_configure("boxes=noahlink"), 0);
  ASSERT_EQ(com::unregister_server(library("Wirelace")), com::S_OK);
  EXPECT_EQ(nl_init(1), NL_NOT_INSTALLED);
  ASSERT_EQ(com::register_server(library("Wirelace")), com::S_OK);
  EXPECT_EQ(nl_init(1), NL_OK);
}

TEST_F(PelvoxTest, LoginFailuresMapTo257And258) {
  // A general login failure maps to NL_LOGIN_FAILED, and both in-use results map to NL_IN_USE.
  // After each one nothing stays open and no ThreeWire object is left.
  struct Case { int32_t hr; int32_t result; } cases[] = {
      {NOAHLINK_E_FAIL, NL_LOGIN_FAILED},
      {NOAHLINK_E_IN_USE, NL_IN_USE},
      {int32_t(0x80041821), NL_IN_USE},
  };
  for (auto c : cases) {
    noahlink_standin_fail(7, c.hr);
    EXPECT_EQ(nl_init(1), c.result);
    EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
    EXPECT_EQ(noahlink_standin_objects(), 0);
  }
  noahlink_standin_fail(7, 0);
  EXPECT_EQ(nl_init(1), NL_OK);
}

TEST_F(PelvoxTest, RightLoginFailureReleasesTheLeftSide) {
  // The first login (the left side) succeeds and the next one fails, so the left side must be
  // logged out again by the bridge.
  noahlink_standin_fail_after(7, NOAHLINK_E_FAIL, 1);
  EXPECT_EQ(nl_init(1), NL_LOGIN_FAILED);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(noahlink_standin_objects(), 0);
  EXPECT_EQ(calls(8), std::vector<std::string>{"h=1"});  // the left side logged out
  noahlink_standin_fail(7, 0);
  EXPECT_EQ(nl_init(1), NL_OK);
}

TEST_F(PelvoxTest, SetupFailureGives0xffff) {
  // A failing I/O set-up makes nl_init answer NL_FAILURE, and the recorded protocol set-up is
  // ended with execute=0, so it is never run.
  noahlink_standin_fail(14, NOAHLINK_E_FAIL);
  EXPECT_EQ(nl_init(1), NL_FAILURE);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(noahlink_standin_objects(), 0);
  EXPECT_EQ(calls(26), std::vector<std::string>{"h=1 execute=0 messages=1"});
}

TEST_F(PelvoxTest, ReadWriteArgumentsAreCheckedBeforeAnythingIsSent) {
  uint8_t out[2] = {0x12, 0x34}, in[2] = {};
  EXPECT_EQ(nl_readwrite(0, 16, out, in, nullptr), NL_NOT_OPEN);
  ASSERT_EQ(nl_init(1), NL_OK);
  // The reset drops the calls recorded by nl_init, so the empty check below sees only read/write
  // messages.
  noahlink_standin_reset();
  noahlink_standin_set_responder(scripted, nullptr);
  EXPECT_EQ(nl_readwrite(2, 16, out, in, nullptr), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_readwrite(-1, 16, out, in, nullptr), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_readwrite(0, 0, out, in, nullptr), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_readwrite(0, -8, out, in, nullptr), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_readwrite(0, 16, nullptr, in, nullptr), NL_BAD_ARGUMENT);
  EXPECT_EQ(nl_readwrite(0, 16, out, nullptr, nullptr), NL_BAD_ARGUMENT);
  EXPECT_TRUE(calls(28).empty());
  EXPECT_EQ(nl_readwrite(1, 16, out, in, nullptr), NL_OK);
  // The 12-byte message follows read_write_message: 9 header bytes plus 2 data bytes rounded up to
  // a multiple of 3. Byte 2 is 0x83, bytes 3 to 5 carry 16 as 00 00 10, byte 8 is the append flag,
  // and 12 34 is followed by one padding zero.
  EXPECT_EQ(calls(28), std::vector<std::string>{"h=1 ch=2 msg=00 00 83 00 00 10 00 00 00 12 34 00"});
}

TEST_F(PelvoxTest, ReplyStatusAndLength) {
  ASSERT_EQ(nl_init(1), NL_OK);
  struct Case {
    std::vector<uint8_t> input;
    int32_t result;
    int32_t bits_out;
    std::vector<uint8_t> read;  // the 3 read bytes afterwards (pre-filled 0xEE)
  } cases[] = {
      {{0x00, 0x10, 0x00, 0xAA, 0xBB}, NL_OK, 16, {0xAA, 0xBB, 0xEE}},
      {{0x00, 0x10, 0x01, 0xAA, 0xBB}, NL_READ_ERROR, 16, {0xAA, 0xBB, 0xEE}},
      {{0x00, 0x10, 0x02, 0xAA, 0xBB}, NL_ALIVE_FAILED, 16, {0xAA, 0xBB, 0xEE}},
      {{0x00, 0x00, 0x00}, NL_OK, 0, {0xEE, 0xEE, 0xEE}},            // nothing to copy
      {{0x00, 0x10, 0x00, 0xAA}, NL_OK, 8, {0xAA, 0xEE, 0xEE}},      // announces more than it has
      {{0x00, 0x07, 0x00, 0x55, 0x66}, NL_OK, 7, {0x55, 0xEE, 0xEE}},
      // longer than asked for: at most the requested 24 bits reach the caller
      {{0x01, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32},
       NL_OK, 24, {1, 2, 3}},
      {{0x00, 0x01}, NL_FAILURE, -1, {0xEE, 0xEE, 0xEE}},  // too short to be a reply
  };
  for (const auto& c : cases) {
    script(c.input);
    uint8_t out[3] = {1, 2, 3};
    // The caller's buffer has 16 guard bytes after the 3 requested, and the loop below checks
    // them. Any copy past (24 + 7) / 8 = 3 bytes would show up there.
    uint8_t buffer[3 + 16];
    std::memset(buffer, 0xEE, sizeof buffer);
    int32_t bits_out = -1;
    EXPECT_EQ(nl_readwrite(0, 24, out, buffer, &bits_out), c.result);
    EXPECT_EQ(bits_out, c.bits_out);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 3), c.read);
    for (size_t i = 3; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
  }
}

TEST_F(PelvoxTest, TwoThreadsEachGetTheirOwnAnswer) {
  ASSERT_EQ(nl_init(1), NL_OK);
  {
    std::lock_guard lock(g_script.mutex);
    g_script.echo = true;
  }
  std::atomic<int> wrong{0};
  auto run = [&](int side) {
    for (int i = 0; i < 200; ++i) {
      // The second byte differs per side (side * 100 + i % 100), so an answer handed to the wrong
      // thread fails the byte checks.
      uint8_t out[2] = {uint8_t(i), uint8_t(side * 100 + i % 100)};
      uint8_t in[3] = {};
      int32_t bits = 0;
      const uint8_t frame[3] = {out[0], out[1], 0x5A};
      // With echo on, a 24-bit request gets the side followed by the first two frame bytes, since
      // the reply announces 32 bits and only 24 are returned.
      if (nl_readwrite(side, 24, frame, in, &bits) != NL_OK ||
          bits != 24 || in[0] != side || in[1] != out[0] || in[2] != out[1])
        ++wrong;
    }
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

std::mutex g_cb_mutex;
std::vector<std::string> g_events;
std::vector<std::thread::id> g_event_threads;
std::vector<int> g_on_standin_thread;

void record(const std::string& s) {
  std::lock_guard lock(g_cb_mutex);
  g_events.push_back(s);
  g_event_threads.push_back(std::this_thread::get_id());
  g_on_standin_thread.push_back(noahlink_standin_on_event_thread());
}
void on_battery(int32_t low, int32_t reminder, int32_t show) {
  record("battery " + std::to_string(low) + " " + std::to_string(reminder) + " " + std::to_string(show));
}
void on_power(int32_t source) { record("power " + std::to_string(source)); }
void on_sys() { record("system"); }
void on_channel() { record("channel"); }

TEST_F(PelvoxTest, EventsReachCallbacksOnceOnTheWorkerThread) {
  // Each setter answers with the callback it was just given.
  EXPECT_EQ(nl_setBatteryStatusCallback(on_battery), on_battery);
  EXPECT_EQ(nl_setPowerOffCallback(on_power), on_power);
  EXPECT_EQ(nl_setSystemErrorCallback(on_sys), on_sys);
  EXPECT_EQ(nl_setChannelErrorCallback(on_channel), on_channel);
  ASSERT_EQ(nl_init(1), NL_OK);
  noahlink_standin_raise_battery(1, 30, 1, "Battery low");
  noahlink_standin_raise_power_off(2);
  noahlink_standin_raise_system_error(5, 9, "internal");
  noahlink_standin_raise_channel_error(-1, "channel");
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  // A request behind the events: the worker has delivered them when it answers.
  uint8_t out[1] = {0}, in[1] = {0};
  nl_readwrite(0, 8, out, in, nullptr);
  std::lock_guard lock(g_cb_mutex);
  EXPECT_EQ(g_events, (std::vector<std::string>{"battery 1 30 1", "power 2", "system", "channel"}));
  for (size_t i = 0; i < g_events.size(); ++i) {
    EXPECT_NE(g_event_threads[i], std::this_thread::get_id());
    EXPECT_EQ(g_event_threads[i], g_event_threads[0]);
    EXPECT_EQ(g_on_standin_thread[i], 0);
  }
  g_events.clear();
  g_event_threads.clear();
  g_on_standin_thread.clear();
}

// Events keep arriving while the bridge is opened and closed over and over, first alone,
// then with two callers exchanging all the while: nothing is used after it went away.
TEST_F(PelvoxTest, EventsAndExchangesWhileTheBridgeOpensAndCloses) {
  {
    std::lock_guard lock(g_script.mutex);
    g_script.echo = true;
  }
  // No-op callbacks keep events on the full delivery path while the bridge opens and closes under
  // them.
  nl_setBatteryStatusCallback([](int32_t, int32_t, int32_t) {});
  nl_setPowerOffCallback([](int32_t) {});
  std::atomic<bool> stop{false};
  std::thread events([&] {
    while (!stop) {
      noahlink_standin_raise_battery(1, 2, 3, "low");
      noahlink_standin_raise_power_off(1);
      std::this_thread::yield();
    }
  });
  // ASSERT inside the lambda returns only from the lambda, but the failure is still recorded for
  // the test.
  auto cycles = [](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(nl_init(1), NL_OK);
      ASSERT_EQ(nl_close(), NL_OK);
    }
  };
  cycles(200);
  std::atomic<bool> stop_exchanges{false};
  std::atomic<int> unexpected{0};
  auto exchange = [&](int side) {
    while (!stop_exchanges) {
      const uint8_t out[2] = {uint8_t(side), 0x5A};
      uint8_t in[3] = {};
      const int32_t r = nl_readwrite(side, 16, out, in, nullptr);
      // While the bridge cycles, NL_NOT_OPEN (closed at that moment) and NL_FAILURE (no answer in
      // time or closing) are expected; anything else counts as unexpected.
      if (r != NL_OK && r != NL_NOT_OPEN && r != NL_FAILURE) ++unexpected;
    }
  };
  std::thread left(exchange, 0), right(exchange, 1);
  cycles(200);
  stop_exchanges = true;
  left.join();
  right.join();
  stop = true;
  events.join();
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  EXPECT_EQ(unexpected.load(), 0);
  // After all the churn, every ThreeWire object has been released.
  EXPECT_EQ(noahlink_standin_objects(), 0);
}

TEST_F(PelvoxTest, ClearedCallbackIsNotCalled) {
  nl_setBatteryStatusCallback(on_battery);
  // Clearing also answers with the value given, here nullptr, and a cleared callback is skipped
  // when the event arrives.
  EXPECT_EQ(nl_setBatteryStatusCallback(nullptr), nullptr);
  ASSERT_EQ(nl_init(1), NL_OK);
  noahlink_standin_raise_battery(1, 1, 1, "x");
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  uint8_t out[1] = {0}, in[1] = {0};
  nl_readwrite(0, 8, out, in, nullptr);
  std::lock_guard lock(g_cb_mutex);
  EXPECT_TRUE(g_events.empty());
}

TEST_F(PelvoxTest, CloseWithFailedLogoutStillClosesEverything) {
  ASSERT_EQ(nl_init(1), NL_OK);
  // Both logouts fail, yet close still releases everything and answers NL_FAILURE. A second close
  // then finds the bridge closed.
  noahlink_standin_fail(8, NOAHLINK_E_FAIL);
  EXPECT_EQ(nl_close(), NL_FAILURE);
  EXPECT_EQ(nl_is_initialized(), NL_NOT_OPEN);
  EXPECT_EQ(noahlink_standin_objects(), 0);
  EXPECT_EQ(calls(8).size(), 2u);  // both sides tried
  noahlink_standin_fail(8, 0);
  EXPECT_EQ(nl_close(), NL_NOT_OPEN);
}

}  // namespace

namespace {

TEST_F(PelvoxTest, FramesReachTheVirtualAids) {
  // Without a responder the frame goes on to the virtual bus, where a test aid is attached on side
  // 0 only.
  noahlink_standin_set_responder(nullptr, nullptr);  // no script: the virtual bus answers
  ASSERT_EQ(vbus_attach_test_aid(0, 0x5D, 8), 0);
  ASSERT_EQ(nl_init(1), NL_OK);
  const uint8_t frame[3] = {0x01, 0x80, 0xF0};  // bits LSB first: element 0 = 1, element 15 = 1
  uint8_t reply[3] = {};
  int32_t bits = 0;
  EXPECT_EQ(nl_readwrite(0, 24, frame, reply, &bits), NL_OK);
  EXPECT_EQ(bits, 24);
  // The aid's status head: elements 1,1,0,1,0,0,0,1 -> 0x8B least significant bit first.
  EXPECT_EQ(reply[0], 0x8B);
  ASSERT_EQ(vbus_test_aid_frame_count(0), 1u);
  uint8_t seen[24] = {};
  // The aid records one element per bit, 24 in all. Byte 2 (0xF0) sets bits 4 to 7 of that byte,
  // which are elements 20 to 23.
  ASSERT_EQ(vbus_test_aid_frame(0, 0, seen, sizeof seen), 24u);
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 0);
  EXPECT_EQ(seen[15], 1);
  EXPECT_EQ(seen[20], 1);
  // Nothing on the right side: no reply, a read error.
  EXPECT_EQ(nl_readwrite(1, 24, frame, reply, &bits), NL_READ_ERROR);
  EXPECT_EQ(bits, 0);
}

}  // namespace

namespace {

std::atomic<int32_t> g_reentrant_result{-1};
// Runs as the system-error callback on the worker thread and calls back into the bridge from
// there.
void calls_back_in() {
  uint8_t out[1] = {0}, in[1] = {0};
  g_reentrant_result = nl_readwrite(0, 8, out, in, nullptr);
}

TEST_F(PelvoxTest, CallbackCallingBackIntoTheBridgeIsRefusedNotDeadlocked) {
  nl_setSystemErrorCallback(calls_back_in);
  ASSERT_EQ(nl_init(1), NL_OK);
  noahlink_standin_raise_system_error(1, 0, "x");
  ASSERT_EQ(noahlink_standin_wait_events(5000), 0);
  uint8_t out[1] = {0}, in[1] = {0};
  // This call is queued behind the event, so when it returns the callback has run and stored its
  // result. NL_FAILURE shows the nested call was refused rather than left waiting on its own
  // thread.
  nl_readwrite(0, 8, out, in, nullptr);  // queued behind the event
  EXPECT_EQ(g_reentrant_result.load(), NL_FAILURE);
  EXPECT_EQ(nl_close(), NL_OK);
}

}  // namespace
