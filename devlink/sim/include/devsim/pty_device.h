// A simulated device on the master side of a pseudo-terminal, served by a thread of its own.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "serialport/pty.h"

namespace devsim {

class PtyDevice {
 public:
  PtyDevice(const PtyDevice&) = delete;
  PtyDevice& operator=(const PtyDevice&) = delete;

  // Creates the pty and starts serving it; false when no pty can be had.
  bool start();
  // Stops the thread and closes the pty. A device calls it in its own destructor, before
  // what run() uses goes away.
  void stop();
  const std::string& port_path() const { return pty_.slave_path(); }
  // True while bytes the device wrote wait to be read by the program on the port.
  bool unread_on_port() const { return pty_.slave_has_input(); }

 protected:
  PtyDevice() = default;
  virtual ~PtyDevice() = default;

  // True on a thread other than the device's while the device is served.
  bool served_elsewhere() const {
    return thread_.joinable() && thread_.get_id() != std::this_thread::get_id();
  }
  // Serves the line until stop_ is set.
  virtual void run() = 0;
  // Writes all of b to the line, waiting for room (gives up after 1000 tries).
  void write_raw(const std::vector<uint8_t>& b);

  serialport::PtyPair pty_;
  std::atomic<bool> stop_{false};

 private:
  std::thread thread_;
};

// A simulator program's life: starts the device, prints the pty's path on standard output
// and serves until SIGINT or SIGTERM. Returns the exit status (1 when no pty can be had,
// named as `program`).
int serve_until_signalled(PtyDevice& device, const char* program);

}  // namespace devsim
