// vp_decode: turns an encoded voice prompt (".d", see voice_prompt.h) back into a wave file.
//
//   vp_decode <sample rate> <.d file> <output wave file>
//
// The output is 16-bit mono PCM at the given rate (1000 to 48000 Hz; the voice prompts are
// 8000 Hz). A relative output name is taken from the current folder. Exit code 0 on success;
// on failure nothing is written, the reason goes to standard error and the exit code is
// non-zero (1 bad input or output, 2 wrong command line).
#include "file_io.h"
#include "voice_prompt.h"
#include "wave_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vp_decode: %s\n", message.c_str());
  return code;
}

// A ".d" file takes four bytes per sample: as many samples as the largest wave file read.
constexpr unsigned long long kMaxPromptTextBytes = helpers::kMaxWaveBytes * 2;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail(2, "usage: vp_decode <sample rate> <.d file> <output wave file>");
  char* end = nullptr;
  const long rate = std::strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0' || rate < 1000 || rate > 48000)
    return Fail(2, std::string("sample rate must be 1000 to 48000 Hz, not ") + argv[1]);
  const std::string input = argv[2];
  const std::string output = argv[3];
  if (output.empty()) return Fail(2, "no output file named");

  std::string text, error;
  if (!helpers::ReadWholeFile(input, text, error, kMaxPromptTextBytes)) return Fail(1, error);
  helpers::WaveSound sound;
  sound.rate = static_cast<uint32_t>(rate);
  if (!helpers::DecodeVoicePrompt(text, sound.samples, error)) return Fail(1, input + ": " + error);
  if (!helpers::WriteWave(output, sound, error)) return Fail(1, error);
  return 0;
}
