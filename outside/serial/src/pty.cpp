/*
 * Opens a pseudo-terminal pair. create makes the master non-blocking and keeps the slave open in
 * raw mode, so a Port can open the slave by path while the other end reads and writes the master.
 * close releases both descriptors, and the destructor calls it.
 */
#include "serialport/pty.h"

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace serialport {

PtyPair::~PtyPair() { close(); }

bool PtyPair::create() {
  // Any earlier pair is released first, so create can be called again.
  close();
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return false;
  if (grantpt(m) != 0 || unlockpt(m) != 0) {
    ::close(m);
    return false;
  }
  char name[128];
  if (ptsname_r(m, name, sizeof name) != 0) {
    ::close(m);
    return false;
  }
  // Holding the slave open is what lets slave_has_input poll it.
  int s = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (s < 0) {
    ::close(m);
    return false;
  }
  termios t{};
  tcgetattr(s, &t);
  // Raw mode lets bytes such as CR, Ctrl-C and XON/XOFF pass unchanged.
  cfmakeraw(&t);
  tcsetattr(s, TCSANOW, &t);
  int fl = fcntl(m, F_GETFL);
  // A non-blocking master makes reads return at once when nothing has arrived.
  fcntl(m, F_SETFL, fl | O_NONBLOCK);
  master_ = m;
  slave_keep_ = s;
  slave_path_ = name;
  return true;
}

bool PtyPair::slave_has_input() const {
  if (slave_keep_ < 0) return false;
  // A poll of the slave first hands over what the terminal layer still holds.
  pollfd p{slave_keep_, POLLIN, 0};
  // A zero timeout checks and returns without waiting.
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void PtyPair::close() {
  if (slave_keep_ >= 0) ::close(slave_keep_);
  if (master_ >= 0) ::close(master_);
  // The value -1 marks each descriptor closed, so a second close or the destructor does nothing.
  slave_keep_ = master_ = -1;
  slave_path_.clear();
}

}  // namespace serialport
