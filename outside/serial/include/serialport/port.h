// Serial ports on Linux (termios): raw 8N1 lines, speeds, purge, queue counts, RTS.
//
// A Port owns one open file descriptor. Reads never block; waits are done with poll()
// and a time-out. Nothing here throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace serialport {

class Port {
 public:
  Port() = default;
  ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Opens the device for reading and writing, exclusively, without making it the
  // controlling terminal. The line settings found are kept and restored by close().
  // Returns false (errno-style code in last_error()) when the device cannot be opened.
  bool open(const std::string& path);
  void close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int last_error() const { return last_error_; }

  // Raw binary line, 8 data bits, no parity, one stop bit, no flow control, at the
  // given rate in bit/s (any rate the device accepts, not only the standard ones).
  bool configure(uint32_t baud);
  // Drives RTS; false where the device has no modem lines (a pseudo-terminal).
  bool set_rts(bool on);

  // Drops pending input and/or output.
  void purge(bool input, bool output);
  // Bytes received and waiting; -1 on error.
  int input_count() const;
  // Bytes written but not yet sent; 0 where the device cannot tell, -1 on error.
  int output_count() const;

  // Reads what has arrived, up to max bytes; 0 when nothing is there, -1 on error.
  long read_some(uint8_t* buf, size_t max);
  // Writes all bytes, waiting at most timeout_ms for room; returns the number written
  // (short on time-out) or -1 on error.
  long write_all(const uint8_t* buf, size_t n, int timeout_ms);
  // Waits until input is available or timeout_ms passed; true when input is there.
  bool wait_input(int timeout_ms) const;

 private:
  int fd_ = -1;
  int last_error_ = 0;
  bool saved_valid_ = false;
  unsigned char saved_[256] = {};  // termios as found at open
};

// Sets an arbitrary rate on an open descriptor (raw termios2 call); false on failure.
bool set_speed(int fd, uint32_t baud);

}  // namespace serialport
