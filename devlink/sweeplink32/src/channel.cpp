/*
 * Sets up and tears down one channel. open_channel_port opens the COM port, sets its rate and
 * starts the timer and port threads. close_channel_port stops both threads, resets the protocol
 * flags and closes the port. alloc_buffer sizes the buffers, and the pause and resume calls run a
 * handshake with the port thread through the pause_request and paused_ack atomics.
 */
#include <chrono>
#include <new>

#include "channel.h"
#include "serialport/port_map.h"

namespace sweeplink {
namespace {

constexpr uint32_t kStepRates[6] = {9600, 19200, 28800, 38400, 57600, 115200};

// Picks the first step rate at or above the request, so 2400 becomes 9600 and 28800 stays 28800;
// anything above 115200 gets 9600.
uint32_t raised_rate(uint32_t rate) {
  for (uint32_t r : kStepRates)
    if (r >= rate) return r;
  return 9600;  // above the fastest step
}

// Clears stop only after the join, because the thread's loop exits only once it sees stop set.
void stop_thread(std::thread& t, std::atomic<bool>& stop, std::atomic<bool>& running) {
  if (t.joinable()) {
    stop = true;
    t.join();
  }
  running = false;
  stop = false;
}

}  // namespace

// Frees the old buffer before allocating, then falls back to kDefaultWords and then to an empty
// buffer on bad_alloc; returns false only when the buffer ends up empty.
bool alloc_buffer(Channel& c, bool receive, size_t words) {
  auto& buf = receive ? c.rx : c.tx;
  buf.clear();
  buf.shrink_to_fit();
  try {
    buf.assign(words, 0);
  } catch (const std::bad_alloc&) {
    try {
      buf.assign(kDefaultWords, 0);
    } catch (const std::bad_alloc&) {
      buf.clear();
    }
  }
  if (receive) {
    c.rx_count = 0;
    c.ring.clear();
    try {
      // The raw ring holds two bytes per receive word: 2100 words give 4200 bytes.
      c.ring.assign(buf.size() * 2, 0);
    } catch (const std::bad_alloc&) {
      c.ring.clear();
    }
    c.ring_w = c.ring_r = c.ring_n = 0;
  } else {
    c.tx_len = 0;
  }
  return !buf.empty();
}

bool apply_line_settings(Channel& c) {
  c.rate = raised_rate(c.rate);  // the step index is the rate step-up's own
  if (!c.port.configure(c.rate)) return false;
  c.port.set_rts(true);
  c.bad_run = 0;
  return true;
}

int open_channel_port(Channel& c, int com) {
  if (!c.port.is_open()) {
    auto path = serialport::path_for_com(com);
    if (!path || !c.port.open(*path)) return 1;
    if (!apply_line_settings(c)) return 2;
  }
  c.state = 0;
  return start_threads(c) ? 0 : 2;
}

bool start_threads(Channel& c) {
  try {
    if (!c.timer_running) {
      c.timer_stop = false;
      // running is set before the thread exists, so the false the loop stores when it exits is
      // never overwritten by this line.
      c.timer_running = true;
      c.timer_thread = std::thread(timer_thread_loop, &c);
    }
    if (!c.port_running) {
      c.port_stop = false;
      port_thread_start(c);
      c.port_running = true;
      c.port_thread = std::thread(port_thread_loop, &c);
    }
  } catch (const std::system_error&) {
    // A failed creation leaves its thread unjoinable, so only that thread's flag is cleared.
    if (!c.timer_thread.joinable()) c.timer_running = false;
    if (!c.port_thread.joinable()) c.port_running = false;
  }
  return c.timer_running && c.port_running;
}

// Called without the channel lock: the threads need it to finish their pass.
void close_channel_port(Channel& c) {
  {
    std::lock_guard<std::mutex> g(c.mu);
    // A command still armed (READY clear) when the channel closes is reported as dropped.
    if (!(c.F & F_READY)) c.F2 |= F2_DROPPED;
  }
  stop_thread(c.port_thread, c.port_stop, c.port_running);
  stop_thread(c.timer_thread, c.timer_stop, c.timer_running);
  std::lock_guard<std::mutex> g(c.mu);
  c.state = 0;
  // Clears the five exchange-phase bits of F2 and marks that no step-up or poll has happened yet;
  // F becomes F_NOPROTO | F_ERROR.
  c.F2 = static_cast<uint16_t>((c.F2 & ~0x1F) | F2_STEP_PENDING | F2_NO_POLL_YET);
  c.F = 0x00A0;
  c.protocol = false;
  c.paused_ack = true;
  c.pause_request = false;
  if (c.port.is_open()) {
    c.port.purge(true, true);
    c.port.close();  // restores the line settings found at opening
  }
}

void pause_port_thread(Channel& c) {
  c.pause_request = true;
  if (!c.port_running) {
    c.paused_ack = true;
    return;
  }
  // Waits up to 201 × 10 ms, about two seconds, for the thread's acknowledgement, then sets
  // paused_ack whatever the thread did.
  for (int i = 0; i < 201 && !c.paused_ack; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  c.paused_ack = true;
}

void resume_port_thread(Channel& c) { c.pause_request = false; }

bool arm_checksum(Channel& c) {
  if (static_cast<size_t>(c.tx_len) + 1 > c.tx.size()) return false;
  uint16_t sum = 0;
  // The words 0x0001 and 0x0003 sum to 0x0004, whose complement 0xFFFB is stored just after the
  // packet.
  for (size_t i = 0; i < c.tx_len; ++i) sum = static_cast<uint16_t>(sum + c.tx[i]);
  c.tx_checksum = static_cast<uint16_t>(~sum);
  c.tx[c.tx_len] = c.tx_checksum;
  return true;
}

}  // namespace sweeplink
