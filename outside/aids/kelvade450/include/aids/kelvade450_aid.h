// A Kelvade450 amplifier emulated in software: answers the 80-bit three-wire frames and the
// 16-bit status and mute frames (marker 87) as the aid does. It keeps a RAM image of 13 pages
// of 4 words with a consistent checksum (word 47: the sum of words 0..46) and a stored image
// (lock), owns page 12 (trimmer and volume-control positions, reserved2), answers its
// identity header with the header checksum, audio on, mute and the status command (with a
// boot state), and logs what it was asked. It packs and checks bits with its own code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vbus/vbus.h"

namespace aids {

class Kelvade450Aid {
 public:
  static constexpr int kWords = 52;  // pages 0..12

  struct Identity {
    uint16_t manf_id = 0x21;
    uint16_t major = 3, minor = 1;
    uint16_t reserved1 = 0x0608;  // its low byte is the platform id
    uint16_t reserved2 = 0x0102, reserved3 = 0x0304;
    uint16_t manf_reserve[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  };

  Kelvade450Aid();

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  Identity& identity() { return identity_; }
  // The header checksum the aid sends (the sum, or a wrong one when corrupted).
  uint16_t header_checksum() const;
  void corrupt_header_checksum(bool on) { bad_header_sum_ = on; }

  uint16_t ram(int word) const { return ram_[word]; }
  // Sets a RAM word; fix_checksum() makes word 47 consistent again.
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  void fix_checksum();
  uint16_t stored(int word) const { return stored_[word]; }
  // Page 12, owned by the aid.
  void set_positions(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4, uint8_t vc);
  void set_reserved2(uint16_t v) { ram_[51] = v; }

  void set_boot_state(bool on) { boot_state_ = on; }
  // From its n-th frame on (0: the next) the aid answers with another family's marker.
  void answer_as(uint8_t marker, int n) { foreign_marker_ = marker; foreign_from_ = frames_ + n; }
  int audio_program() const { return audio_program_; }
  int locks() const { return locks_; }
  int mutes() const { return mutes_; }
  // Pages written by load commands, in order.
  const std::vector<int>& loaded_pages() const { return loaded_pages_; }
  void clear_loaded_pages() { loaded_pages_.clear(); }
  // One line per frame answered ("read 3", "load 11", "lock", "status", ...).
  const std::vector<std::string>& log() const { return log_; }

 private:
  uint32_t head(uint8_t* r, uint32_t n) const;
  uint32_t answer(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);
  uint16_t identity_word(int frame, int k) const;

  uint16_t ram_[kWords] = {};
  uint16_t stored_[kWords] = {};
  Identity identity_;
  bool bad_header_sum_ = false;
  bool boot_state_ = false;
  uint8_t foreign_marker_ = 0;
  int foreign_from_ = -1;
  int frames_ = 0;
  int audio_program_ = 0;
  int locks_ = 0, mutes_ = 0;
  std::vector<int> loaded_pages_;
  std::vector<std::string> log_;
};

extern const VbusAidOps kKelvade450AidOps;

// Attaches a new Kelvade450 aid to a side of the virtual bus; the bus owns it. Returns it.
Kelvade450Aid* attach_kelvade450(int side);

}  // namespace aids
