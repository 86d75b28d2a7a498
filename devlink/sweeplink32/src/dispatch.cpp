// The entry points, the channel table and the handlers of every class and function.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "channel.h"
#include "sweeplink32/sweeplink32.h"

namespace sweeplink {
namespace {

// Returned in function and value by the identification answers that carry the id.
constexpr int32_t kId = 81, kVersion = 516;
// Length-prefixed identification text: 93 characters, two CR LF lines.
constexpr char kIdentText[] =
    "\x5D"
    "sweeplink32 analyzer serial driver, version 5.16, 2026-12-13\r\n"
    "Analyzers made by Frye: FONIX\r\n";
// sizeof counts the length prefix and the terminating null as well as the 93 characters.
static_assert(sizeof(kIdentText) == 95, "identification text is 93 characters");

// Indexed by bits 5–7 of the request's low byte: 0x43 gives (0x43 >> 5) & 7 = 2, which is 38400.
constexpr uint32_t kClass0Rates[8] = {19200, 28800, 38400, 57600, 115200, 2400, 4800, 9600};
constexpr uint32_t kStepRates[6] = {9600, 19200, 28800, 38400, 57600, 115200};
// Each byte selects, through kClass0Rates, the rate at the same index in kStepRates: 0xE3 gives
// index 7 (9600), and 0x03 gives index 0 (19200).
constexpr uint8_t kStepBytes[6] = {0xE3, 0x03, 0x23, 0x43, 0x63, 0x83};

// Set by Sweeplink_SetLogHook; while it is null, log_line writes to stderr.
SweeplinkLogHook g_hook = nullptr;
void* g_hook_ctx = nullptr;

// One slot per channel number 0–15. Handlers only set close_pending, and dispatch frees the
// channel after the handler has returned, so a Channel is never destroyed while a handler is still
// using it.
struct Table {
  std::mutex mu;
  std::unique_ptr<Channel> slot[16];
  bool close_pending[16] = {};
  ~Table();
};
Table g_table;

// Request fields.
uint8_t byte0(const SweeplinkRequest* r) { return static_cast<uint8_t>(r->function & 0xFF); }
// Function 0xFF15 gives class 0xFF and code 0xFF15; a class below 4 selects a raw byte request
// instead of a function code.
uint8_t cls(const SweeplinkRequest* r) { return static_cast<uint8_t>((r->function >> 8) & 0xFF); }
uint16_t code(const SweeplinkRequest* r) { return static_cast<uint16_t>(r->function & 0xFFFF); }
uint8_t byte8(const SweeplinkRequest* r) { return static_cast<uint8_t>(r->index & 0xFF); }
uint8_t byte9(const SweeplinkRequest* r) { return static_cast<uint8_t>((r->index >> 8) & 0xFF); }
void set_byte0(SweeplinkRequest* r, uint8_t v) {
  // Replaces only the low byte and keeps bits 8–31 of function.
  r->function = static_cast<int32_t>((static_cast<uint32_t>(r->function) & ~0xFFu) | v);
}
int32_t sx16(uint16_t w) { return static_cast<int16_t>(w); }
int32_t handle_of(const Channel& c) { return c.port.is_open() ? c.port.fd() : 0; }
int32_t thread_handle(const std::thread& t, bool running) {
  // The hash is masked to 31 bits and its lowest bit is set, so a running thread never reports 0,
  // the value that means not running.
  return running ? static_cast<int32_t>(std::hash<std::thread::id>{}(t.get_id()) & 0x7FFFFFFF) | 1
                 : 0;
}

// Returns true only when the buffer is allocated and protocol mode is on; otherwise F_NOPROTO
// stays set in F for the caller's answer.
bool needs_protocol(Channel& c, bool transmit) {
  const auto& buf = transmit ? c.tx : c.rx;
  if (!buf.empty() && c.protocol) return true;
  c.F |= F_NOPROTO;
  return false;
}

void free_channel(int n) {
  std::unique_ptr<Channel> ch;
  {
    std::lock_guard<std::mutex> g(g_table.mu);
    // The channel is taken out under the table lock but closed outside it, because closing joins
    // the threads; the Channel is destroyed when ch goes out of scope.
    ch = std::move(g_table.slot[n]);
    g_table.close_pending[n] = false;
  }
  if (ch) close_channel_port(*ch);
}

void mark_close(int n) {
  std::lock_guard<std::mutex> g(g_table.mu);
  g_table.close_pending[n] = true;
}

// At static destruction, closes each open port and stops its threads before the channel is freed.
Table::~Table() {
  for (int n = 0; n < 16; ++n) {
    if (slot[n]) close_channel_port(*slot[n]);
    slot[n].reset();
  }
}

// Identification answers, with or without a channel.
void ident(SweeplinkRequest* r, Channel* c, uint16_t fn) {
  // Serves one character per call: the index is clamped to 0..93, and index 0 yields the length
  // prefix.
  if (fn == 0xFFFD) {
    int32_t i = r->index < 0 ? 0 : r->index > 93 ? 93 : r->index;
    r->index = i;
    r->function = static_cast<uint8_t>(kIdentText[i]);
    r->value = 0;
    r->channel = 0;
    r->field16 = c ? thread_handle(c->timer_thread, c->timer_running) : 0;
    r->field20 = c ? thread_handle(c->port_thread, c->port_running) : 0;
    return;
  }
  // field20 selects the destination: 1 means ptr16 is the buffer, 2 means ptr16 points to a buffer
  // pointer; any other value copies nothing.
  if (fn == 0xFFFE) {
    uint8_t* dest = nullptr;
    if (r->field20 == 1)
      dest = static_cast<uint8_t*>(r->ptr16);
    else if (r->field20 == 2 && r->ptr16)
      dest = *static_cast<uint8_t**>(r->ptr16);
    if (dest) {
      // The 94 bytes are the prefix and the 93 characters, without the terminating null.
      size_t n = r->size16 < 94 ? r->size16 : 94;  // never past the caller's buffer
      std::memcpy(dest, kIdentText, n);
    }
    r->function = kId;
    r->value = kVersion;
    r->index = 93;
    r->channel = 0xFFFF;
    return;
  }
  r->function = kId;
  r->value = c ? handle_of(*c) : 0;
  r->index = 0;
  r->channel = 0xFFFF;
  // A divisor of 115200: at 9600 the answer is 12.
  r->field16 = c ? static_cast<int32_t>(115200 / c->rate) : 0;
  r->field20 = 0;
  r->ptr20 = const_cast<char*>(kIdentText + 1);
}

// Class 3 status answer (the caller holds the lock).
void status_answer(Channel& c, SweeplinkRequest* r) {
  // Answers -1 unless the port and both threads are up.
  if (!c.port.is_open() || !c.port_running || !c.timer_running) {
    r->function = -1;
    return;
  }
  // 0x6000 is set in every good answer; 0x0100 tells that the raw ring holds unread bytes.
  c.status |= 0x6000;
  if (c.ring_n)
    c.status |= 0x0100;
  else
    c.status &= static_cast<uint16_t>(~0x0100);
  r->function = c.status;
}

void class0(Channel& c, SweeplinkRequest* r) {
  std::lock_guard<std::mutex> g(c.mu);
  // apply_line_settings then raises this to a step rate, so 2400 and 4800 end up at 9600; function
  // stays -1 when the port is closed or configuration fails.
  c.rate = kClass0Rates[(byte0(r) >> 5) & 7];
  r->function = -1;
  if (c.port.is_open() && apply_line_settings(c)) status_answer(c, r);
}

void class1(Channel& c, SweeplinkRequest* r) {
  std::lock_guard<std::mutex> g(c.mu);
  if (!c.port.is_open() || !c.port_running || !c.timer_running) {
    c.status = 0x8000;
    r->function = -1;
    return;
  }
  const uint8_t b = byte0(r);
  // The timeout is (write_mult + 1) × raw_tick; the defaults 25 and 10 give 260.
  const long timeout = static_cast<long>(c.write_mult) * c.raw_tick + c.raw_tick;
  long w = c.port.write_all(&b, 1, static_cast<int>(timeout));
  c.status = w == 1 ? 0x6000 : 0x8000;
  if (c.ring_n) c.status |= 0x0100;
  r->function = c.status;
}

void class2(Channel& c, SweeplinkRequest* r) {
  std::unique_lock<std::mutex> lk(c.mu);
  if (!c.port.is_open()) {
    c.status = 0x8000;
    r->function = -1;
    return;
  }
  // The timer thread lowers read_counter once per tick, so the wait lasts about read_preset ticks,
  // 40 × 10 ms by default.
  c.read_counter = c.read_preset;
  while (c.ring_n == 0) {
    if (!c.port_running || !c.timer_running) {
      c.status = 0x8000;
      r->function = -2;
      return;
    }
    if (c.read_counter <= 0) {
      c.status = 0xE000;
      r->function = 0xE000;
      return;
    }
    // The lock is released while sleeping so the port thread can fill the ring and the timer
    // thread can count down.
    lk.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lk.lock();
  }
  c.status = 0x6000;
  const uint8_t b = c.ring[c.ring_r];
  c.ring_r = c.ring_r + 1 >= c.ring.size() ? 0 : c.ring_r + 1;
  --c.ring_n;
  if (c.ring_n) c.status |= 0x0100;
  // Keeps the top 16 bits of function, puts the status high byte in bits 8–15 and the byte in bits
  // 0–7: status 0x6100 and byte 0x41 give 0x6141.
  r->function = static_cast<int32_t>((static_cast<uint32_t>(r->function) & 0xFFFF0000u) |
                                     (static_cast<uint32_t>(c.status >> 8) << 8) | b);
}

void class3(Channel& c, SweeplinkRequest* r) {
  std::lock_guard<std::mutex> g(c.mu);
  status_answer(c, r);
}

void fn_open_close(Channel& c, SweeplinkRequest* r) {
  // byte9 set with byte8 zero is a close; the channel is only marked here, and dispatch frees it
  // after this returns.
  if (byte9(r) && !byte8(r)) {
    mark_close(c.number);
    set_byte0(r, 0);
    r->channel = -1;
    return;
  }
  if (byte9(r)) {
    std::lock_guard<std::mutex> g(c.mu);
    // Channel n uses COM port n + 1; a result of 2 marks the channel to be freed.
    if (open_channel_port(c, c.number + 1) == 2) mark_close(c.number);
  }
  std::lock_guard<std::mutex> g(c.mu);
  // Answers 1 only when the port is open and the port thread runs; with byte9 zero the request is
  // only a query.
  set_byte0(r, c.port_running && c.port.is_open() ? 1 : 0);
  r->channel = handle_of(c);
}

void fn_raw_timing(Channel& c, SweeplinkRequest* r) {
  std::unique_lock<std::mutex> lk(c.mu);
  // byte9 selects the value, and a nonzero byte8 sets it; zero only reads it.
  const uint8_t v = byte8(r);
  switch (byte9(r)) {
    case 0:
      if (v) c.raw_tick = v;
      set_byte0(r, static_cast<uint8_t>(c.raw_tick));
      break;
    case 1:
      if (v) c.write_mult = v;
      r->index = c.write_mult;
      break;
    case 2:
      if (v) c.read_preset = v;
      r->index = c.read_preset;
      break;
    case 3: {
      // The lock is released for the sleep so both threads keep working; v = 5 with raw_tick 10
      // sleeps 50 ms.
      const uint32_t ms = v * c.raw_tick;
      lk.unlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      break;
    }
    case 4:
      if (v == 0)
        r->function = static_cast<int32_t>(c.tick_counter);
      else
        c.tick_counter = static_cast<uint32_t>(r->value) & 0x7FFFFFFF;
      break;
    default:
      break;
  }
}

void fn_0F(Channel& c, SweeplinkRequest* r) {
  // A nonzero byte8 asks for this channel to be closed, and the answer is 0.
  if (byte8(r)) {
    r->function = 0;
    mark_close(r->channel);  // the dispatcher has checked the channel word
    return;
  }
  std::lock_guard<std::mutex> g(c.mu);
  // Answers 3 while the port thread runs and 1 when only the port is open; otherwise function
  // keeps the caller's value.
  if (c.port_running)
    r->function = 3;
  else if (c.port.is_open())
    r->function = 1;
}

void fn_protocol_mode(Channel& c, SweeplinkRequest* r) {
  std::lock_guard<std::mutex> g(c.mu);
  // Without an open port and a running port thread, the channel goes back to raw mode and answers
  // 0.
  if (!c.port.is_open() || !c.port_running) {
    set_byte0(r, 0);
    r->channel = handle_of(c);
    c.protocol = false;
    c.state = 0;
    return;
  }
  // Leaving protocol mode restores the same F value that close_channel_port sets.
  if (byte9(r) && !byte8(r) && c.protocol) {
    c.protocol = false;
    c.state = 0;
    c.F = 0x00A0;
  } else if (byte9(r) && byte8(r) && !c.protocol) {
    c.bad_run = 0;
    c.rate_step = 0;
    c.O = 0;
    c.retry = 0;
    c.first_preset = c.inter_preset = 100;
    c.cur_preset = 100;
    c.phase = 0;
    c.char_timer = c.cur_preset;
    c.response_timer = c.response_preset;
    c.F = F_READY;
    c.F2 = F2_NO_POLL_YET;
    c.state = 0;
    c.protocol = true;
  }
  set_byte0(r, c.protocol ? 1 : 0);
  r->channel = handle_of(c);
}

// Arms the packet in the transmit buffer (0xFF15 step 4 and 0xFF11).
void arm(Channel& c, SweeplinkRequest* r) {
  // Counted wide: an argument count of 0xFFFE or 0xFFFF is a packet too long, not a short one.
  const size_t len = static_cast<size_t>(c.tx[1]) + 2;
  // tx[1] counts the words after the two header words, so tx[1] = 3 gives a packet of 5 words, and
  // a 6th word for the checksum must fit.
  c.tx_len = len + 1 > c.tx.size() ? 0 : static_cast<uint16_t>(len);
  if (c.tx_len == 0 || !arm_checksum(c)) {
    c.tx_len = 0;
    c.F |= F_TOO_LONG;
    r->function = c.F;
    return;
  }
  r->index = c.tx_len;
  c.retry = 0;
  // Clearing F_READY hands the packet to the port thread: answer_poll sends the transmit buffer at
  // the next poll while READY is clear.
  c.F &= static_cast<uint16_t>(~(F_READY | F_REFUSED | F_TOO_LONG));
  c.F2 &= static_cast<uint16_t>(~F2_DROPPED);
  r->function = c.F;
}

void fn_send(Channel& c, SweeplinkRequest* r) {
  r->index = 0;
  r->function = -1;
  // Without a buffer or protocol mode, the send is dropped and F gets F_NOPROTO | F_ERROR.
  if (c.tx.empty() || !c.protocol) {
    c.F2 |= F2_DROPPED;
    c.F |= 0x00A0;
    r->function = c.F;
    return;
  }
  // A command counts as armed while READY is clear, so a second one is refused.
  if (!(c.F & F_READY)) {
    c.F |= F_REFUSED;
    r->function = c.F;
    return;
  }
  arm(c, r);
}

// 0xFF20: copies the caller's packet into the transmit buffer; true when accepted.
bool put_packet(Channel& c, SweeplinkRequest* r) {
  r->index = 0;
  r->function = -1;
  if (!r->ptr4) return false;
  if (!needs_protocol(c, true)) {
    r->function = c.F;
    return false;
  }
  if (!(c.F & F_READY)) {
    c.F |= F_REFUSED | F_ERROR;
    r->function = c.F;
    return false;
  }
  const uint16_t* words = static_cast<const uint16_t*>(r->ptr4);
  // size4 is in bytes: size4 = 10 gives room for 5 words, so words[1] may be at most 3.
  const size_t room = r->size4 / 2;
  const size_t n = room >= 2 ? static_cast<size_t>(words[1]) + 2 : 0;
  if (n == 0 || n > room || n + 1 > c.tx.size()) {  // never read past the caller's array
    c.F |= F_TOO_LONG;
    r->function = c.F;
    return false;
  }
  // The packet is only copied here; 0xFF11 arms it afterwards, which works the length out again
  // from tx[1] and appends the checksum.
  std::memcpy(c.tx.data(), words, n * 2);
  c.tx_len = static_cast<uint16_t>(n);
  r->index = static_cast<int32_t>(n);
  r->function = c.F;
  return true;
}

// 0xFF21 / 0xFF22: copies a packet out into the caller's array; true when copied.
bool get_packet(Channel& c, SweeplinkRequest* r, bool transmit) {
  const uint16_t room_words = static_cast<uint16_t>(r->index);
  if (!r->ptr4) {
    r->function = -1;
    return false;
  }
  if (!needs_protocol(c, transmit)) {
    r->function = c.F;
    return false;
  }
  const size_t len = transmit ? c.tx_len : c.rx_count;
  const size_t have = transmit ? c.tx.size() : c.rx.size();
  // The copy is limited by the smaller of index and size4 / 2.
  const size_t room = std::min<size_t>(room_words, r->size4 / 2);
  // rx_count can exceed rx.size() because store_rx also counts words it had no room for; such a
  // reply is refused as an overflow.
  if (room < len || len > have) {
    r->index = 0;
    c.F |= transmit ? F_TOO_LONG : F_OVERFLOW;
    r->function = c.F;
    return false;
  }
  // Copies the header and data words but not the checksum word kept after them.
  std::memcpy(r->ptr4, (transmit ? c.tx : c.rx).data(), len * 2);
  r->index = static_cast<int32_t>(len);
  r->function = c.F;
  return len > 0;
}

void put_word(Channel& c, SweeplinkRequest* r, bool transmit) {
  if (!needs_protocol(c, transmit)) {
    r->function = c.F;
    return;
  }
  const uint16_t v = static_cast<uint16_t>(r->value & 0xFFFF);
  auto& buf = transmit ? c.tx : c.rx;
  if (transmit) {
    // Writing while a command is armed still stores the word but sets F_REFUSED.
    if (!(c.F & F_READY)) c.F |= F_REFUSED;
  } else if (c.F & F_REPLY) {
    c.F |= F_OVERWRITE;
  }
  const int32_t i = r->index;
  // An index outside the buffer, a negative one included, addresses the checksum word instead.
  if (i >= 0 && static_cast<size_t>(i) < buf.size())
    buf[static_cast<size_t>(i)] = v;
  else if (transmit)
    c.tx_checksum = v;
  else
    c.rx_sum = v;
  r->function = c.F;
}

void get_word(Channel& c, SweeplinkRequest* r, bool transmit) {
  const int32_t i = r->index;
  r->value = r->index = r->channel = 0;
  if (!needs_protocol(c, transmit)) {
    r->function = c.F;
    return;
  }
  const auto& buf = transmit ? c.tx : c.rx;
  // needs_protocol has made sure the buffer is not empty, so buf[0] exists; the header words come
  // back sign-extended.
  r->value = sx16(buf[0]);
  r->index = buf.size() > 1 ? sx16(buf[1]) : 0;
  uint16_t w;
  if (i >= 0 && static_cast<size_t>(i) < buf.size())
    w = buf[static_cast<size_t>(i)];
  else
    w = transmit ? c.tx_checksum : c.rx_sum;
  r->channel = sx16(w);
  r->function = c.F;
}

void fn_abort(Channel& c) {
  // The port thread is paused first, so no protocol step can run between the reset of the flags
  // and the reset of the state.
  pause_port_thread(c);
  {
    std::lock_guard<std::mutex> g(c.mu);
    c.F2 &= static_cast<uint16_t>(~0x1F);
    // A command still armed is reported as dropped, and the channel becomes ready for a new one.
    if (!(c.F & F_READY)) c.F2 |= F2_DROPPED;
    c.F = F_READY;
    c.F2 |= F2_STEP_PENDING | F2_NO_POLL_YET;
    c.bad_run = c.retry = 0;
    c.O = 0;
    c.state = 0;
  }
  resume_port_thread(c);
}

void fn_timeouts(Channel& c, SweeplinkRequest* r) {
  std::lock_guard<std::mutex> g(c.mu);
  const uint8_t sel = byte9(r);
  const bool set = byte8(r) != 0;
  const int32_t v = r->value < 0 ? 0 : r->value;
  auto answer = [&](int32_t preset) {
    r->function = preset;
    // function gets the preset in ticks and value gets it in ms: 100 ticks of 55 ms give 5500.
    r->value = static_cast<int32_t>(preset * static_cast<int64_t>(c.proto_tick));
  };
  switch (sel) {
    case 0:
      if (set) c.response_preset = c.response_timer = v;
      answer(c.response_preset);
      break;
    case 1:
      if (set) {
        c.first_preset = v;
        // The first-character preset takes effect at once only in phase 0, and the inter-character
        // one (case 2) only in phase 1; otherwise it applies when restart or state 8 loads it.
        if (c.phase == 0) c.cur_preset = c.char_timer = v;
      }
      answer(c.first_preset);
      break;
    case 2:
      if (set) {
        c.inter_preset = v;
        if (c.phase == 1) c.cur_preset = c.char_timer = v;
      }
      answer(c.inter_preset);
      break;
    case 3:
      if (set) c.tick_counter = static_cast<uint32_t>(r->value) & 0x7FFFFFFF;
      r->function = r->value = static_cast<int32_t>(c.tick_counter);
      break;
    case 4:
      // The protocol tick is kept within 1..255 ms.
      if (set) c.proto_tick = static_cast<uint32_t>(v < 1 ? 1 : v > 255 ? 255 : v);
      r->function = r->value = static_cast<int32_t>(c.proto_tick);
      break;
    default:
      break;
  }
}

void fn_buffers(Channel& c, SweeplinkRequest* r) {
  r->function = -1;
  // Sizes outside 3..9999, and sizes below 256 at a rebuild, become kDefaultWords, so a rebuilt
  // buffer asks for 256 to 9999 words.
  if (r->value < 3 || r->value > 9999) r->value = static_cast<int32_t>(kDefaultWords);
  const bool receive = byte9(r) != 0;
  if (!byte8(r)) {
    std::lock_guard<std::mutex> g(c.mu);
    const auto& buf = receive ? c.rx : c.tx;
    r->function = static_cast<int32_t>(buf.size());
    r->field20 = 0;
    // With byte8 zero, the request only reports the size and the buffer's address.
    r->ptr20 = buf.empty() ? nullptr : const_cast<uint16_t*>(buf.data());
    return;
  }
  // The port thread is paused so that it never reads a vector while it is being reallocated; state
  // 0 restarts any exchange in progress.
  pause_port_thread(c);
  {
    std::lock_guard<std::mutex> g(c.mu);
    size_t words = static_cast<size_t>(r->value);
    if (words < 256) words = kDefaultWords;
    alloc_buffer(c, receive, words);
    c.state = 0;
  }
  resume_port_thread(c);
}

void fn_step_up(Channel& c, SweeplinkRequest* r) {
  const int32_t requested = r->value;
  std::unique_lock<std::mutex> lk(c.mu);
  r->value = 0;
  r->index = c.F2;
  r->function = -1;
  // Each check replaces the answer: -1 means no port or port thread, -2 no protocol mode, 1 a
  // step-up already pending, and 0 not out of step.
  if (!c.port_running || !c.port.is_open()) return;
  r->function = -2;
  if (!c.protocol) return;
  r->function = 1;
  if (c.F2 & F2_STEP_PENDING) return;
  r->function = 0;
  if (!(c.F2 & F2_OUT_OF_STEP)) return;
  r->function = -3;
  int step;
  if (requested) {
    // Takes the first step at or above the request: 30000 selects step 3 (38400), and a request
    // above 115200 wraps to step 0.
    step = 0;
    while (step < 6 && kStepRates[step] < static_cast<uint32_t>(requested)) ++step;
    if (step >= 6) step = 0;
  } else {
    // With no request, the next step is taken, and step 5 wraps to 0.
    step = c.rate_step + 1 > 5 ? 0 : c.rate_step + 1;
  }
  c.rate_step = step;
  c.rate = kStepRates[step];
  c.bad_run = 0;
  c.F2 |= F2_STEP_PENDING;
  // The step byte becomes the low byte of function so that class0 decodes the same rate and
  // reconfigures the port; the lock is released because class0 takes it itself.
  r->function = kStepBytes[step];
  lk.unlock();
  class0(c, r);
  lk.lock();
  r->index = c.F2;
  // The final answer has F2 in index, the step rate in value and class0's status answer in
  // function.
  r->value = static_cast<int32_t>(kStepRates[c.rate_step]);
}

void handle(Channel& c, SweeplinkRequest* r) {
  // Classes 0–3 are raw byte requests; class 0xFF is decoded by its 16-bit code.
  switch (cls(r)) {
    case 0: class0(c, r); return;
    case 1: class1(c, r); return;
    case 2: class2(c, r); return;
    case 3: class3(c, r); return;
    default: break;
  }
  const uint16_t fn = code(r);
  // These handlers take the channel lock themselves or pause the port thread first; the ones after
  // them run under the lock taken below.
  switch (fn) {
    case 0xFF00: fn_open_close(c, r); return;
    case 0xFF06: return;
    case 0xFF07: fn_raw_timing(c, r); return;
    case 0xFF0F: fn_0F(c, r); return;
    case 0xFF10: fn_protocol_mode(c, r); return;
    case 0xFF14: fn_abort(c); return;
    case 0xFF17: fn_timeouts(c, r); return;
    case 0xFF18: fn_buffers(c, r); return;
    case 0xFF1B: fn_step_up(c, r); return;
    default: break;
  }
  std::lock_guard<std::mutex> g(c.mu);
  switch (fn) {
    case 0xFF11:
      if (put_packet(c, r)) arm(c, r);
      // Keeps -1 only for a null packet pointer; every other outcome reports F.
      if (r->function != -1) r->function = c.F;
      return;
    case 0xFF12: {
      // On success the reply counts as read and F_REPLY is cleared; a failed read sets F_OVERWRITE
      // | F_ERROR.
      if (r->index < 0) r->index = 0;
      if (get_packet(c, r, false))
        c.F &= static_cast<uint16_t>(~F_REPLY);
      else
        c.F |= F_OVERWRITE | F_ERROR;
      r->function = c.F;
      return;
    }
    case 0xFF13:
      r->function = c.F;
      r->value = static_cast<int32_t>(c.tick_counter);
      r->index = c.F2;
      // The line-error byte goes in bits 0–7 and the protocol state in bits 8–15.
      r->channel = c.E | (c.state << 8);
      r->field16 = r->field20 = 0;
      return;
    case 0xFF15: fn_send(c, r); return;
    case 0xFF16:
      c.F &= static_cast<uint16_t>(~F_REPLY);
      r->function = c.F;
      return;
    case 0xFF19:
      if (r->value < 0) r->value = 0;
      if (byte8(r)) c.noise = static_cast<uint32_t>(r->value);
      r->function = static_cast<int32_t>(c.noise);
      // bad_run goes in the low byte and retry in the next one: 2 bad bytes and 1 retry give 258.
      r->value = c.bad_run + 256 * c.retry;
      r->index = c.F;
      r->channel = c.last_bad + 256 * c.last_bad_pos;
      r->field16 = static_cast<int32_t>(c.failed_exchanges);
      r->field20 = static_cast<int32_t>(c.cmd_packets);
      return;
    case 0xFF1A:
      if (byte9(r)) {
        // Only the idle-answer bit of the option byte can be set from outside.
        c.O = byte8(r) & O_IDLE_ANSWERS;
        c.F2 &= static_cast<uint16_t>(~0x4000);
      }
      r->function = c.O;
      r->value = static_cast<int32_t>(c.fixed_idle);
      r->index = static_cast<int32_t>(c.txbuf_idle);
      r->channel = static_cast<int32_t>(c.alt_polls);
      r->field16 = static_cast<int32_t>(c.bad_bytes);
      r->field20 = static_cast<int32_t>(c.polls);
      return;
    case 0xFF1C:
      if (!c.protocol) {
        c.F |= F_NOPROTO;
        r->function = -1;
        return;
      }
      if (byte9(r)) {
        if (byte8(r))
          c.F2 |= F2_SKIP;
        else
          c.F2 &= static_cast<uint16_t>(~F2_SKIP);
      }
      r->function = (c.F2 & F2_SKIP) ? 1 : 0;
      r->value = c.response_timer;
      r->index = static_cast<int32_t>(c.t_poll_start);
      r->channel = static_cast<int32_t>(c.t_restart);
      r->field16 = static_cast<int32_t>(c.failed_reads);
      r->field20 = static_cast<int32_t>(c.port_reads);
      return;
    case 0xFF1F:
      r->function = static_cast<int32_t>(c.rx_trace_idx);
      r->value = static_cast<int32_t>(c.last_packet);
      r->index = static_cast<int32_t>(c.last_read);
      r->channel = static_cast<int32_t>(c.last_written);
      r->field16 = r->field20 = 0;
      // These hand out the trace arrays themselves, not copies.
      r->ptr16 = c.tx_trace.data();
      r->ptr20 = c.rx_trace.data();
      return;
    case 0xFF20: put_packet(c, r); return;
    case 0xFF21: get_packet(c, r, true); return;
    case 0xFF22: get_packet(c, r, false); return;
    case 0xFF23: put_word(c, r, true); return;
    case 0xFF24: put_word(c, r, false); return;
    case 0xFF25: get_word(c, r, true); return;
    case 0xFF26: get_word(c, r, false); return;
    default:
      ident(r, &c, fn);  // 0xFF27 to 0xFFFF
      return;
  }
}

// Reserved codes are answered with -1 before any channel is looked up or created.
bool reserved(uint16_t fn) {
  return (fn >= 0xFF01 && fn <= 0xFF05) || (fn >= 0xFF08 && fn <= 0xFF0E) || fn == 0xFF1D ||
         fn == 0xFF1E;
}

std::unique_ptr<Channel> create_channel(int n) {
  try {
    auto c = std::make_unique<Channel>(n);
    // alloc_buffer already falls back to the default size, so false here means that not even the
    // default could be allocated.
    if (!alloc_buffer(*c, false, kDefaultWords) || !alloc_buffer(*c, true, kDefaultWords))
      return nullptr;
    return c;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void dispatch(SweeplinkRequest* r) {
  if (!r) return;
  const uint8_t k = cls(r);
  // The whole channel word must name a channel: it also indexes the table and names the port.
  if ((k > 3 && k != 0xFF) || r->channel < 0 || r->channel > 15) {
    r->function = -1;
    return;
  }
  const int n = r->channel;
  const uint16_t fn = code(r);
  if (k == 0xFF && reserved(fn)) {
    r->function = -1;
    return;
  }
  Channel* c;
  {
    std::lock_guard<std::mutex> g(g_table.mu);
    c = g_table.slot[n].get();
    // With no channel, only class 0xFF requests are screened here; a raw class 0–3 request goes on
    // to create the channel.
    if (!c && k == 0xFF) {
      // index 0xFF00 means byte9 is 0xFF and byte8 is zero, which is the close request.
      if (fn == 0xFF00 && (byte9(r) == 0 || r->index == 0xFF00)) {
        r->function = 0;  // nothing open: query and close answer "not connected"
        return;
      }
      if (fn == 0xFF0F) {
        r->function = 0;
        return;
      }
      if (fn >= 0xFFFD) {
        ident(r, nullptr, fn);
        return;
      }
      // Only 0xFF00 reaches the creation below; every other code needs an existing channel.
      if (fn != 0xFF00) {
        r->function = -1;
        return;
      }
    }
    // A new request clears any close still marked for this slot.
    g_table.close_pending[n] = false;
    if (!c) {
      g_table.slot[n] = create_channel(n);
      c = g_table.slot[n].get();
      if (!c) {
        r->function = -1;
        return;
      }
    }
  }
  // The handler runs without the table lock, so requests on other channels go ahead; an exception
  // is logged and not passed on to the caller.
  try {
    handle(*c, r);
  } catch (...) {
    log_line("Sweeplink Error!: A Sweeplink32.DLL Exception Failure Has Occured");
  }
  bool close;
  {
    std::lock_guard<std::mutex> g(g_table.mu);
    close = g_table.close_pending[n];
  }
  // The channel is freed only here, after the handler has returned.
  if (close) free_channel(n);
}

}  // namespace

void log_line(const char* text) {
  if (g_hook)
    g_hook(text, g_hook_ctx);
  else
    std::fprintf(stderr, "%s\n", text);
}

}  // namespace sweeplink

// Both entry points dispatch in the same way.
SWEEPLINK_API void CallSweeplink(SweeplinkRequest* request) { sweeplink::dispatch(request); }
SWEEPLINK_API void CallSweeplink_C(SweeplinkRequest* request) { sweeplink::dispatch(request); }
SWEEPLINK_API void Sweeplink_SetLogHook(SweeplinkLogHook hook, void* context) {
  sweeplink::g_hook = hook;
  sweeplink::g_hook_ctx = context;
}
