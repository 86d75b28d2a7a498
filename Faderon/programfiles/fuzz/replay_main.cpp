// Runs the reader fuzz target without libFuzzer: every corpus input as it stands, then a bounded
// number of seeded random mutations of them. Usage:
//   programfiles_fuzz_replay [--iterations=N] [--seconds=S] [--seed=N] [--every-reader]
//                            <file or folder>...
//   programfiles_fuzz_replay --write-seeds=<folder> <fixtures folder>
// --every-reader fails when a reader read none of the corpus inputs in full. The last line
// counts, per reader, the inputs it was given and those it read in full.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "reader_fuzz.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Tally {
  long given[pgmfuzz::kReaderCount] = {};
  long read[pgmfuzz::kReaderCount] = {};
  void Run(const std::string& input) {
    const pgmfuzz::Outcome o =
        pgmfuzz::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    if (o.reader < 0) return;
    ++given[o.reader];
    if (o.read) ++read[o.reader];
  }
};

// Mutates the file after the two bytes that choose reader and options; now and then the
// options too.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char kAlphabet[] = "\"=, \r\n-+.eE0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz";
  if (s.size() < 2) return s;
  const std::string prefix = s.substr(0, 2);
  s.erase(0, 2);
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 7) {
      case 0:  // replace a byte
        if (!s.empty()) s[at % s.size()] = kAlphabet[rng() % (sizeof kAlphabet - 1)];
        break;
      case 1:  // insert bytes
        s.insert(at, std::string(1 + rng() % 4, kAlphabet[rng() % (sizeof kAlphabet - 1)]));
        break;
      case 2:  // delete a range
        if (!s.empty()) s.erase(at % s.size(), 1 + rng() % 40);
        break;
      case 3: {  // duplicate a range
        if (s.empty()) break;
        const size_t from = at % s.size();
        s.insert(from, s.substr(from, 1 + rng() % 200));
        break;
      }
      case 4:  // a random byte
        s.insert(at, 1, static_cast<char>(rng() & 0xFF));
        break;
      case 5:  // a big number
        s.insert(at, std::to_string(static_cast<int64_t>(rng()) * (rng() % 3 ? 1 : -1)));
        break;
      case 6:  // cut the file
        s.resize(at);
        break;
    }
  }
  std::string options = prefix;
  if (rng() % 8 == 0) options[1] = static_cast<char>(options[1] ^ (1 << (rng() % 5)));
  return options + s;
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 2000;
  double seconds = 20;
  unsigned seed = 1;
  bool every_reader = false;
  std::string seeds_folder;
  std::vector<std::string> corpus;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--iterations=", 0) == 0) {
      iterations = std::stol(arg.substr(13));
    } else if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::stod(arg.substr(10));
    } else if (arg.rfind("--seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
    } else if (arg == "--every-reader") {
      every_reader = true;
    } else if (arg.rfind("--write-seeds=", 0) == 0) {
      seeds_folder = arg.substr(14);
    } else if (std::filesystem::is_directory(arg)) {
      folders.push_back(arg);
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file()) corpus.push_back(ReadAll(entry.path()));
      }
    } else {
      corpus.push_back(ReadAll(arg));
    }
  }
  if (!seeds_folder.empty()) {
    if (folders.size() != 1 || !pgmfuzz::WriteSeeds(seeds_folder, folders[0])) {
      std::fprintf(stderr, "the seeds could not be written to %s\n", seeds_folder.c_str());
      return 1;
    }
    return 0;
  }
  if (corpus.empty()) corpus.push_back("");
  const auto start = std::chrono::steady_clock::now();
  Tally seeds;
  for (const std::string& input : corpus) seeds.Run(input);
  int unread = 0;
  for (int r = 0; r < pgmfuzz::kReaderCount; ++r) {
    if (seeds.read[r] == 0) {
      ++unread;
      std::printf("no corpus input is read in full by the %s reader\n", pgmfuzz::kReaderNames[r]);
    }
  }
  std::mt19937 rng(seed);
  Tally mutated;
  long done = 0;
  for (; done < iterations; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) {
      break;
    }
    mutated.Run(Mutate(corpus[rng() % corpus.size()], rng));
  }
  std::printf("%zu corpus inputs, %ld mutated inputs, no finding; per reader given/read in full:",
              corpus.size(), done);
  for (int r = 0; r < pgmfuzz::kReaderCount; ++r) {
    std::printf(" %s %ld/%ld", pgmfuzz::kReaderNames[r], seeds.given[r] + mutated.given[r],
                seeds.read[r] + mutated.read[r]);
  }
  std::printf("\n");
  return every_reader && unread > 0 ? 1 : 0;
}
