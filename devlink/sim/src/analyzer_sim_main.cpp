// analyzer-sim: a simulated FONIX analyzer on a pseudo-terminal.
// Prints the device path to use (e.g. as COM<n> in the serial-port list) and polls and
// answers until interrupted. Option: --interval <ms> between polls (default 20).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devsim/analyzer.h"

int main(int argc, char** argv) {
  devsim::AnalyzerSim sim;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc) {
      sim.set_poll_interval_ms(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--interval ms]\n", argv[0]);
      return 2;
    }
  }
  // A 7000-series analyzer: the machine-type query answers 7000 in word 8.
  sim.set_handler([](uint16_t code, const std::vector<uint16_t>&) {
    std::vector<uint16_t> w{static_cast<uint16_t>(0x8000 + code)};
    if (code == 28) w = {0x801C, 0, 0, 0, 0, 0, 7000, 0};
    return w;
  });
  return devsim::serve_until_signalled(sim, "analyzer-sim");
}
