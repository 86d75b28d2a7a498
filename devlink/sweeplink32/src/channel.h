// One analyzer channel: its port, its two threads and the protocol state they share.
//
// Every field below `mu` is guarded by it: the caller's requests, the port thread's
// protocol steps and the timer thread's ticks each run under the lock. The thread flags
// are atomics so that stopping and pausing never need the lock.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "serialport/port.h"

namespace sweeplink {

constexpr size_t kDefaultWords = 2100;
constexpr size_t kChunk = 4201;
constexpr size_t kTrace = 2101;
constexpr int kGiveUpRetries = 10;

// Flags word F.
enum : uint16_t {
  F_READY = 0x0001, F_REPLY = 0x0002, F_REFUSED = 0x0004, F_TOO_LONG = 0x0008,
  F_OVERWRITE = 0x0010, F_NOPROTO = 0x0020, F_SILENT = 0x0040, F_ERROR = 0x0080,
  F_CHECKSUM = 0x0100, F_ERR_FFFF = 0x0200, F_ERR_FFFB = 0x0400, F_OVERFLOW = 0x0800,
  F_CHAR_TO = 0x1000, F_NO_REPLY = 0x2000, F_LINE = 0x4000, F_GAVE_UP = 0x8000,
  F_FAILURES = 0xFF80,
};
// Second flags word F2.
enum : uint16_t {
  F2_POLL_SEEN = 0x0001, F2_UNDER_WAY = 0x0002, F2_SENDING = 0x0004, F2_AWAIT = 0x0008,
  F2_RECEIVING = 0x0010, F2_OUT_OF_STEP = 0x0020, F2_IDLE_SENT = 0x0040, F2_DROPPED = 0x0080,
  F2_STEP_PENDING = 0x0100, F2_NO_POLL_YET = 0x0200, F2_SKIP = 0x0400, F2_ALT_COUNT = 0xC000,
};
// Option byte O.
enum : uint8_t {
  O_IDLE_ANSWERS = 0x01, O_FIXED_IDLE = 0x02, O_ALT_POLL = 0x04, O_ARMED_IDLE = 0x08,
  O_ALT_COUNT = 0x30, O_ALT_OFF = 0x80,
};
// Line-error byte E.
enum : uint8_t { E_IO = 0x01, E_OVERRUN = 0x02 };

struct Channel {
  explicit Channel(int n) : number(n) {}

  const int number;

  std::thread port_thread, timer_thread;
  std::atomic<bool> port_running{false}, timer_running{false};
  std::atomic<bool> port_stop{false}, timer_stop{false};
  std::atomic<bool> pause_request{false}, paused_ack{true};

  std::mutex mu;
  serialport::Port port;

  bool protocol = false;
  int state = 0;
  uint16_t F = 0x00A0, F2 = 0;
  uint16_t status = 0x6000;

  std::vector<uint16_t> tx;  // capacity = size()
  uint16_t tx_len = 0, tx_checksum = 0;
  std::vector<uint16_t> rx;
  uint16_t rx_count = 0, rx_sum = 0;
  std::vector<uint8_t> ring;  // raw mode: 2 x receive capacity bytes
  size_t ring_w = 0, ring_r = 0, ring_n = 0;

  uint32_t rate = 9600;
  int rate_step = 0;
  uint32_t raw_tick = 10, proto_tick = 55;
  int32_t read_preset = 40, write_mult = 25;
  int32_t response_preset = 100, first_preset = 100, inter_preset = 100, cur_preset = 100;
  int32_t response_timer = 100, char_timer = 100, read_counter = 0;
  int phase = 0;
  uint32_t tick_counter = 0;

  uint8_t O = 0, E = 0;
  int poll_byte = 0, threshold = 7;
  uint16_t bad_run = 0, retry = 0, words_to_come = 0;
  uint8_t last_bad = 0, last_bad_pos = 0, low_byte = 0;

  std::array<uint8_t, kChunk> chunk{};
  size_t chunk_fill = 0, chunk_idx = 0;
  long last_read = 0, last_written = 0, last_packet = 0;
  bool read_failed = false;

  uint32_t t_poll_start = 0, t_restart = 0, t_restart_poll = 0;

  uint32_t polls = 0, bad_bytes = 0, noise = 0, failed_exchanges = 0, port_reads = 0,
           failed_reads = 0, fixed_idle = 0, txbuf_idle = 0, alt_polls = 0, cmd_packets = 0;

  std::array<int32_t, kTrace> rx_trace{}, tx_trace{};
  size_t rx_trace_idx = 0;
};

// Channel set-up and teardown (channel.cpp).
bool alloc_buffer(Channel& c, bool receive, size_t words);
bool apply_line_settings(Channel& c);
// 0 opened; 1 failed; 2 failed after the port was opened (the channel is to be freed).
int open_channel_port(Channel& c, int com);
void close_channel_port(Channel& c);
bool start_threads(Channel& c);
void pause_port_thread(Channel& c);
void resume_port_thread(Channel& c);
bool arm_checksum(Channel& c);

// Threads (protocol.cpp).
// The port thread's start-up (protocol reset, purge); run under the lock just before the
// thread is created, so that nothing received after the open is purged later.
void port_thread_start(Channel& c);
void port_thread_loop(Channel* c);
void timer_thread_loop(Channel* c);
uint32_t now_ms();

// Messages to the caller's hook.
void log_line(const char* text);

}  // namespace sweeplink
