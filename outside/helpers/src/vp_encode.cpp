// vp_encode: turns a wave file into an encoded voice prompt (".d", see voice_prompt.h).
//
//   vp_encode <wave file> <output .d file>
//
// The wave file must be PCM, 8 or 16 bits, mono or stereo (mixed to mono), sampled at
// 8000 Hz. A relative output name is taken from the current folder. Exit code 0 on success.
// On failure nothing is written to the output, the exit code is non-zero (1 bad input or
// output, 2 wrong command line) and "vp-encoder-error.log" in the program's own folder says
// on its first line what went wrong (also written to standard error).
#include "file_io.h"
#include "voice_prompt.h"
#include "wave_file.h"

#include <cstdio>
#include <string>

namespace {

int Fail(int code, const std::string& message) {
  std::fprintf(stderr, "vp_encode: %s\n", message.c_str());
  const std::string folder = helpers::ProgramFolder();
  if (!folder.empty()) {
    std::string ignored;
    helpers::WriteFileAtomically(folder + "/vp-encoder-error.log", message + "\r\n", ignored);
  }
  return code;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail(2, "usage: vp_encode <wave file> <output .d file>");
  const std::string input = argv[1];
  const std::string output = argv[2];
  if (output.empty()) return Fail(2, "no output file named");

  helpers::WaveSound sound;
  std::string error;
  if (!helpers::ReadWave(input, sound, error)) return Fail(1, BaseName(input) + ": " + error);
  if (!helpers::WriteFileAtomically(output, helpers::EncodeVoicePrompt(sound.samples), error))
    return Fail(1, error);
  return 0;
}
