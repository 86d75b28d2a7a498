#include "devsim/pty_device.h"

#include <poll.h>
#include <unistd.h>

namespace devsim {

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

}  // namespace devsim
