// The encoded voice-prompt file (".d") of vp_encode and vp_decode.
//
// Format: a text file with one line per encoded sample. Each line holds one byte as two
// upper-case hexadecimal digits and ends in CR LF; nothing else is in the file, so its line
// count is its size in bytes (what the voice-prompt dialog counts). A byte is the G.711
// mu-law code of one sample of the 8000 Hz mono sound. The file does not carry the sample
// rate: the decoder is told it. Decoding accepts LF or CR LF line ends and lower-case digits.
//
// Encoding then decoding gives the sound back within mu-law's quantisation step; a decoded
// sound encoded and decoded again comes back sample for sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace helpers {

uint8_t MuLawEncode(int16_t sample);
int16_t MuLawDecode(uint8_t code);

// The ".d" text of the samples.
std::string EncodeVoicePrompt(const std::vector<int16_t>& samples);
// Parses ".d" text; false with `error` (naming the line) when a line is not one byte.
bool DecodeVoicePrompt(const std::string& text, std::vector<int16_t>& samples, std::string& error);

}  // namespace helpers
