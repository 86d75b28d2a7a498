// tavix-sim: a simulated Tavix-301 box on a pseudo-terminal.
// Prints the device path to use (e.g. as COM<n> in the serial-port list) and answers
// until interrupted. Options: --boot (start in the boot loader).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "devsim/tavix_box.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  devsim::TavixBoxSim box;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--boot") == 0) {
      box.set_boot_mode(true);
    } else {
      std::fprintf(stderr, "usage: %s [--boot]\n", argv[0]);
      return 2;
    }
  }
  if (!box.start()) {
    std::perror("tavix-sim: no pseudo-terminal");
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("%s\n", box.port_path().c_str());
  std::fflush(stdout);
  while (!g_stop) pause();
  box.stop();
  return 0;
}
