// The port thread (packet protocol or raw receive ring) and the timer thread.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "channel.h"

namespace sweeplink {
namespace {

// The poll frame that states 1–6 expect; state 5 takes 0x05 instead during an alternate poll.
constexpr uint8_t kPoll[6] = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
// Code 0x7FFF, no argument words and the checksum: the sum 0x7FFF complemented gives 0x8000.
constexpr uint16_t kIdlePacket[3] = {0x7FFF, 0x0000, 0x8000};

template <typename T>
void count_wrap(T& v) {
  // Wraps to 0 after 0x7FFFFFFF, so the value stays a non-negative int32 when reported; count_sat
  // stops at that value instead.
  v = v >= 0x7FFFFFFFu ? 0 : v + 1;
}
template <typename T>
void count_sat(T& v) {
  if (v < 0x7FFFFFFFu) ++v;
}

void error_map(Channel& c, uint8_t bits) {
  c.E |= bits;
  c.F |= F_LINE;
}

void trace_rx(Channel& c, int b) {
  // Only the first kTrace bytes after a restart are kept.
  if (c.rx_trace_idx < kTrace) c.rx_trace[c.rx_trace_idx++] = b;
}

void purge_input(Channel& c) { c.port.purge(true, false); }

// Returns to state 1 to wait for the first poll byte, loads the first-character timeout and clears
// the five exchange-phase bits of F2.
void restart(Channel& c) {
  c.threshold = 7;
  c.cur_preset = c.first_preset;
  c.phase = 0;
  c.char_timer = c.cur_preset;
  c.F2 &= static_cast<uint16_t>(~0x001F);
  c.state = 1;
  c.poll_byte = 0;
  c.t_restart_poll = c.t_poll_start;
  c.t_restart = now_ms();
  c.rx_trace_idx = 0;
}

void reset_protocol(Channel& c) {
  c.state = 0;
  c.t_poll_start = c.t_restart = c.t_restart_poll = 0;
  c.response_timer = c.response_preset;
  c.char_timer = c.cur_preset;
  c.phase = 1;
  c.F2 = 0;
  c.O = 0;
  c.E = 0;
  c.poll_byte = 0;
  c.last_bad = c.last_bad_pos = 0;
  c.words_to_come = 0;
  c.chunk_fill = c.chunk_idx = 0;
  c.noise = 0;
  c.bad_run = c.retry = 0;
  c.threshold = 7;
  c.polls = c.bad_bytes = c.failed_exchanges = c.port_reads = c.failed_reads = 0;
  c.fixed_idle = c.txbuf_idle = c.alt_polls = c.cmd_packets = 0;
  c.ring_w = c.ring_r = c.ring_n = 0;
  c.rx_trace.fill(0);
  c.tx_trace.fill(0);
  c.rx_trace_idx = 0;
  c.last_packet = 0;
}

// Next byte 0..255; -1 nothing yet; below -1 the port failed.
int read_byte(Channel& c) {
  // A new read happens only when the chunk is used up; a read of 0 bytes leaves it empty and gives
  // -1.
  if (c.chunk_idx >= c.chunk_fill) {
    c.chunk_idx = c.chunk_fill = 0;
    count_sat(c.port_reads);
    long r = c.port.read_some(c.chunk.data(), c.chunk.size());
    c.read_failed = r < 0;
    if (r < 0) {
      count_sat(c.failed_reads);
      error_map(c, E_IO);
      return -2;
    }
    if (r > 0) {
      c.last_read = r;
      c.chunk_fill = static_cast<size_t>(r);
    }
  }
  if (c.chunk_idx < c.chunk_fill) {
    // Each byte handed out reloads the character timer, so the timer thread measures the gap
    // between bytes.
    c.char_timer = c.cur_preset;
    return c.chunk[c.chunk_idx++];
  }
  return -1;
}

void bad_byte(Channel& c, int b) {
  count_wrap(c.bad_bytes);
  c.last_bad = static_cast<uint8_t>(b);
  c.O &= static_cast<uint8_t>(~O_ALT_POLL);
  // Noise is counted only once the line is in step, with no step-up pending and a poll already
  // seen.
  if (!(c.F2 & (F2_STEP_PENDING | F2_NO_POLL_YET))) count_sat(c.noise);
  if (c.bad_run < 255) ++c.bad_run;
  // bad_run builds up across restarts until a poll is answered. Reaching the threshold (7 early in
  // the poll, 3 later) marks the line out of step, which lets fn_step_up try another rate.
  if (c.bad_run >= c.threshold) {
    c.F2 &= static_cast<uint16_t>(~F2_STEP_PENDING);
    c.F2 |= F2_OUT_OF_STEP;
  }
  c.last_bad_pos = static_cast<uint8_t>(c.poll_byte);
  purge_input(c);
  restart(c);
}

void read_error(Channel& c) {
  c.F |= F_ERROR;
  error_map(c, E_IO);
  c.port.purge(true, true);
  c.t_restart = now_ms();
}

// One failed exchange: a bad reply gives the command up at the tenth failure, a time-out
// once the count is then above ten (the eleventh).
enum class Failure { Reply, Timeout };
void count_failure(Channel& c, Failure kind) {
  ++c.retry;
  if (kind == Failure::Reply ? c.retry >= kGiveUpRetries : c.retry > kGiveUpRetries) {
    c.F |= F_GAVE_UP | F_READY;
    c.F &= static_cast<uint16_t>(~F_REPLY);
  }
}

void end_exchange(Channel& c) {
  // F_FAILURES covers F_ERROR and every bit above it, so any failure during the exchange is
  // counted.
  if (c.F & F_FAILURES) {
    count_wrap(c.failed_exchanges);
    c.F |= F_ERROR;
    // READY stays clear unless the retries gave up, so the same packet is sent again at the next
    // poll.
    count_failure(c, Failure::Reply);
  } else {
    // The reply is now ready for the caller, and a new command may be armed.
    c.F |= F_REPLY | F_READY;
  }
  restart(c);
}

void alt_count_up(Channel& c) {
  // A two-bit counter in bits 14–15 of F2: 0xC000 plus 0x4000 wraps to 0.
  const uint16_t n = static_cast<uint16_t>(((c.F2 & F2_ALT_COUNT) + 0x4000) & F2_ALT_COUNT);
  c.F2 = static_cast<uint16_t>((c.F2 & ~F2_ALT_COUNT) | n);
}

void answer_poll(Channel& c) {
  c.bad_run = 0;
  c.response_timer = c.response_preset;
  c.F &= static_cast<uint16_t>(~F_SILENT);
  c.F2 &= static_cast<uint16_t>(~(F2_POLL_SEEN | F2_OUT_OF_STEP | F2_STEP_PENDING | F2_NO_POLL_YET));
  // An alternate poll sends nothing. The next normal poll is skipped, and the option count rises
  // by 0x10 until both count bits are set; then O becomes O_ALT_OFF | O_ALT_COUNT.
  if (c.O & O_ALT_POLL) {
    count_wrap(c.alt_polls);
    c.F2 |= F2_SKIP;
    alt_count_up(c);
    if ((c.O & O_ALT_COUNT) == O_ALT_COUNT)
      c.O = O_ALT_OFF | O_ALT_COUNT;
    else
      c.O = static_cast<uint8_t>(c.O + 0x10);
    c.O &= static_cast<uint8_t>(~0x0E);
    restart(c);
    return;
  }
  // One normal poll after an alternate one is used up without an answer.
  if (c.F2 & F2_SKIP) {
    c.F2 &= static_cast<uint16_t>(~F2_SKIP);
    c.O &= static_cast<uint8_t>(~0x0E);
    restart(c);
    return;
  }
  count_wrap(c.polls);
  c.F2 &= static_cast<uint16_t>(~F2_IDLE_SENT);
  c.O &= static_cast<uint8_t>(~0x0E);
  const uint16_t* words;
  size_t n_words;
  if (c.F & F_READY) {
    // When ready without idle answers, the poll goes unanswered.
    if (!(c.O & O_IDLE_ANSWERS)) {
      restart(c);
      return;
    }
    count_wrap(c.fixed_idle);
    c.F2 &= static_cast<uint16_t>(~0x4000);
    c.F2 |= F2_IDLE_SENT;
    c.O |= O_FIXED_IDLE;
    words = kIdlePacket;
    n_words = 3;
  } else {
    c.F2 &= static_cast<uint16_t>(~0x4000);
    words = c.tx.data();
    // The armed packet plus its checksum word.
    n_words = static_cast<size_t>(c.tx_len) + 1;
    if (n_words > c.tx.size()) {  // buffer rebuilt under an armed command: nothing to send
      restart(c);
      return;
    }
    // An armed packet whose code is 0x7FFF is an idle answer from the buffer; after it is sent,
    // state 7 sets READY again instead of awaiting a reply.
    if (c.tx[0] == 0x7FFF) {
      count_wrap(c.txbuf_idle);
      c.F2 |= F2_IDLE_SENT;
      c.O |= O_ARMED_IDLE;
    } else {
      c.O &= static_cast<uint8_t>(~O_ALT_COUNT);
      count_wrap(c.cmd_packets);
    }
  }
  std::vector<uint8_t> bytes(2 * n_words);
  // Each word goes low byte first: 0x7FFF is sent as 0xFF, 0x7F.
  for (size_t i = 0; i < n_words; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  const long n = static_cast<long>(2 * n_words);
  // Old input is purged before sending, so the reply is not mixed with bytes from before.
  purge_input(c);
  c.last_packet = n;
  long w = c.port.write_all(bytes.data(), bytes.size(), 2000);
  if (w < 0) {
    c.F2 |= 0x8000;
    error_map(c, E_IO);
    restart(c);
    return;
  }
  c.last_written = w;
  for (size_t i = 0; i < 6; ++i) c.tx_trace[i] = i < n_words ? words[i] : 0;
  // A short write counts as an overrun, and the search for a poll starts over.
  if (w < n) {
    error_map(c, E_OVERRUN);
    restart(c);
    return;
  }
  c.E = 0;
  // Clears every failure bit for the new exchange; F2_UNDER_WAY stops the response timer, and
  // F2_SENDING arms the character timeout until the queue drains.
  c.F &= 0x007F;
  c.F2 |= F2_UNDER_WAY | F2_SENDING;
  c.state = 7;
}

void store_rx(Channel& c, uint16_t w) {
  // Words past the buffer are counted and summed but not stored; get_packet then refuses the
  // reply.
  if (c.rx_count < c.rx.size()) c.rx[c.rx_count] = w;
  ++c.rx_count;
  c.rx_sum = static_cast<uint16_t>(c.rx_sum + w);
}

// States that expect one fixed poll byte.
void poll_byte(Channel& c, int expect, int next, int threshold) {
  c.threshold = threshold;
  c.poll_byte = c.state;
  int b = read_byte(c);
  if (b == -1) return;
  // A failed read counts as the bad byte 0xFE.
  if (b < -1) b = 0xFE;
  trace_rx(c, b);
  if (b == expect)
    c.state = next;
  else
    bad_byte(c, b);
}

void protocol_step(Channel& c) {
  int b;
  switch (c.state) {
    case 0:
      purge_input(c);
      restart(c);
      return;
    case 1:
      c.threshold = 7;
      c.poll_byte = 1;
      c.O &= static_cast<uint8_t>(~O_ALT_POLL);
      b = read_byte(c);
      if (b < 0) return;
      trace_rx(c, b);
      // 0xFA starts an alternate poll only while in step and right after an idle answer was sent.
      if (b == 0xFA && !(c.F2 & F2_OUT_OF_STEP) && (c.O & (O_FIXED_IDLE | O_ARMED_IDLE))) {
        c.O |= O_ALT_POLL;
        c.F2 |= F2_POLL_SEEN;
        c.state = 2;
      } else if (b == 0xFF) {
        c.t_poll_start = now_ms();
        c.F2 |= F2_POLL_SEEN;
        c.state = 2;
      } else {
        bad_byte(c, b);
      }
      return;
    case 2: poll_byte(c, kPoll[1], 3, 7); return;
    case 3: poll_byte(c, 0x00, 4, 3); return;
    case 4: poll_byte(c, 0x00, 5, 3); return;
    case 5: {
      const bool alt = (c.O & O_ALT_POLL) && !(c.F2 & F2_OUT_OF_STEP);
      poll_byte(c, alt ? 0x05 : 0x00, 6, 3);
      return;
    }
    case 6:
      c.threshold = 3;
      c.poll_byte = 6;
      b = read_byte(c);
      if (b == -1) return;
      if (b < -1) b = 0xFE;
      trace_rx(c, b);
      if (b == 0x00)
        answer_poll(c);
      else
        bad_byte(c, b);
      return;
    case 7: {
      int q = c.port.output_count();
      if (q < 0) {
        error_map(c, E_IO);
        restart(c);
        return;
      }
      if (q > 0) return;
      if (c.O & O_ARMED_IDLE) {
        c.F |= F_READY;
        restart(c);
      } else if (c.O & O_FIXED_IDLE) {
        restart(c);
      } else {
        // A command waits for its reply with the first-character preset.
        c.cur_preset = c.first_preset;
        c.phase = 1;
        c.char_timer = c.cur_preset;
        c.F2 &= static_cast<uint16_t>(~F2_SENDING);
        c.F2 |= F2_AWAIT;
        c.state = 8;
      }
      return;
    }
    default:
      break;
  }
  // States 8 to 15: the reply.
  b = read_byte(c);
  if (b == -1) return;
  // A port failure during the reply purges both directions and sets F_ERROR without changing the
  // state.
  if (b < -1) {
    read_error(c);
    return;
  }
  // Only the first two reply words go to the trace.
  if (c.state <= 10) trace_rx(c, b);
  switch (c.state) {
    case 8:
      c.low_byte = static_cast<uint8_t>(b);
      c.rx_count = 0;
      c.rx_sum = 0;
      c.F2 &= static_cast<uint16_t>(~F2_AWAIT);
      c.F2 |= F2_RECEIVING;
      c.cur_preset = c.inter_preset;
      c.phase = 1;
      c.char_timer = c.cur_preset;
      // A reply that arrives before the previous one was read sets F_OVERWRITE.
      if (c.F & F_REPLY)
        c.F |= F_OVERWRITE;
      else
        c.F &= static_cast<uint16_t>(~F_OVERWRITE);
      c.state = 9;
      return;
    case 9: {
      const uint16_t w = static_cast<uint16_t>((b << 8) | c.low_byte);
      store_rx(c, w);
      c.F &= static_cast<uint16_t>(~(F_ERR_FFFF | F_ERR_FFFB));
      if (w == 0xFFFB) c.F |= F_ERR_FFFB;
      if (w == 0xFFFF) c.F |= F_ERR_FFFF;
      c.state = 10;
      return;
    }
    case 10:
    case 12:
    case 14:
      c.low_byte = static_cast<uint8_t>(b);
      ++c.state;
      return;
    case 11: {
      const uint16_t n = static_cast<uint16_t>((b << 8) | c.low_byte);
      store_rx(c, n);
      c.words_to_come = n;
      c.F &= static_cast<uint16_t>(~F_OVERFLOW);
      // The check needs n + 3 words to stay below the buffer's size: with 2100 words, n may be at
      // most 2096.
      if (static_cast<size_t>(n) + 3 >= c.rx.size()) {
        c.F |= F_OVERFLOW;
        end_exchange(c);
      } else {
        c.state = n > 0 ? 12 : 14;
      }
      return;
    }
    case 13:
      store_rx(c, static_cast<uint16_t>((b << 8) | c.low_byte));
      --c.words_to_come;
      c.state = c.words_to_come > 0 ? 12 : 14;
      return;
    case 15: {
      const uint16_t cs = static_cast<uint16_t>((b << 8) | c.low_byte);
      if (c.rx_count < c.rx.size()) c.rx[c.rx_count] = cs;  // kept after the words
      // The checksum is the complement of the sum of all stored words, code and count included,
      // the same rule that arm_checksum uses.
      if (cs != static_cast<uint16_t>(~c.rx_sum)) c.F |= F_CHECKSUM;
      end_exchange(c);
      return;
    }
    default:
      c.state = 0;
      c.t_restart = now_ms();
  }
}

void raw_step(Channel& c) {
  // Forcing state 0 means that a later switch to protocol mode starts with a purge.
  c.state = 0;
  // With the ring full nothing is read, so further bytes wait in the port's own queue.
  if (c.ring.empty() || c.ring_n >= c.ring.size()) return;
  int b = read_byte(c);
  if (b < 0) return;
  c.ring[c.ring_w] = static_cast<uint8_t>(b);
  c.ring_w = c.ring_w + 1 >= c.ring.size() ? 0 : c.ring_w + 1;
  ++c.ring_n;
}

}  // namespace

uint32_t now_ms() {
  using namespace std::chrono;
  // Steady-clock milliseconds cut to 32 bits, so the value wraps.
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void port_thread_start(Channel& c) {
  reset_protocol(c);
  c.port.purge(true, true);
  c.last_read = 0;
  c.last_written = 0;
}

void port_thread_loop(Channel* cp) {
  Channel& c = *cp;
  while (!c.port_stop) {
    // The paused thread acknowledges without taking the lock and keeps sleeping until it is
    // resumed; paused_ack is cleared at the start of each working pass.
    if (c.pause_request) {
      c.paused_ack = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    c.paused_ack = false;
    bool idle, failed, ring_full = false;
    {
      std::lock_guard<std::mutex> g(c.mu);
      if (c.protocol) {
        if (c.state < 0 || c.state > 15) {
          c.state = 0;
          c.t_restart = now_ms();
        }
        protocol_step(c);
      } else {
        raw_step(c);
        ring_full = !c.ring.empty() && c.ring_n >= c.ring.size();
      }
      idle = c.chunk_idx >= c.chunk_fill;
      failed = c.read_failed;
    }
    // Sleeps when no progress is possible, so a full ring or a failing port does not spin the
    // loop.
    if (ring_full || failed) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (idle && !c.pause_request) {
      // Wait for input instead of a blind 10 ms sleep; wakes as soon as bytes come.
      c.port.wait_input(10);
    }
  }
  c.port_running = false;
}

void timer_thread_loop(Channel* cp) {
  Channel& c = *cp;
  {
    std::lock_guard<std::mutex> g(c.mu);
    c.response_timer = c.response_preset;
    c.char_timer = c.cur_preset;
  }
  while (!c.timer_stop) {
    uint32_t tick;
    {
      std::lock_guard<std::mutex> g(c.mu);
      if (c.read_counter > 0) --c.read_counter;
      // The response timer runs only while no exchange is under way; once it reaches 0, F_SILENT
      // stays set until a poll is answered.
      if (c.response_preset != 0 && !(c.F2 & F2_UNDER_WAY)) {
        if (c.response_timer > 0)
          --c.response_timer;
        else
          c.F |= F_SILENT;
      }
      if (c.cur_preset != 0) {
        if (c.char_timer > 0) {
          --c.char_timer;
        } else {
          c.char_timer = c.cur_preset;
          bool failed = false;
          // A character timer that expires while awaiting a reply means no reply, and one that
          // expires while sending or receiving means a character timeout. Either counts as a
          // failed try and sends the port thread back to state 0.
          if (c.F2 & F2_AWAIT) {
            c.F |= F_NO_REPLY | F_ERROR;
            failed = true;
          } else if (c.F2 & (F2_RECEIVING | F2_SENDING)) {
            c.F |= F_CHAR_TO | F_ERROR;
            failed = true;
          }
          if (failed) {
            count_failure(c, Failure::Timeout);
            c.F2 &= static_cast<uint16_t>(~0x001F);
            c.state = 0;
          }
        }
      }
      c.tick_counter = c.tick_counter >= 0x7FFFFFFFu ? 0 : c.tick_counter + 1;
      // A tick lasts proto_tick ms in protocol mode (55 by default) and raw_tick ms otherwise
      // (10); 100 ticks of 55 ms give 5.5 s.
      tick = c.protocol ? c.proto_tick : c.raw_tick;
      if (tick == 0) tick = 1;
    }
    // Sleep the tick in short slices, so that a stop request is seen soon.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(tick);
    while (!c.timer_stop) {
      const auto left = end - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero()) break;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          left, std::chrono::milliseconds(10)));
    }
  }
  c.timer_running = false;
}

}  // namespace sweeplink
