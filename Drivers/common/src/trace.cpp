/*
 * Appends trace lines to a log file whose name, and optional folder, are stored in fixed buffers.
 * Each write opens the file in append mode, writes, and closes it again. A timed write adds a
 * local time stamp with milliseconds. Formatted writes are also echoed to stderr when
 * FADERON_DRIVER_TRACE is set to something other than empty or "0". The dump helpers print bytes
 * or 16-bit frame words in hex, decimal and binary.
 */
#include "drivers_common/trace.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "drivers_common/bits.h"

namespace dcommon {

namespace {

constexpr size_t kNameMax = 255;
constexpr size_t kTextLen = 512;

char g_name[kNameMax + 1] = {};
char g_folder[kNameMax + 1] = {};

// Null names and names over 255 characters return -1 and leave the stored value unchanged; the
// copy includes the terminator.
int store(char* dst, const char* src) {
  if (src == nullptr) return -1;
  const size_t n = std::strlen(src);
  if (n > kNameMax) return -1;
  std::memcpy(dst, src, n + 1);
  return 0;
}

// Opens the trace file for appending; null when no name is set or it cannot be opened.
int open_trace(FILE** out) {
  // With no file name set, every write returns -5.
  if (g_name[0] == '\0') return -5;
  std::string path = g_name;
  if (g_folder[0] != '\0') path = std::string(g_folder) + "/" + g_name;
  *out = std::fopen(path.c_str(), "a");
  return *out == nullptr ? -1 : 0;
}

int append(const char* text, bool timed) {
  FILE* f = nullptr;
  if (const int rc = open_trace(&f); rc != 0) return rc;
  if (timed) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const time_t now = tv.tv_sec;
    tm local{};
    localtime_r(&now, &local);
    char stamp[128];
    std::strftime(stamp, sizeof stamp, "%Y%m%d %H:%M:%S", &local);
    // The prefix looks like "[YYYYmmdd HH:MM:SS.mmm] "; no newline is added, so callers supply
    // their own.
    std::fprintf(f, "[%s.%03u] %s", stamp, static_cast<unsigned>(tv.tv_usec / 1000), text);
  } else {
    std::fputs(text, f);
  }
  std::fclose(f);
  return 0;
}


// Most significant bit first, so 6 becomes "110".
std::string base2(unsigned v) {
  if (v == 0) return "0";
  std::string s;
  while (v != 0) {
    s.insert(s.begin(), static_cast<char>('0' + (v & 1u)));
    v >>= 1;
  }
  return s;
}

// Formats into kTextLen characters (longer texts are cut), echoes the text and appends it.
__attribute__((format(printf, 2, 0))) int append_formatted(bool timed, const char* format, va_list ap) {
  char text[kTextLen];
  std::vsnprintf(text, sizeof text, format, ap);
  // The echo happens before the file write, so it still appears when no log file is set.
  debug_channel(text);
  return append(text, timed);
}

}  // namespace

bool debug_channel_enabled() {
  const char* v = std::getenv("FADERON_DRIVER_TRACE");
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void debug_channel(const char* text) {
  if (text != nullptr && debug_channel_enabled()) std::fputs(text, stderr);
}

int set_log_file_name(const char* name) { return store(g_name, name); }
int set_log_folder(const char* folder) { return store(g_folder, folder); }

int write_log_line(const char* text) { return append(text != nullptr ? text : "", true); }
int write_log_plain(const char* text) { return append(text != nullptr ? text : "", false); }

int write_log_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int result = append_formatted(true, format, ap);
  va_end(ap);
  return result;
}

int write_log_plain_printf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int result = append_formatted(false, format, ap);
  va_end(ap);
  return result;
}

void dump_words(const char* title, const uint8_t* bytes, int count) {
  write_log_plain(title);
  write_log_plain("\n");
  for (int i = 0; i < count; ++i) {
    unsigned b = bytes[i], r = 0;
    // Reverses the bit order of each byte before printing, so 0x01 is shown as 0x80.
    for (int j = 0; j < 8; ++j) r |= ((b >> j) & 1u) << (7 - j);
    write_log_plain_printf("word %d: 0x%02X (%d) (b %s)\n", i, r, r, base2(r).c_str());
  }
}

void dump_frame_words(const char* title, const uint8_t* frame_bits) {
  write_log_plain(title);
  write_log_plain("\n");
  for (int i = 0; i < 5; ++i) {
    // Reads five 16-bit words at bit offsets 0, 16, 32, 48 and 64 of an 80-bit frame.
    const unsigned v = bitstoword(frame_bits, 16, static_cast<int16_t>(16 * i));
    write_log_plain_printf("Programmer DataBits word %d: ", i);
    write_log_plain_printf("0x%04X (%s)\n", v, base2(v).c_str());
  }
}

}  // namespace dcommon
