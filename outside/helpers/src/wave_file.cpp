/*
 * Reads a RIFF/WAVE file into one mono 16-bit sample list, and writes such a list back as PCM with
 * a 44-byte header. ReadWave walks the chunks after the 12-byte header, keeps the fields of the
 * format chunk, skips chunks with other ids, and converts the first data chunk. WriteWave builds
 * the whole image in memory and leaves the writing to WriteFileAtomically. Multi-byte fields are
 * little-endian, read with U16/U32 and written with Put16/Put32.
 */
#include "wave_file.h"

#include "file_io.h"

#include <cstring>

namespace helpers {
namespace {

// Little-endian: the bytes 0x34 0x12 give 0x1234. The caller must make sure two bytes exist at
// `at`.
uint16_t U16(const std::string& d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
uint32_t U32(const std::string& d, size_t at) {
  return static_cast<uint32_t>(U16(d, at)) | static_cast<uint32_t>(U16(d, at + 2)) << 16;
}
void Put16(std::string& d, uint16_t v) {
  d.push_back(static_cast<char>(v & 0xFF));
  d.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& d, uint32_t v) {
  Put16(d, static_cast<uint16_t>(v & 0xFFFF));
  Put16(d, static_cast<uint16_t>(v >> 16));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool ReadWave(const std::string& path, WaveSound& sound, std::string& error) {
  std::string d;
  if (!ReadWholeFile(path, d, error, kMaxWaveBytes)) return false;
  if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0) {
    error = "not a wave file (no RIFF/WAVE header)";
    return false;
  }
  bool haveFormat = false;
  uint16_t channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  size_t at = 12;
  while (at + 8 <= d.size()) {
    const std::string id = d.substr(at, 4);
    const uint32_t size = U32(d, at + 4);
    const size_t body = at + 8;
    // This compares against the bytes left rather than adding body + size, which could wrap for a
    // huge size field.
    if (size > d.size() - body) {
      error = "the wave file is cut short (chunk \"" + id + "\" runs past its end)";
      return false;
    }
    if (id == "fmt ") {
      if (size < 16) {
        error = "the wave file's format chunk is too short";
        return false;
      }
      uint16_t format = U16(d, body);
      channels = U16(d, body + 2);
      rate = U32(d, body + 4);
      blockAlign = U16(d, body + 12);
      bits = U16(d, body + 14);
      // Extensible files carry the real format code in the first two bytes of the sub-format field
      // at offset 24. A shorter extensible chunk keeps 0xFFFE and is refused as not PCM.
      if (format == kFormatExtensible && size >= 40) format = U16(d, body + 24);  // sub-format
      if (format != kFormatPcm) {
        error = "the wave file is not PCM (format " + std::to_string(format) + "); save it as PCM";
        return false;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        error = "the wave file has no format chunk before its data";
        return false;
      }
      // The checks run in this order, so a mono 16-bit file at 44100 Hz is refused for its rate.
      if (channels != 1 && channels != 2) {
        error = "the wave file has " + std::to_string(channels) + " channels; use mono or stereo";
        return false;
      }
      if (bits != 8 && bits != 16) {
        error = "the wave file has " + std::to_string(bits) + "-bit samples; use 8 or 16 bits";
        return false;
      }
      if (rate != 8000) {
        error = "the wave file is sampled at " + std::to_string(rate) +
                " Hz; voice prompts need 8000 Hz";
        return false;
      }
      const unsigned bytesPerSample = bits / 8u;
      if (blockAlign != channels * bytesPerSample) {
        error = "the wave file's block size does not match its channels and sample size";
        return false;
      }
      // A trailing partial frame is dropped, and blockAlign is at least 1 here after the check
      // above.
      const size_t frames = size / blockAlign;
      if (frames == 0) {
        error = "the wave file holds no sound";
        return false;
      }
      sound.rate = rate;
      sound.samples.assign(frames, 0);
      for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (unsigned c = 0; c < channels; ++c) {
          const size_t p = body + f * blockAlign + c * bytesPerSample;
          // 8-bit samples are unsigned around 128 and are scaled by 256 (255 gives 32512, 0 gives
          // -32768); 16-bit samples are signed.
          sum += bits == 8 ? (static_cast<int>(static_cast<uint8_t>(d[p])) - 128) * 256
                           : static_cast<int>(static_cast<int16_t>(U16(d, p)));
        }
        // Stereo becomes the mean of both channels, truncated toward zero: 3 and -4 give 0.
        sound.samples[f] = static_cast<int16_t>(sum / static_cast<int>(channels));
      }
      return true;
    }
    // A missing pad byte at the end simply ends the loop.
    at = body + size + (size & 1u);  // chunks are padded to an even size
  }
  error = haveFormat ? "the wave file has no sound data" : "the wave file has no format chunk";
  return false;
}

bool WriteWave(const std::string& path, const WaveSound& sound, std::string& error) {
  const uint64_t dataBytes = static_cast<uint64_t>(sound.samples.size()) * 2u;
  // The RIFF size field holds 36 + dataBytes and must fit in 32 bits.
  if (dataBytes > 0xFFFFFFFFull - 36u) {
    error = "the sound is too long for a wave file";
    return false;
  }
  std::string d;
  d.reserve(44 + dataBytes);
  d += "RIFF";
  Put32(d, static_cast<uint32_t>(36 + dataBytes));
  d += "WAVEfmt ";
  Put32(d, 16);
  Put16(d, kFormatPcm);
  Put16(d, 1);                // mono
  Put32(d, sound.rate);
  // At 8000 Hz this is 16000. 4000 samples give 8000 data bytes and a RIFF size of 8036.
  Put32(d, sound.rate * 2u);  // bytes per second
  Put16(d, 2);                // block size
  Put16(d, 16);               // bits per sample
  d += "data";
  Put32(d, static_cast<uint32_t>(dataBytes));
  for (int16_t s : sound.samples) Put16(d, static_cast<uint16_t>(s));
  return WriteFileAtomically(path, d, error);
}

}  // namespace helpers
