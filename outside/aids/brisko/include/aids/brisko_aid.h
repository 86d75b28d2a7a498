// A Brisko amplifier emulated in software. It answers the 80-bit three-wire frames and the
// 16-bit status and mute frames as the aid does: a RAM image of 14 pages of 4 words (word 51
// the sum of words 0..50, page 13 read only with the volume-control position in word 53), the
// stored image (lock, EEPROM recall), the identity with its checksum, the volume-control start
// position and table, the validation mode, tones, acknowledgements and a log. It packs and
// checks bits with its own code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vbus/aid_bits.h"
#include "vbus/vbus.h"

namespace aids {

class BriskoAid {
 public:
  static constexpr int kWords = 56;  // pages 0..13
  static constexpr uint8_t kMarker = 88;

  struct Identity {
    uint16_t manf_id = 0x21;
    uint16_t major = 1, minor = 2;
    uint16_t platform_id = 7;
    uint16_t reserved1_high = 0x0A;  // reserved1 = platform id | high << 8
    uint16_t reserved2 = 0x0102, reserved3 = 0x0304;
    uint16_t manf_reserve[10] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    uint16_t reserved1() const { return static_cast<uint16_t>((platform_id & 0xFF) | reserved1_high << 8); }
  };
  struct Tone {
    uint16_t freq, level, duration;
  };

  BriskoAid();

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  Identity& identity() { return identity_; }
  uint16_t identity_checksum() const;  // the sum, or a wrong one when corrupted
  void corrupt_identity_checksum(bool on) { bad_identity_sum_ = on; }

  uint16_t ram(int word) const { return ram_[word]; }
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  void fix_checksum();  // word 51 consistent with words 0..50 again
  uint16_t stored(int word) const { return stored_[word]; }
  void set_vc_position(uint16_t v) { ram_[53] = v; }

  int16_t vc_start() const { return vc_start_; }
  void set_vc_start(int16_t v) { vc_start_ = v; }
  // The last table that arrived whole with its sum frame.
  const std::vector<int16_t>& vc_table() const { return vc_table_; }
  int validation_mode() const { return validation_mode_; }
  const std::vector<Tone>& tones() const { return tones_; }
  int beeps() const { return beeps_; }
  int audio_program() const { return audio_program_; }
  int locks() const { return locks_; }
  bool muted() const { return muted_; }
  const std::vector<int>& loaded_pages() const { return loaded_pages_; }
  void clear_loaded_pages() { loaded_pages_.clear(); }
  // One line per frame answered ("read 3", "load 12", "lock", "tone 2 5 100", ...).
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() { log_.clear(); }

 private:
  uint32_t head(uint8_t* r, uint32_t n) const;
  vbus_bits::IdentityWords identity_words() const;

  uint16_t ram_[kWords] = {};
  uint16_t stored_[kWords] = {};
  Identity identity_;
  bool bad_identity_sum_ = false;
  int16_t vc_start_ = 8;
  uint16_t pending_table_[32] = {};
  std::vector<int16_t> vc_table_;
  int validation_mode_ = 0;
  std::vector<Tone> tones_;
  int beeps_ = 0;
  int audio_program_ = 0;
  int locks_ = 0;
  bool muted_ = false;
  std::vector<int> loaded_pages_;
  std::vector<std::string> log_;
};

extern const VbusAidOps kBriskoAidOps;

// Attaches a new Brisko aid to a side of the virtual bus; the bus owns it.
BriskoAid* attach_brisko(int side);
// Registers the bus type "brisko".
int register_brisko_type();

}  // namespace aids
