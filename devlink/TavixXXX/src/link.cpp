/*
 * Runs the serial link to the box through one process-wide Link from link(), which holds the port,
 * debug switches, trace depth and delays shared by every export. exchange sends one frame through
 * send_frame, then read_answer collects the answer piece by piece with read_bytes under a
 * time-out. Any framing error purges the port input, so the next exchange starts from an empty
 * buffer. Trace lines are indented by the nesting level kept by trace_enter and trace_exit, and go
 * to the log hook when one is set, else to stderr. open_port must succeed before exchanges can
 * reach the box.
 */
#include "link.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include "serialport/port_map.h"
#include "sysclock/clock.h"

namespace tavix {
namespace {

using Clock = std::chrono::steady_clock;

long elapsed_ms(Clock::time_point t0) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
}

// The hook gets the line without a newline; the stderr fallback adds one.
void emit(const std::string& line) {
  Link& l = link();
  if (l.hook)
    l.hook(line.c_str(), l.hook_ctx);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

// One "- " per nesting level: Tavix_Init's own lines get one, and Tavix_Query's lines inside it
// get two.
std::string indent() {
  std::string s;
  for (int i = 0; i < link().level; ++i) s += "- ";
  return s;
}

void purge() { link().port.purge(true, true); }

// Waits until count bytes have arrived or the time-out passed; 0 or 1.
int read_bytes(uint8_t* buf, size_t count, int timeout_ms) {
  Link& l = link();
  const auto t0 = Clock::now();
  size_t got = 0;
  bool dead = false;  // a closed or failed port: nothing more can come, so do not spin on it
  // Reads whatever is available without waiting and adds it to got. A negative result marks the
  // port dead.
  auto fill = [&] {
    long r = l.port.read_some(buf + got, count - got);
    if (r > 0) got += static_cast<size_t>(r);
    if (r < 0) dead = true;
  };
  for (;;) {
    fill();
    if (got == count) {
      if (l.timing) trace_text("Timeout OK: Was %d ms, required %ld ms", timeout_ms, elapsed_ms(t0));
      return 0;
    }
    // The remaining time is recomputed from t0 each round, so wake-ups that bring no data do not
    // lengthen the total wait.
    long left = timeout_ms - elapsed_ms(t0);
    if (left <= 0 || dead) break;
    l.port.wait_input(static_cast<int>(left));
  }
  if (l.timing && !dead) {
    // Watch a while longer, to tell how long the answer really took.
    const size_t need = count - got;
    for (;;) {
      int q = l.port.input_count();
      if (q >= 0 && static_cast<size_t>(q) >= need) {
        trace_text("Timeout too short: Was %d ms, required %ld ms", timeout_ms, elapsed_ms(t0));
        break;
      }
      // Watching goes on until 2000 ms past the time-out, in waits of at most 10 ms.
      long left = timeout_ms + 2000 - elapsed_ms(t0);
      if (left <= 0) {
        trace_text("Timeout - Waited %ld ms for response", elapsed_ms(t0));
        break;
      }
      l.port.wait_input(static_cast<int>(left > 10 ? 10 : left));
    }
  }
  // The trace counts bytes already read plus what still waits in the input queue.
  int q = l.port.input_count();
  trace_text("%ld chars expected, %ld chars received", static_cast<long>(count),
             static_cast<long>(got) + (q > 0 ? q : 0));
  // A last read and a 50 ms pause let a late answer land, then purge drops it. Without this, the
  // late answer could be taken as the answer to the next request.
  fill();
  sysclock::sleep_ms(50);
  purge();
  return 1;
}

}  // namespace

Link& link() {
  static Link l;
  return l;
}

const char* result_name(int result) {
  static const char* const names[] = {"noError",      "errTavixCommTimeout", "errTavixComm",
                                      "errTavixBadData", "errTavixOpen",     "errTavixReload",
                                      "errTavixOutOfMemory", "errTavixTaskFailure",
                                      "errTavixParam"};
  // Results outside 0..8 give "unknown".
  if (result >= 0 && result <= 8) return names[result];
  return "unknown";
}

void trace_enter(const char* name) {
  Link& l = link();
  ++l.level;
  if (l.trace) emit(indent() + "> " + name);
}

void trace_text(const char* fmt, ...) {
  if (!link().trace) return;
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  emit(indent() + "   " + buf);
}

int trace_exit(const char* name, int result) {
  Link& l = link();
  if (l.trace) emit(indent() + "< " + name + "  (returned " + result_name(result) + ")");
  --l.level;
  // On the outermost exit the level is clamped at 0 and a blank line closes that call's trace.
  if (l.level <= 0) {
    l.level = 0;
    if (l.trace) emit("");
  }
  // Reported even with tracing off, one line per failing call.
  if (l.report_fail && result != 0)
    emit(std::string("Function ") + name + " returned " + result_name(result));
  return result;
}

int find_port() {
  for (const auto& d : serialport::list_devices()) {
    // The port is the line's own COM number, never one spelled inside the device name.
    if (d.friendly_name.find("Tavix-301") != std::string::npos) return d.com;
  }
  return -1;
}

int open_port() {
  Link& l = link();
  int com = find_port();
  if (com < 0) return errTavixOpen;
  // An already open port is kept, but only if find_port still lists the box.
  if (l.port.is_open()) return noError;
  auto path = serialport::path_for_com(com);
  if (!path || !l.port.open(*path)) {
    int err = path ? l.port.last_error() : ENOENT;
    trace_text("Unable to open com port: Error = %d", static_cast<int16_t>(err));
    return errTavixOpen;
  }
  if (!l.port.configure(115200)) {
    // A port that cannot be set up is not kept: the next Init tries afresh.
    trace_text("Unable to configure com port: Error = %d", static_cast<int16_t>(l.port.last_error()));
    l.port.close();
    return errTavixOpen;
  }
  // Raises RTS and pauses 100 ms before the first request can go out.
  l.port.set_rts(true);
  sysclock::sleep_ms(100);
  return noError;
}

void close_port() {
  Link& l = link();
  if (!l.port.is_open()) return;
  l.port.set_rts(true);
  purge();
  l.port.close();
}

// Sleeps to an absolute monotonic deadline, so retries after EINTR do not lengthen the wait. For
// 1500 ms it adds 1 s and 500000000 ns; if tv_nsec was already 700000000, the sum carries into one
// more second.
void precise_delay(unsigned ms) {
  if (ms == 0) return;
  if (sysclock::is_virtual()) {
    sysclock::sleep_ms(ms);
    return;
  }
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_nsec -= 1000000000L;
    ++t.tv_sec;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

int send_frame(uint8_t cls, uint8_t cmd, const uint8_t* data, size_t n) {
  Link& l = link();
  // Drops stale input so the answer read next belongs to this request.
  if (l.port.input_count() > 0) purge();
  std::vector<uint8_t> f;
  f.reserve(n + 8);
  f.push_back(kSOH);
  f.push_back(cls);
  f.push_back(cmd);
  // Byte 3 is always 0, and the length goes little-endian. EOD follows only when there is data: a
  // bare frame is A6 class cmd 0 0 0 A7.
  f.push_back(0);
  put16(f, static_cast<unsigned>(n));
  f.push_back(kEOH);
  if (n > 0) {
    f.insert(f.end(), data, data + n);
    f.push_back(kEOD);
  }
  // A 1 ms pause comes before every write.
  precise_delay(1);
  long w = l.port.write_all(f.data(), f.size(), 1000);
  if (w < 0) return 2;
  return static_cast<size_t>(w) == f.size() ? 0 : 1;
}

int read_answer(std::vector<uint8_t>& out, uint8_t cls, size_t expected, int timeout_ms) {
  Link& l = link();
  out.clear();
  uint8_t h[7];
  // The header is 7 bytes: SOH, class, status, a byte not checked here, 16-bit length and EOH.
  if (read_bytes(h, 7, timeout_ms) != 0) {
    trace_text("Timeout error in response");
    purge();
    return errTavixCommTimeout;
  }
  if (h[0] != kSOH) {
    trace_text("Bad SOH byte in response");
    purge();
    return errTavixBadData;
  }
  if (h[1] != cls) {
    trace_text("Bad command type in response (expected %d, received %d)", cls, h[1]);
    purge();
    return errTavixBadData;
  }
  if (h[6] != kEOH) {
    trace_text("Bad EOH byte in response");
    purge();
    return errTavixBadData;
  }
  const size_t len = h[4] | (h[5] << 8);
  int result;
  size_t to_read;
  // The NAK's data, up to expected bytes, is still read so the EOD check runs. The result stays
  // errTavixTaskFailure unless that read fails.
  if (h[2] == kNAK) {
    trace_text("Received NAK response to command");
    result = errTavixTaskFailure;
    to_read = len < expected ? len : expected;
  } else if (len != expected) {
    trace_text("Wrong number of data bytes in response (expected %d, received %d)",
               static_cast<int>(expected), static_cast<int>(len));
    purge();
    return errTavixBadData;
  } else {
    // Any other nonzero status with the right length also fails, as errTavixTaskFailure.
    if (h[2] != 0) trace_text("Received NAK");
    result = h[2] != 0 ? errTavixTaskFailure : noError;
    to_read = expected;
  }
  if (to_read > 0) {
    out.resize(to_read);
    // No purge here, because read_bytes already purged when it timed out.
    if (read_bytes(out.data(), to_read, timeout_ms) != 0) return errTavixComm;
    uint8_t eod = 0;
    if (read_bytes(&eod, 1, timeout_ms) != 0 || eod != kEOD) {
      trace_text("EOD error");
      result = errTavixBadData;
    }
  }
  // Waits 100 ms after every answer, only to report leftover bytes.
  if (l.extra_check) {
    sysclock::sleep_ms(100);
    int q = l.port.input_count();
    if (q > 0) trace_text("Received extra data: %d chars", q);
  }
  return result;
}

int exchange(uint8_t cls, uint8_t cmd, const std::vector<uint8_t>& data,
             std::vector<uint8_t>& out, size_t expected, int timeout_ms) {
  // send_frame's result is not used; the outcome comes from read_answer alone.
  send_frame(cls, cmd, data.data(), data.size());
  return read_answer(out, cls, expected, timeout_ms);
}

}  // namespace tavix
