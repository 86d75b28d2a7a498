// tavix-sim: a simulated Tavix-301 box on a pseudo-terminal.
// Prints the device path to use (e.g. as COM<n> in the serial-port list) and answers
// until interrupted. Options: --boot (start in the boot loader).
#include <cstdio>
#include <cstring>

#include "devsim/tavix_box.h"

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
  return devsim::serve_until_signalled(box, "tavix-sim");
}
