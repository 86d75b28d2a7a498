// An amplifier of the Quorl line (QuorlNR, Quorl, QuorlDP8, Kelvade 150) emulated in software,
// one row of data per platform (its marker, status answer and platform id). It answers the
// 80-bit three-wire frames and the 16-bit status and mute frames as the aid does: a RAM image
// of 13 pages of 4 words with a consistent checksum (word 47: the sum of words 0..46), the
// stored image (lock, EEPROM recall), page 12 set by the test (positions), the identity with
// its checksum, audio on, test tones, a boot-loader state, and a log. It packs and checks
// bits with its own code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vbus/aid_bits.h"
#include "vbus/vbus.h"

namespace aids {

enum class QuorlLinePlatform { QuorlNR, Quorl, QuorlDP8, Kelvade };

class QuorlLineAid {
 public:
  static constexpr int kWords = 52;  // pages 0..12

  struct Identity {
    uint16_t manf_id = 0x21;
    uint16_t major = 2, minor = 1;
    uint16_t reserved1;  // the platform id
    uint16_t reserved2 = 0x0102, reserved3 = 0x0304;
    uint16_t manf_reserve[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  };

  explicit QuorlLineAid(QuorlLinePlatform platform);

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  uint8_t marker() const { return marker_; }
  Identity& identity() { return identity_; }
  uint16_t identity_checksum() const;  // the sum, or a wrong one when corrupted
  void corrupt_identity_checksum(bool on) { bad_identity_sum_ = on; }

  uint16_t ram(int word) const { return ram_[word]; }
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  void fix_checksum();  // word 47 consistent with words 0..46 again
  uint16_t stored(int word) const { return stored_[word]; }
  void set_stored(int word, uint16_t v) { stored_[word] = v; }
  void set_positions(uint8_t t1, uint8_t t2, uint8_t t3, uint8_t t4, uint8_t vc);

  // In its boot loader the aid answers only the status commands.
  void set_boot_state(bool on) { boot_state_ = on; }
  bool boot_state() const { return boot_state_; }
  int audio_program() const { return audio_program_; }
  int locks() const { return locks_; }
  int tones() const { return tones_; }
  const std::vector<int>& loaded_pages() const { return loaded_pages_; }
  void clear_loaded_pages() { loaded_pages_.clear(); }
  // One line per frame answered ("read 3", "load 11", "lock", "status request", ...).
  const std::vector<std::string>& log() const { return log_; }

 private:
  uint32_t head(uint8_t* r, uint32_t n) const;
  vbus_bits::IdentityWords identity_words() const;

  uint8_t marker_;
  uint16_t ram_[kWords] = {};
  uint16_t stored_[kWords] = {};
  Identity identity_;
  bool bad_identity_sum_ = false;
  bool boot_state_ = false;
  int audio_program_ = 0;
  int locks_ = 0, tones_ = 0;
  std::vector<int> loaded_pages_;
  std::vector<std::string> log_;
};

extern const VbusAidOps kQuorlLineAidOps;

// Attaches a new aid of the platform to a side of the virtual bus; the bus owns it.
QuorlLineAid* attach_quorl_line(int side, QuorlLinePlatform platform);
// Registers the bus types "quorlnr", "quorl", "quorldp8" and "kelvade".
int register_quorl_line_types();

}  // namespace aids
