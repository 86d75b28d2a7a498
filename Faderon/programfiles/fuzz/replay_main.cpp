// Runs the reader fuzz target without libFuzzer: every corpus file with every reader, then a
// bounded number of seeded random mutations of them. Usage:
//   programfiles_fuzz_replay [--iterations=N] [--seconds=S] [--seed=N] <file or folder>...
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Run(uint8_t reader, uint8_t options, const std::string& body) {
  std::string input;
  input.reserve(body.size() + 2);
  input += static_cast<char>(reader);
  input += static_cast<char>(options);
  input += body;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::string Mutate(std::string s, std::mt19937& rng) {
  static const char kAlphabet[] = "\"=, \r\n-+.eE0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZabcxyz";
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
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  long iterations = 2000;
  double seconds = 20;
  unsigned seed = 1;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--iterations=", 0) == 0) {
      iterations = std::stol(arg.substr(13));
    } else if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::stod(arg.substr(10));
    } else if (arg.rfind("--seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::stoul(arg.substr(7)));
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pgm") {
          corpus.push_back(ReadAll(entry.path()));
        }
      }
    } else {
      corpus.push_back(ReadAll(arg));
    }
  }
  if (corpus.empty()) corpus.push_back("");
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& file : corpus) {
    for (int reader = 0; reader < 14; ++reader) Run(static_cast<uint8_t>(reader), 0, file);
  }
  std::mt19937 rng(seed);
  long done = 0;
  for (; done < iterations; ++done) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) {
      break;
    }
    const std::string& base = corpus[rng() % corpus.size()];
    Run(static_cast<uint8_t>(rng() % 14), static_cast<uint8_t>(rng() & 0x0F), Mutate(base, rng));
  }
  std::printf("%zu corpus files, %ld mutated inputs, no finding\n", corpus.size(), done);
  return 0;
}
