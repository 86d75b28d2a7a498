// Wave files (RIFF/WAVE with PCM samples): reading one into mono 16-bit samples, writing one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helpers {

struct WaveSound {
  uint32_t rate = 0;              // samples per second
  std::vector<int16_t> samples;   // mono, 16-bit
};

// Reads a PCM wave file of 8 or 16 bits, mono or stereo (stereo is mixed to mono).
// On failure returns false and says why in `error` (one line, for the user).
bool ReadWave(const std::string& path, WaveSound& sound, std::string& error);

// Writes a 16-bit mono PCM wave file: first to a temporary name beside it, then renamed over
// `path`, so a failed write leaves no partial file. On failure returns false with `error`.
bool WriteWave(const std::string& path, const WaveSound& sound, std::string& error);

// Files larger than this are refused (a voice prompt is seconds long).
inline constexpr uint64_t kMaxWaveBytes = 64ull << 20;

}  // namespace helpers
