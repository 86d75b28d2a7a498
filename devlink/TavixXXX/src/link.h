// Link layer to the box: port discovery and opening, request frames, answer reading,
// trace output and the delay before transfers.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TavixXXX/TavixXXX.h"
#include "serialport/port.h"

namespace tavix {

constexpr uint8_t kSOH = 0xA6, kEOH = 0xA7, kEOD = 0xA8, kNAK = 0xA0;
constexpr int kAnswerTimeoutMs = 500;

struct Link {
  serialport::Port port;
  bool trace = false;        // flag bit 0
  bool timing = false;       // flag bit 1
  bool extra_check = false;  // flag bit 2
  bool report_fail = false;  // flag bit 3
  int level = 0;
  uint16_t transfer_delay = 0;
  uint16_t dsd_timing = 0;
  TavixLogHook hook = nullptr;
  void* hook_ctx = nullptr;
};

Link& link();

const char* result_name(int result);

// Trace (only while the trace flag is set).
void trace_enter(const char* name);
void trace_text(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int trace_exit(const char* name, int result);

// COM number of the first listed box, or -1.
int find_port();
int open_port();
void close_port();
// Waits ms milliseconds (through the system clock, so tests may skip it).
void precise_delay(unsigned ms);

// One request frame; 0 written, 1 short write, 2 write failed.
int send_frame(uint8_t cls, uint8_t cmd, const uint8_t* data, size_t n);
// Reads one answer; its data go to out (resized to what was read). 0, 1, 2, 3 or 7.
int read_answer(std::vector<uint8_t>& out, uint8_t cls, size_t expected, int timeout_ms);
// One box command: send, then read the answer.
int exchange(uint8_t cls, uint8_t cmd, const std::vector<uint8_t>& data,
             std::vector<uint8_t>& out, size_t expected, int timeout_ms = kAnswerTimeoutMs);

inline void put16(std::vector<uint8_t>& v, unsigned x) {
  v.push_back(static_cast<uint8_t>(x & 0xFF));
  v.push_back(static_cast<uint8_t>((x >> 8) & 0xFF));
}
inline uint32_t get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Firmware update (boot loader); internal exports of the update.
int boot_update_app_flash();
int boot_run_app();

}  // namespace tavix
