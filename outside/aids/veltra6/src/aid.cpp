/*
 * Models the Veltra6 amplifier. The constructor builds default parameter, configuration, identity
 * and manufacturer-data images, seals each checksum and copies the images to their stored copies.
 * exchange decodes one frame, reads or writes those images and logs each frame it accepts. Frames
 * are arrays with one bit per byte, least significant bit first, handled by read_bits and
 * write_bits. Lock commands copy RAM to stored, and command 13 or power_cycle copies stored back
 * to RAM.
 */
#include "aid.h"

#include <cstring>

namespace v6aid {

namespace {

constexpr uint32_t kFrameBits = 176;
// Seven-bit platform marker that command frames carry in bits 9-15.
constexpr uint32_t kMarker = 91;

// The seed acc lets one sum run on across separate arrays, with 16-bit wraparound.
uint16_t sum_words(const uint16_t *w, int n, uint16_t acc = 0) {
  for (int i = 0; i < n; ++i) acc = static_cast<uint16_t>(acc + w[i]);
  return acc;
}

// The sum at page 10 word 2 covers the 102 words before it: pages 0-9 plus page 10 words 0 and 1.
// Words 3-9 of page 10 lie outside it.
void seal_params(uint16_t (&p)[11][10]) {
  p[10][2] = 0;
  p[10][2] = sum_words(&p[10][0], 2, sum_words(&p[0][0], 100));
}
// Word 4 is the sum of words 0-3; words 5-9 are not covered.
void seal_config(uint16_t (&c)[10]) { c[4] = sum_words(c, 4); }
// Word 99 is the sum of words 0-98, including the pass code at word 98.
void seal_mda(uint16_t (&m)[10][10]) { m[9][9] = sum_words(&m[0][0], 99); }

}  // namespace

// Only the low bit of each element counts, so elements 1,0,1 read as 5.
uint32_t read_bits(const uint8_t *bits, int first, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(bits[first + i] & 1u) << i;
  return v;
}

void write_bits(uint8_t *bits, int first, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) bits[first + i] = static_cast<uint8_t>((value >> i) & 1u);
}

Aid::Aid() {
  // Programs as a fresh amplifier holds them: equaliser steps 18, matrix gain 15, preamps 4,
  // ratios 1, thresholds 0, MPO 1, time constants 7, feedback canceller on.
  for (int prog = 0; prog < 5; ++prog) {
    // Program prog uses pages 2prog and 2prog+1, so the five programs fill pages 0-9 and page 10
    // keeps the sum.
    uint16_t *e = params[2 * prog];
    e[0] = static_cast<uint16_t>((4 << 4) | (4 << 7) | (3 << 10) | (5 << 13));
    e[1] = 0x8000;
    for (int w = 3; w <= 6; ++w) e[w] = static_cast<uint16_t>(18 | (18 << 5) | (18 << 10));
    uint16_t *o = params[2 * prog + 1];
    o[3] = 0x7777;
    o[4] = 0x0077;
    o[8] = static_cast<uint16_t>((1 << 6) | (1 << 10));
    o[9] = 0x1111;
  }
  seal_params(params);

  // Configuration: four programs, switch mode 1, digital VC with 4 steps of size 1 starting
  // at 10, tones 1/1, microphone calibration 16, VC on, low-battery warning on.
  config[0] = static_cast<uint16_t>(1 | (1 << 2) | (3 << 4) | (1 << 7) | (1 << 10) | (1 << 13));
  config[1] = static_cast<uint16_t>(3 | (2 << 2) | (16 << 5) | (1 << 10) | (1 << 12) | (1 << 14));
  config[2] = static_cast<uint16_t>((1 << 4) | (4 << 5) | (2 << 8));
  config[3] = static_cast<uint16_t>(10 << 2);
  seal_config(config);

  // Identity: platform 20, version 2.1, manufacturer 0x0A5, layout 1, model 601.
  uint8_t frame0[kFrameBits] = {}, frame1[kFrameBits] = {};
  // Fields go in at their frame bit positions and are read back below as 16-bit words from bit 16.
  // Version bytes 1 and 2 become word 1, 0x0201. Manufacturer 0x0A5 plus layout 1 in bits 60-63
  // become word 2, 0x10A5.
  write_bits(frame0, 16, 15, 20);
  write_bits(frame0, 32, 8, 1);
  write_bits(frame0, 40, 8, 2);
  write_bits(frame0, 48, 12, 0x0A5);
  write_bits(frame0, 60, 4, 1);
  write_bits(frame0, 64, 16, 601);
  for (int r = 0; r < 6; ++r) write_bits(frame0, 80 + 16 * r, 16, static_cast<uint32_t>(0x100 + r + 1));
  for (int r = 0; r < 4; ++r) write_bits(frame1, 16 + 16 * r, 16, static_cast<uint32_t>(0x100 + r + 7));
  for (int k = 0; k < 10; ++k) {
    identity[0][k] = static_cast<uint16_t>(read_bits(frame0, 16 * (k + 1), 16));
    identity[1][k] = static_cast<uint16_t>(read_bits(frame1, 16 * (k + 1), 16));
  }
  // The last word of page 1 is the 16-bit sum of the 19 words before it.
  identity[1][9] = sum_words(identity[1], 9, sum_words(identity[0], 10));

  // Manufacturer data area matching the identity; pass code 0.
  mda[0][0] = 20;
  // Words 0-3 equal identity page 0 words 0-3 (20, 0x0201, 0x10A5, 601); the rest of the area
  // stays 0.
  mda[0][1] = static_cast<uint16_t>(1 | (2 << 8));
  mda[0][2] = static_cast<uint16_t>(0x0A5 | (1 << 12));
  mda[0][3] = 601;
  seal_mda(mda);

  // Copied after sealing so the stored images carry the sums.
  std::memcpy(stored_params, params, sizeof params);
  std::memcpy(stored_config, config, sizeof config);
  std::memcpy(stored_mda, mda, sizeof mda);
}

// Each image is sealed over its own words, since RAM and stored may differ.
void Aid::set_pass_code(uint16_t code) {
  mda[9][8] = code;
  seal_mda(mda);
  stored_mda[9][8] = code;
  seal_mda(stored_mda);
}

// Unlike command 13, this also clears the program, mute and validation mode. vc_position, beeps,
// tone and log are kept.
void Aid::power_cycle() {
  std::memcpy(params, stored_params, sizeof params);
  std::memcpy(config, stored_config, sizeof config);
  std::memcpy(mda, stored_mda, sizeof mda);
  active_program = -1;
  muted = 0;
  validation_mode = 0;
}

// Returns a pointer into the image, or nullptr for an unknown section or a page outside it. The
// configuration has only page 0.
uint16_t *Aid::page_of(int section, bool stored, int page) {
  switch (section) {
    case 0:
      if (page < 0 || page > 10) return nullptr;
      return stored ? stored_params[page] : params[page];
    case 1:
      if (page != 0) return nullptr;
      return stored ? stored_config : config;
    case 2:
      if (page < 0 || page > 9) return nullptr;
      return stored ? stored_mda[page] : mda[page];
    default:
      return nullptr;
  }
}

// Zeroes nbits, writes the fixed eight-bit head and puts marker 91 in bits 8-14. Returns nbits.
uint32_t Aid::reply_head(uint8_t *reply, uint32_t nbits) const {
  std::memset(reply, 0, nbits);
  static const uint8_t kHead[8] = {1, 1, 0, 1, 0, 0, 0, 1};
  std::memcpy(reply, kHead, sizeof kHead);
  write_bits(reply, 8, 7, kMarker);
  return nbits;
}

uint32_t Aid::exchange(const uint8_t *frame, uint32_t nbits, uint8_t *reply, uint32_t cap) {
  // No reply when the buffer is shorter than the frame, since every reply has the frame's length.
  if (cap < nbits) return 0;
  // The status query: an all-zero frame of any driver's length (16 bits over some boxes,
  // 80 from the generic detection, 176 from this platform's driver).
  bool all_zero = true;
  for (uint32_t i = 0; i < nbits && all_zero; ++i) all_zero = frame[i] == 0;
  if (all_zero && (nbits == 16 || nbits == 80 || nbits == kFrameBits)) {
    // Logged as command 32, outside the 0-31 range that a five-bit command field can carry.
    log.push_back({32, 0});
    return reply_head(reply, nbits);
  }
  const int command = static_cast<int>(read_bits(frame, 0, 5));
  const int page = static_cast<int>(read_bits(frame, 5, 4));
  // Frames of other platforms or of other lengths are not for this amplifier.
  if (read_bits(frame, 9, 7) != kMarker) return 0;
  // Only 176-bit frames, or a 16-bit mute (command 31), go on; an 80-bit read gets no reply.
  if (!(nbits == kFrameBits || (nbits == 16 && command == 31))) return 0;

  auto payload = [&](int k) { return static_cast<uint16_t>(read_bits(frame, 16 * (k + 1), 16)); };
  auto put_words = [&](const uint16_t *w) {
    for (int k = 0; k < 10; ++k) write_bits(reply, 16 * (k + 1), 16, w[k]);
  };
  auto take_words = [&](uint16_t *w) {
    for (int k = 0; k < 10; ++k) w[k] = payload(k);
  };
  // Must follow reply_head, which zeroes the payload.
  auto ack_word = [&] { write_bits(reply, 16, 16, 0x7FFF); };

  switch (command) {
    case 0:
      // The page field runs 0-15, but parameter pages stop at 10.
      if (page > 10) return 0;
      reply_head(reply, nbits);
      put_words(params[page]);
      break;
    case 1:
      reply_head(reply, nbits);
      put_words(config);
      break;
    case 2:
      if (page > 9) return 0;
      reply_head(reply, nbits);
      put_words(mda[page]);
      break;
    case 3:
      if (page > 10) return 0;
      // Words are stored as sent; the sum on page 10 is not recomputed.
      take_words(params[page]);
      reply_head(reply, nbits);
      break;
    case 4:
      if (page > 1) return 0;
      reply_head(reply, nbits);
      put_words(identity[page]);
      break;
    case 5:
      // The page field is not checked for the single configuration page.
      take_words(config);
      reply_head(reply, nbits);
      break;
    case 6:
      if (page > 9) return 0;
      take_words(mda[page]);
      reply_head(reply, nbits);
      break;
    case 7:
      std::memcpy(stored_params, params, sizeof params);
      reply_head(reply, nbits);
      ack_word();
      break;
    case 8:
      std::memcpy(stored_config, config, sizeof config);
      reply_head(reply, nbits);
      ack_word();
      break;
    case 9:
      std::memcpy(stored_mda, mda, sizeof mda);
      reply_head(reply, nbits);
      ack_word();
      break;
    case 10: {
      // Bits 16-19 carry program plus one: 1 selects program 0, and 0 or 6-15 get no reply. Audio
      // on also clears mute.
      const int program = static_cast<int>(read_bits(frame, 16, 4)) - 1;
      if (program < 0 || program > 4) return 0;
      active_program = program;
      muted = 0;
      reply_head(reply, nbits);
      ack_word();
      break;
    }
    case 11:
      vc_position = static_cast<int>(read_bits(frame, 16, 8));
      reply_head(reply, nbits);
      break;
    case 12:
      beeps = static_cast<int>(read_bits(frame, 16, 8));
      reply_head(reply, nbits);
      break;
    case 13:
      // Restores RAM only; the program, mute and validation mode are kept.
      std::memcpy(params, stored_params, sizeof params);
      std::memcpy(config, stored_config, sizeof config);
      std::memcpy(mda, stored_mda, sizeof mda);
      reply_head(reply, nbits);
      break;
    case 14:
      // Only bit 0 of the page field counts.
      validation_mode = page & 1;
      reply_head(reply, nbits);
      break;
    case 15:
      for (int k = 0; k < 3; ++k) tone[k] = payload(k);
      reply_head(reply, nbits);
      break;
    case 31:
      muted = 1;
      reply_head(reply, nbits);
      break;
    default:
      return 0;
  }
  // Rejected frames have already returned, so only accepted frames are logged.
  log.push_back({command, page});
  return nbits;
}

}  // namespace v6aid
