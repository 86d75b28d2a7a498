/*
 * Runs a simulated device on a pseudo-terminal. start creates the terminal and runs the device's
 * run loop on its own thread. stop raises the stop flag, joins that thread and closes the
 * terminal. write_raw pushes bytes to the master side, and serve_until_signalled keeps a device
 * serving until SIGINT or SIGTERM.
 */
#include "devsim/pty_device.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace devsim {
namespace {

// Set only by the signal handler, which is why it is a volatile sig_atomic_t.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

}  // namespace

bool PtyDevice::start() {
  if (!pty_.create()) return false;
  stop_ = false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void PtyDevice::stop() {
  if (thread_.joinable()) {
    stop_ = true;
    thread_.join();
  }
  pty_.close();
}

void PtyDevice::write_raw(const std::vector<uint8_t>& b) {
  size_t done = 0;
  // Stops after 1000 attempts; each failed write waits up to 10 ms for room, so with a reader that
  // never drains, the rest of the bytes are dropped.
  for (int tries = 0; done < b.size() && tries < 1000; ++tries) {
    ssize_t w = ::write(pty_.master(), b.data() + done, b.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else {
      pollfd p{pty_.master(), POLLOUT, 0};
      poll(&p, 1, 10);
    }
  }
}

int serve_until_signalled(PtyDevice& device, const char* program) {
  if (!device.start()) {
    std::perror((std::string(program) + ": no pseudo-terminal").c_str());
    return 1;
  }
  // Handlers go in only after start succeeds, and pause then wakes on each signal so the loop can
  // test g_stop.
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("%s\n", device.port_path().c_str());
  std::fflush(stdout);
  while (!g_stop) pause();
  device.stop();
  return 0;
}

}  // namespace devsim
