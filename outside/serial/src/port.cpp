/*
 * Wraps one termios serial descriptor. open takes the device exclusively and saves its line
 * settings. configure switches the line to raw 8N1 and sets any rate through set_speed. close puts
 * the saved settings back and gives up exclusivity. Because the descriptor is opened non-blocking,
 * read_some returns 0 instead of waiting, write_all polls between partial writes until its
 * deadline, and wait_input polls for input; failures store an errno value in last_error_ instead
 * of throwing.
 */
#include "serialport/port.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serialport {

// saved_ holds the termios as raw bytes, and this check keeps the memcpy calls in open and close
// inside that buffer.
static_assert(sizeof(termios) <= 256, "saved line settings do not fit");

Port::~Port() { close(); }

bool Port::open(const std::string& path) {
  // Any descriptor already held is closed first, with its saved settings restored, so reopening
  // never leaks the earlier one.
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    last_error_ = errno;
    return false;
  }
  // Regular files and other non-terminals are refused with ENOTTY, because the termios calls that
  // follow need a terminal.
  if (!isatty(fd)) {
    last_error_ = ENOTTY;
    ::close(fd);
    return false;
  }
  // No sharing: further opens of the device fail while we hold it.
  ioctl(fd, TIOCEXCL);
  termios t{};
  // When the settings cannot be read, saved_valid_ stays false and close skips the restore.
  saved_valid_ = tcgetattr(fd, &t) == 0;
  if (saved_valid_) std::memcpy(saved_, &t, sizeof t);
  fd_ = fd;
  last_error_ = 0;
  return true;
}

void Port::close() {
  if (fd_ < 0) return;
  if (saved_valid_) {
    termios t{};
    std::memcpy(&t, saved_, sizeof t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  saved_valid_ = false;
}

bool Port::configure(uint32_t baud) {
  if (fd_ < 0) return false;
  termios t{};
  if (tcgetattr(fd_, &t) != 0) {
    last_error_ = errno;
    return false;
  }
  cfmakeraw(&t);
  // cfmakeraw already sets CS8 and clears parity; clearing CSTOPB and CRTSCTS as well gives one
  // stop bit and no hardware flow control.
  t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP);
  // VMIN 0 and VTIME 0 make read return at once with whatever has arrived, which matches the
  // non-blocking descriptor.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &t) != 0) {
    last_error_ = errno;
    return false;
  }
  // The rate is set after tcsetattr because t still carries the old speed from tcgetattr; doing it
  // the other way round would put the old rate back.
  if (!set_speed(fd_, baud)) {
    last_error_ = errno;
    return false;
  }
  return true;
}

bool Port::set_rts(bool on) {
  if (fd_ < 0) return false;
  int bits = TIOCM_RTS;
  return ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

void Port::purge(bool input, bool output) {
  if (fd_ < 0) return;
  if (input && output)
    tcflush(fd_, TCIOFLUSH);
  else if (input)
    tcflush(fd_, TCIFLUSH);
  else if (output)
    tcflush(fd_, TCOFLUSH);
}

int Port::input_count() const {
  if (fd_ < 0) return -1;
  int n = 0;
  if (ioctl(fd_, FIONREAD, &n) != 0) return -1;
  return n;
}

int Port::output_count() const {
  if (fd_ < 0) return -1;
  int n = 0;
  // A device that cannot report its output queue (ENOTTY or EINVAL) gives 0 instead of an error.
  if (ioctl(fd_, TIOCOUTQ, &n) != 0) return errno == ENOTTY || errno == EINVAL ? 0 : -1;
  return n;
}

long Port::read_some(uint8_t* buf, size_t max) {
  if (fd_ < 0) return -1;
  if (max == 0) return 0;
  for (;;) {
    ssize_t r = ::read(fd_, buf, max);
    if (r >= 0) return static_cast<long>(r);
    if (errno == EINTR) continue;
    // With O_NONBLOCK an empty input queue shows up as EAGAIN, which is reported as 0 bytes rather
    // than as an error.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    last_error_ = errno;
    return -1;
  }
}

long Port::write_all(const uint8_t* buf, size_t n, int timeout_ms) {
  if (fd_ < 0) return -1;
  using clock = std::chrono::steady_clock;
  // A negative time-out counts as 0: writes still go through while the queue has room, but the
  // first EAGAIN ends the loop.
  const auto end = clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  size_t done = 0;
  while (done < n) {
    ssize_t w = ::write(fd_, buf + done, n - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
      continue;
    }
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      last_error_ = errno;
      // After a hard error, the count of bytes already sent is returned so the caller knows how
      // much went out; -1 comes back only when nothing was sent.
      return done ? static_cast<long>(done) : -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
    // For example, with a 100 ms time-out and a full queue, each round polls for the time left and
    // then retries; once the deadline passes, the short count is returned.
    if (left <= 0) break;
    pollfd p{fd_, POLLOUT, 0};
    // The poll result is not checked, because the next write attempt decides whether there is
    // room.
    poll(&p, 1, static_cast<int>(left));
  }
  return static_cast<long>(done);
}

bool Port::wait_input(int timeout_ms) const {
  if (fd_ < 0) return false;
  // Bytes already queued answer at once without calling poll.
  if (input_count() > 0) return true;
  pollfd p{fd_, POLLIN, 0};
  int r;
  do {
    // A negative time-out is treated as 0, so this never blocks without limit; after EINTR the
    // poll restarts with the full timeout_ms.
    r = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & POLLIN);
}

}  // namespace serialport
