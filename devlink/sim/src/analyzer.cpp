#include "devsim/analyzer.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

void put16(std::vector<uint8_t>& v, uint16_t w) {
  v.push_back(static_cast<uint8_t>(w & 0xFF));
  v.push_back(static_cast<uint8_t>(w >> 8));
}

}  // namespace

AnalyzerSim::AnalyzerSim() = default;

AnalyzerSim::~AnalyzerSim() { stop(); }

void AnalyzerSim::set_polling(bool on) {
  polling_ = on;
  if (on || !served_elsewhere()) return;
  const unsigned cycle = cycles_;
  // The cycle under way ends after its poll's answer time.
  while (!stop_ && cycles_ == cycle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void AnalyzerSim::set_handler(AnalyzerHandler h) {
  std::lock_guard<std::mutex> g(mu_);
  handler_ = std::move(h);
}

void AnalyzerSim::set_model(int model) {
  std::lock_guard<std::mutex> g(mu_);
  model_ = model;
}

void AnalyzerSim::queue_sweep(const std::vector<int16_t>& hundredths) {
  std::lock_guard<std::mutex> g(mu_);
  std::vector<int16_t> sweep(hundredths);
  sweep.resize(64, 0);
  sweeps_.push_back(std::move(sweep));
}

void AnalyzerSim::set_command_hook(std::function<void(const AnalyzerCommand&)> hook) {
  std::lock_guard<std::mutex> g(mu_);
  command_hook_ = std::move(hook);
}

std::vector<uint16_t> AnalyzerSim::answer(const AnalyzerCommand& cmd) {
  const auto first = static_cast<uint16_t>(0x8000 + cmd.code);
  switch (cmd.code) {
    case 0:
      if (!cmd.args.empty()) level_ = cmd.args[0];
      break;
    case 21:
      return {first, level_};
    case 28:
      return {first, 0, 0, 0, 0, 0, static_cast<uint16_t>(model_ == 6500 ? 6500 : 7000),
              static_cast<uint16_t>(model_ == 8000 ? 1 : 0)};
    case 25: {
      if (!sweeps_.empty()) {
        last_sweep_ = sweeps_.front();
        sweeps_.erase(sweeps_.begin());
      }
      std::vector<uint16_t> w(1 + 9, 0);
      w[0] = first;
      for (int16_t p : last_sweep_) w.push_back(static_cast<uint16_t>(p));
      return w;
    }
    default:
      break;
  }
  return {first};
}

void AnalyzerSim::inject_noise(const std::vector<uint8_t>& bytes, int polls) {
  std::lock_guard<std::mutex> g(mu_);
  noise_ = bytes;
  noise_polls_ = polls;
}

void AnalyzerSim::inject(ReplyFault f, int count, int param) {
  std::lock_guard<std::mutex> g(mu_);
  faults_.push_back({f, count, param});
}

void AnalyzerSim::clear_faults() {
  std::lock_guard<std::mutex> g(mu_);
  faults_.clear();
  noise_polls_ = 0;
}

std::vector<AnalyzerCommand> AnalyzerSim::commands() {
  std::lock_guard<std::mutex> g(mu_);
  return log_;
}

bool AnalyzerSim::reply(const AnalyzerCommand& cmd) {
  std::vector<uint16_t> words;
  Fault f{};
  bool faulty = false;
  {
    std::lock_guard<std::mutex> g(mu_);
    words = handler_ ? handler_(cmd.code, cmd.args) : answer(cmd);
    if (!faults_.empty()) {
      f = faults_.front();
      faulty = true;
      if (--faults_.front().count <= 0) faults_.erase(faults_.begin());
    }
  }
  if (words.empty()) words.push_back(0);
  uint16_t first = words[0];
  uint16_t n = static_cast<uint16_t>(words.size() - 1);
  if (faulty && f.kind == ReplyFault::Silence) return false;
  if (faulty && f.kind == ReplyFault::ErrorWord) first = static_cast<uint16_t>(f.param);
  if (faulty && f.kind == ReplyFault::LongLength) n = static_cast<uint16_t>(f.param);
  std::vector<uint16_t> pkt{first, n};
  pkt.insert(pkt.end(), words.begin() + 1, words.end());
  uint16_t sum = 0;
  for (uint16_t w : pkt) sum = static_cast<uint16_t>(sum + w);
  uint16_t cs = static_cast<uint16_t>(~sum);
  if (faulty && f.kind == ReplyFault::BadChecksum) cs = static_cast<uint16_t>(cs ^ 0x0101);
  if (!(faulty && f.kind == ReplyFault::LongLength)) pkt.push_back(cs);
  std::vector<uint8_t> bytes;
  for (uint16_t w : pkt) put16(bytes, w);
  if (faulty && f.kind == ReplyFault::Truncated && static_cast<size_t>(f.param) < bytes.size())
    bytes.resize(static_cast<size_t>(f.param));
  if (faulty && f.kind == ReplyFault::Late)
    std::this_thread::sleep_for(std::chrono::milliseconds(f.param));
  write_raw(bytes);
  ++replies_;
  return !(faulty && (f.kind == ReplyFault::Truncated || f.kind == ReplyFault::LongLength));
}

void AnalyzerSim::run() {
  std::vector<uint8_t> in;
  while (!stop_) {
    ++cycles_;
    auto t0 = Clock::now();
    const auto interval = std::chrono::milliseconds(interval_ms_.load());
    if (polling_) {
      std::vector<uint8_t> noise;
      {
        std::lock_guard<std::mutex> g(mu_);
        if (noise_polls_ > 0) {
          noise = noise_;
          --noise_polls_;
        }
      }
      if (!noise.empty()) write_raw(noise);
      if (alt_poll_)
        write_raw({0xFA, 0xFF, 0x00, 0x00, 0x05, 0x00});
      else
        write_raw({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00});
      ++polls_;
      // The PC's time to answer runs from when it has read the poll (or thrown it away), not
      // from when it was sent: on a busy machine the PC may take a poll late, and a poll sent
      // while it still answers the one before would land in its reply.
      while (!stop_ && pty_.slave_has_input() && Clock::now() - t0 < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t0 = Clock::now();
    }
    // Collect the PC's answer to this poll for the interval. An answer that has begun or is
    // waiting to be read is taken first (up to 2 s), so that on a busy machine a command is
    // never cut in two or answered by a poll; bytes after the command answered stay for the
    // next poll.
    bool handled = false;
    auto input_waiting = [&] {
      pollfd p{pty_.master(), POLLIN, 0};
      return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
    };
    auto collecting = [&] {
      const auto waited = Clock::now() - t0;
      if (waited < interval) return true;
      if (handled || waited >= std::chrono::seconds(2)) return false;
      return !in.empty() || input_waiting();
    };
    while (!stop_ && collecting()) {
      if (!handled && take_command(in)) {
        handled = true;
        continue;
      }
      pollfd p{pty_.master(), POLLIN, 0};
      if (poll(&p, 1, 2) <= 0 || !(p.revents & POLLIN)) continue;
      uint8_t tmp[4096];
      ssize_t r = ::read(pty_.master(), tmp, sizeof tmp);
      if (r > 0) in.insert(in.end(), tmp, tmp + r);
    }
    if (!handled) in.clear();  // an answer that never completed
  }
}

bool AnalyzerSim::take_command(std::vector<uint8_t>& in) {
  if (in.size() < 4) return false;
  const size_t n = in[2] | (in[3] << 8);
  const size_t need = 2 * (n + 3);
  if (in.size() < need) return false;
  AnalyzerCommand cmd;
  cmd.code = static_cast<uint16_t>(in[0] | (in[1] << 8));
  uint16_t sum = static_cast<uint16_t>(cmd.code + n);
  for (size_t i = 0; i < n; ++i) {
    uint16_t w = static_cast<uint16_t>(in[4 + 2 * i] | (in[5 + 2 * i] << 8));
    cmd.args.push_back(w);
    sum = static_cast<uint16_t>(sum + w);
  }
  const uint16_t cs = static_cast<uint16_t>(in[need - 2] | (in[need - 1] << 8));
  cmd.checksum_ok = cs == static_cast<uint16_t>(~sum);
  in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(need));
  if (cmd.code == 0x7FFF) {
    ++idle_;
    return true;
  }
  std::function<void(const AnalyzerCommand&)> hook;
  {
    std::lock_guard<std::mutex> g(mu_);
    log_.push_back(cmd);
    hook = command_hook_;
  }
  if (hook) hook(cmd);
  if (cmd.checksum_ok && !reply(cmd)) {
    // After a fault the analyzer stays quiet, and what comes meanwhile is lost: for the quiet
    // time, or until the PC has ended the exchange.
    const auto quiet = Clock::now() + std::chrono::milliseconds(quiet_ms_.load());
    std::function<bool()> over;
    {
      std::lock_guard<std::mutex> g(mu_);
      over = exchange_over_;
    }
    while (!stop_ && Clock::now() < quiet && !(over && over())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      uint8_t drop[256];
      while (::read(pty_.master(), drop, sizeof drop) > 0) {
      }
    }
    in.clear();
  }
  return true;
}

}  // namespace devsim
