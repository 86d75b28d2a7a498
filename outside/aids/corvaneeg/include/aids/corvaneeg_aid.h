// A CorvaneEG amplifier emulated in software. It answers the 80-bit three-wire frames and the
// 16-bit status and mute frames as the aid does: a RAM image of 16 pages of 4 words with a
// consistent checksum (word 63: the sum of words 0..62, word 62 the volume-control position),
// the stored image (lock, EEPROM recall), the 16-word manufacturer data area and its stored
// copy, audio on for ten programs, test tones, and a log. It packs and checks bits with its
// own code.
//
// The data area is answered in the identity layout (word 0 platform id, 1 version, 2
// reserved1, 3 reserved2, 4 MANF_ID, 5..14 the reserve words, 15 their checksum) and taken in
// the load layout, which begins with reserved1: load word n becomes identity word n + 2 for
// n = 0..12, once the four pages came and their checksum (word 15, the sum of words 0..14)
// holds; the aid then recomputes its identity checksum. The platform id and version are the
// aid's own and never loaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vbus/vbus.h"

namespace aids {

class CorvaneEGAid {
 public:
  static constexpr int kWords = 64;
  static constexpr uint8_t kMarker = 82;

  CorvaneEGAid();

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  uint16_t ram(int word) const { return ram_[word]; }
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  void fix_checksum();  // word 63 consistent with words 0..62 again
  uint16_t stored(int word) const { return stored_[word]; }

  // The data area in the identity layout; identity(15) is the checksum the aid answers.
  uint16_t identity(int word) const { return word == 15 ? identity_checksum() : mda_[word]; }
  void set_identity(int word, uint16_t v) { mda_[word] = v; }
  uint16_t stored_identity(int word) const { return stored_mda_[word]; }
  uint16_t identity_checksum() const;
  void corrupt_identity_checksum(bool on) { bad_identity_sum_ = on; }
  // Replies to data-carrying frames with another family's marker.
  void set_reply_marker(uint8_t marker) { reply_marker_ = marker; }

  int audio_program() const { return audio_program_; }
  int locks() const { return locks_; }
  int mda_locks() const { return mda_locks_; }
  int tones() const { return tones_; }
  // One line per frame answered ("read 3", "load 15", "mda load 2", "lock", "mda lock",
  // "status request", ...).
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() { log_.clear(); }

 private:
  uint32_t head(uint8_t* r, uint32_t n, uint8_t marker) const;
  uint32_t ack(uint8_t* r) const;

  uint16_t ram_[kWords] = {};
  uint16_t stored_[kWords] = {};
  uint16_t mda_[16] = {};
  uint16_t stored_mda_[16] = {};
  uint16_t loading_[16] = {};
  unsigned loaded_mask_ = 0;
  bool bad_identity_sum_ = false;
  uint8_t reply_marker_ = kMarker;
  int audio_program_ = 0;
  int locks_ = 0, mda_locks_ = 0, tones_ = 0;
  std::vector<std::string> log_;
};

extern const VbusAidOps kCorvaneEGAidOps;

// Attaches a new aid to a side of the virtual bus; the bus owns it.
CorvaneEGAid* attach_corvaneeg(int side);
// Registers the bus type "corvaneeg".
int register_corvaneeg_type();

}  // namespace aids
