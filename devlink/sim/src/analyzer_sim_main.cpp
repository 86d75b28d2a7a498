// analyzer-sim: a simulated FONIX analyzer on a pseudo-terminal.
// Prints the device path to use (e.g. as COM<n> in the serial-port list), then polls and
// answers until interrupted, printing each command it takes. Options:
//   --interval <ms>   between polls (default 20)
//   --model <n>       6500, 7000 (default) or 8000
//   --sweep <file>    the 64 levels in dB SPL (blank- or comma-separated) that every sweep
//                     answers
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "devsim/analyzer.h"

namespace {

// Reads 64 levels in dB; false with a message when the file does not hold exactly 64 numbers
// within the analyzer's range.
bool ReadSweep(const char* path, std::vector<int16_t>* hundredths) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "analyzer-sim: cannot read %s: %s\n", path, std::strerror(errno));
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  for (char& c : text) {
    if (c == ',' || c == ';') c = ' ';
  }
  std::istringstream items(text);
  items.imbue(std::locale::classic());
  std::string item;
  while (items >> item) {
    char* end = nullptr;
    const double db = std::strtod(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || !(std::fabs(db) <= 327.67)) {
      std::fprintf(stderr, "analyzer-sim: %s: \"%s\" is not a level in dB\n", path, item.c_str());
      return false;
    }
    hundredths->push_back(static_cast<int16_t>(std::lround(db * 100)));
  }
  if (hundredths->size() != 64) {
    std::fprintf(stderr, "analyzer-sim: %s holds %zu levels, not 64\n", path, hundredths->size());
    return false;
  }
  return true;
}

void PrintCommand(const devsim::AnalyzerCommand& cmd) {
  std::string line = "command " + std::to_string(cmd.code);
  for (size_t i = 0; i < cmd.args.size(); ++i)
    line += (i == 0 ? " (" : ", ") + std::to_string(static_cast<int16_t>(cmd.args[i]));
  if (!cmd.args.empty()) line += ")";
  if (!cmd.checksum_ok) line += " checksum wrong";
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  devsim::AnalyzerSim sim;
  std::vector<int16_t> sweep;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--interval") == 0 && i + 1 < argc) {
      sim.set_poll_interval_ms(std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--model") == 0 && i + 1 < argc) {
      const int model = std::atoi(argv[++i]);
      if (model != 6500 && model != 7000 && model != 8000) {
        std::fprintf(stderr, "analyzer-sim: model must be 6500, 7000 or 8000\n");
        return 2;
      }
      sim.set_model(model);
    } else if (std::strcmp(argv[i], "--sweep") == 0 && i + 1 < argc) {
      if (!ReadSweep(argv[++i], &sweep)) return 2;
      sim.queue_sweep(sweep);
    } else {
      std::fprintf(stderr, "usage: %s [--interval ms] [--model 6500|7000|8000] [--sweep file]\n",
                   argv[0]);
      return 2;
    }
  }
  sim.set_command_hook(PrintCommand);
  return devsim::serve_until_signalled(sim, "analyzer-sim");
}
