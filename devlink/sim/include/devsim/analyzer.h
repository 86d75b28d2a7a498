// A simulated FONIX analyzer on the master side of a pseudo-terminal. It is the master of
// the line: it polls, waits `poll_interval_ms` after the PC has read the poll for its answer
// (an idle packet or a command packet), and answers a command with a reply packet. Faults
// can be injected into the polls and the replies.
//
// Without a handler of the caller's it answers as an analyzer of the set model does:
//   28 (machine type): 0x801C and seven data words, the sixth 6500 or 7000 (7000 also on
//      the 8000), the seventh 1 on the 8000;
//   21 (level): 0x8015 and the level last set with command 0 (hundredths of a dB);
//   25 (sweep data): 0x8019, length 73, nine filler words and the 64 points in hundredths of
//      a dB, taken from the queue of scripted curves (the last one again when the queue has
//      run dry; a flat 70 dB before any);
//   anything else: 0x8000 + code without data.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devsim/pty_device.h"

namespace devsim {

// Words of a reply: first word and data words (length and checksum are added).
using AnalyzerHandler =
    std::function<std::vector<uint16_t>(uint16_t command, const std::vector<uint16_t>& args)>;

enum class ReplyFault {
  Silence,       // no reply
  Late,          // reply after `param` ms
  BadChecksum,
  ErrorWord,     // first word `param` (0xFFFF or 0xFFFB)
  Truncated,     // only the first `param` bytes of the reply
  LongLength,    // length word `param`, data as usual (the PC waits for the rest)
};

struct AnalyzerCommand {
  uint16_t code = 0;
  std::vector<uint16_t> args;
  bool checksum_ok = true;
};

class AnalyzerSim final : public PtyDevice {
 public:
  AnalyzerSim();
  ~AnalyzerSim() override;

  // How long the analyzer waits for the answer to a poll, from when the PC has read the poll,
  // before it polls again.
  void set_poll_interval_ms(int ms) { interval_ms_ = ms; }
  // Stopping returns once the poll under way, if any, has had its answer time: no poll is
  // out any more.
  void set_polling(bool on);
  // After a reply that leaves the PC waiting (silence, truncated, too long) the analyzer
  // keeps quiet this long, as a real one does until it gives up on the exchange.
  void set_quiet_after_fault_ms(int ms) { quiet_ms_ = ms; }
  // Whether the PC has ended the exchange under way, asked on the device's thread: when set,
  // the quiet after a fault ends as soon as it says so, so the PC's time-out has fired
  // whatever the load, and the analyzer is quiet no longer than needed.
  void set_exchange_over(std::function<bool()> over) {
    std::lock_guard<std::mutex> g(mu_);
    exchange_over_ = std::move(over);
  }
  // Sends the alternative poll instead of the poll while set.
  void set_alternative_poll(bool on) { alt_poll_ = on; }
  // Replaces the analyzer's own answers; an empty handler restores them.
  void set_handler(AnalyzerHandler h);
  // Analyzer model: 6500, 7000 or 8000 (7000 at start).
  void set_model(int model);
  // Queues one sweep of 64 points in hundredths of a dB for the next answer to command 25.
  void queue_sweep(const std::vector<int16_t>& hundredths);
  // Called on the device's thread with each command packet taken (not idle packets).
  void set_command_hook(std::function<void(const AnalyzerCommand&)> hook);
  // Junk written before the next poll(s).
  void inject_noise(const std::vector<uint8_t>& bytes, int polls = 1);
  // Writes bytes to the line now.
  void send_raw(const std::vector<uint8_t>& bytes) { write_raw(bytes); }
  // Spoils the next `count` replies.
  void inject(ReplyFault f, int count = 1, int param = 0);
  void clear_faults();

  std::vector<AnalyzerCommand> commands();
  int polls_sent() const { return polls_; }
  int idle_packets() const { return idle_; }
  int replies_sent() const { return replies_; }

 private:
  struct Fault {
    ReplyFault kind;
    int count;
    int param;
  };
  void run() override;
  // Sends the reply; false when it left the PC waiting.
  bool reply(const AnalyzerCommand& cmd);
  // Answers the command at the front of in when it is complete (and removes it); false when
  // it is not complete yet.
  bool take_command(std::vector<uint8_t>& in);
  // The answer of the simulated analyzer (called with mu_ held).
  std::vector<uint16_t> answer(const AnalyzerCommand& cmd);

  std::atomic<bool> polling_{true}, alt_poll_{false};
  std::atomic<int> interval_ms_{20}, quiet_ms_{80};
  std::atomic<int> polls_{0}, idle_{0}, replies_{0};
  std::atomic<unsigned> cycles_{0};  // poll cycles begun
  std::mutex mu_;
  AnalyzerHandler handler_;
  std::vector<Fault> faults_;
  std::vector<uint8_t> noise_;
  int noise_polls_ = 0;
  std::vector<AnalyzerCommand> log_;
  std::function<void(const AnalyzerCommand&)> command_hook_;
  std::function<bool()> exchange_over_;
  int model_ = 7000;
  uint16_t level_ = 0;
  std::vector<std::vector<int16_t>> sweeps_;
  std::vector<int16_t> last_sweep_ = std::vector<int16_t>(64, 7000);
};

}  // namespace devsim
