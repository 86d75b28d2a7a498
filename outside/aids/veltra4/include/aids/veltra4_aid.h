// A Veltra4 amplifier emulated in software: answers the 80-bit parameter and command frames,
// the 176-bit identity and manufacturer-data frames and the 16-bit status and mute frames
// (marker 92) as the aid does. It keeps RAM and stored copies of the parameter area (10 pages
// of 4 words, word 37 the sum of words 0..36; words 38-39 its own) and of the manufacturer
// data area (10 pages of 10 words, word 98 the pass code, word 99 the sum of words 0..98),
// answers its two-page identity header (the area's first words) with its sum, records the
// active program, the volume-control position, tones and mutes, and logs what it was asked.
// It packs and checks bits with its own code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vbus/vbus.h"

namespace aids {

class Veltra4Aid {
 public:
  static constexpr int kParamWords = 40;
  static constexpr int kMdaWords = 100;

  Veltra4Aid();

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  uint16_t ram(int word) const { return ram_[word]; }
  uint16_t stored(int word) const { return stored_[word]; }
  // Sets a RAM word; fix_checksums() makes words 37 and 99 consistent again.
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  uint16_t mda_ram(int word) const { return mda_[word]; }
  uint16_t mda_stored(int word) const { return mda_stored_[word]; }
  void set_mda_ram(int word, uint16_t v) { mda_[word] = v; }
  void fix_checksums();
  // The pass code (0 when fresh) in RAM and stored copies, checksums kept.
  void set_pass_code(uint16_t code);
  uint16_t pass_code() const { return mda_[98]; }
  // The identity sum sent is wrong by one while corrupted.
  void corrupt_header_checksum(bool on) { bad_header_sum_ = on; }
  // A read of this area page answers without the acknowledgement head (-1: none).
  void refuse_mda_page(int page) { refused_mda_page_ = page; }

  int audio_program() const { return audio_program_; }
  int vc_position() const { return vc_position_; }
  const std::vector<int>& tones() const { return tones_; }
  int mutes() const { return mutes_; }
  int locks() const { return locks_; }
  int mda_locks() const { return mda_locks_; }
  // Parameter pages written by load commands, in order.
  const std::vector<int>& loaded_pages() const { return loaded_pages_; }
  int mda_pages_loaded() const { return mda_pages_loaded_; }
  // One line per frame answered ("read 3", "load mda 9", "lock", "status", ...).
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() {
    log_.clear();
    loaded_pages_.clear();
    mda_pages_loaded_ = 0;
  }

 private:
  uint32_t ack(uint8_t* r, uint32_t n, bool written) const;
  uint32_t answer(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);
  uint16_t identity_word(int page, int k) const;

  uint16_t ram_[kParamWords] = {};
  uint16_t stored_[kParamWords] = {};
  uint16_t mda_[kMdaWords] = {};
  uint16_t mda_stored_[kMdaWords] = {};
  bool bad_header_sum_ = false;
  int refused_mda_page_ = -1;
  int audio_program_ = 0;
  int vc_position_ = 0;
  std::vector<int> tones_;
  int mutes_ = 0, locks_ = 0, mda_locks_ = 0;
  std::vector<int> loaded_pages_;
  int mda_pages_loaded_ = 0;
  std::vector<std::string> log_;
};

extern const VbusAidOps kVeltra4AidOps;

// Attaches a new Veltra4 aid to a side of the virtual bus; the bus owns it. Returns it.
Veltra4Aid* attach_veltra4(int side);

}  // namespace aids
