/*
 * Converts 16-bit samples to and from mu-law bytes, and lays them out as, or reads them back from,
 * the ".d" text of one hexadecimal byte per line.
 */
#include "voice_prompt.h"

namespace helpers {
namespace {

constexpr int kBias = 0x84;
constexpr int kClip = 32635;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

uint8_t MuLawEncode(int16_t sample) {
  int s = sample;
  const int sign = s < 0 ? 0x80 : 0;
  if (s < 0) s = -s;
  if (s > kClip) s = kClip;
  s += kBias;
  // The exponent is the position of the highest set bit, from 14 down to 7, less 7, and the
  // mantissa is the next four bits. E.g. 1000 plus the bias is 1132; its highest bit is 10, giving
  // exponent 3 and mantissa (1132 >> 6) & 15 = 1, so the code is ~0x31 = 0xCE.
  int exponent = 7;
  for (int mask = 0x4000; exponent > 0 && !(s & mask); mask >>= 1) --exponent;
  const int mantissa = (s >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

int16_t MuLawDecode(uint8_t code) {
  const int c = static_cast<uint8_t>(~code);
  const int exponent = (c >> 4) & 0x07;
  const int mantissa = c & 0x0F;
  // 0xCE gives ((1 << 3) + 132) << 3 = 1120, and less the bias that is 988.
  const int magnitude = ((mantissa << 3) + kBias) << exponent;
  return static_cast<int16_t>((c & 0x80) ? kBias - magnitude : magnitude - kBias);
}

std::string EncodeVoicePrompt(const std::vector<int16_t>& samples) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(samples.size() * 4);
  for (int16_t s : samples) {
    const uint8_t b = MuLawEncode(s);
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
    text += "\r\n";
  }
  return text;
}

bool DecodeVoicePrompt(const std::string& text, std::vector<int16_t>& samples, std::string& error) {
  samples.clear();
  size_t at = 0;
  size_t line = 0;
  while (at < text.size()) {
    ++line;
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    // One trailing CR is dropped, and a final line end starts no empty line, so "FF\r\n" is one
    // sample; an empty line anywhere else is refused.
    if (stop > at && text[stop - 1] == '\r') --stop;
    const int hi = stop - at == 2 ? HexDigit(text[at]) : -1;
    const int lo = stop - at == 2 ? HexDigit(text[at + 1]) : -1;
    if (hi < 0 || lo < 0) {
      error = "line " + std::to_string(line) + " is not one byte in two hexadecimal digits";
      return false;
    }
    samples.push_back(MuLawDecode(static_cast<uint8_t>(hi << 4 | lo)));
    at = end + 1;
  }
  if (samples.empty()) {
    error = "the file holds no encoded sound";
    return false;
  }
  return true;
}

}  // namespace helpers
