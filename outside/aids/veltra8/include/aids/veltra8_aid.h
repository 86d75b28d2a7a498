// A Veltra8 amplifier emulated in software: answers the 80-bit three-wire frames (and the
// 16-bit status and mute frames of NOAHlink) as the aid does, keeps RAM and a stored
// image of 19 pages x 4 words, its identity pages and its data log, and records the tones
// and prompts it is asked to play. It packs and checks bits with its own code.
#pragma once
#include <cstdint>
#include <vector>

#include "vbus/vbus.h"

namespace aids {

class Veltra8Aid {
 public:
  static constexpr int kWords = 76;   // pages 0..18
  static constexpr int kLogWords = 504;

  struct Tone {
    int command;  // 13 tone, 9 prompt
    uint16_t a, b, c;
  };

  Veltra8Aid();

  // One frame in, one reply out (bit arrays, one byte per bit); returns the reply length.
  uint32_t exchange(const uint8_t* frame, uint32_t nbits, uint8_t* reply, uint32_t cap);

  // Identity and status page.
  void set_version(int major, int minor) { major_ = major; minor_ = minor; }
  void set_language(int language) { language_ = language; }
  void set_manufacturer(int manf_id) { manf_id_ = manf_id; }
  void set_manf_reserve(int n, uint16_t v) { manf_reserve_[n - 1] = v; }
  void set_identity_reserved1(uint16_t v) { identity_reserved1_ = v; }
  // Sends a wrong identity checksum from now on.
  void corrupt_identity_checksum(bool on) { bad_identity_sum_ = on; }

  // Images: RAM (what reads return and loads change) and the stored image (lock).
  uint16_t ram(int word) const { return ram_[word]; }
  void set_ram(int word, uint16_t v) { ram_[word] = v; }
  uint16_t stored(int word) const { return stored_[word]; }
  // Recomputes word 71 of RAM as the sum of words 0..70.
  void fix_checksum();
  int active_program() const { return ram_[72]; }

  // Data log: DateCode, Clock, EventNum, EventPtr, 500 events (24 bits each).
  void set_log_word(int d, uint32_t v) { log_[d] = v & 0xFFFFFF; }
  uint32_t log_word(int d) const { return log_[d]; }
  // The check word sent as word 100 of transfer 4: the sum unless overridden.
  void set_log_check_override(bool on, uint32_t value) { log_override_ = on; log_check_value_ = value; }
  uint32_t log_check() const;

  // What the aid was asked to do.
  const std::vector<Tone>& tones() const { return tones_; }
  int validation_mode() const { return validation_mode_; }
  int locks() const { return locks_; }
  int eeprom_recalls() const { return eeprom_recalls_; }
  int mutes() const { return mutes_; }
  int log_resets() const { return log_resets_; }
  // Pages written by load commands, in order.
  const std::vector<int>& loaded_pages() const { return loaded_pages_; }
  void clear_loaded_pages() { loaded_pages_.clear(); }

 private:
  uint32_t reply_head(uint8_t* r, uint32_t n) const;
  uint16_t identity_word(int page, int k) const;
  uint16_t version_word() const;
  uint32_t data_log(const uint8_t* frame, uint8_t* reply, uint32_t cap);

  uint16_t ram_[kWords] = {};
  uint16_t stored_[kWords] = {};
  int major_ = 1, minor_ = 2, language_ = 1, manf_id_ = 0x21;
  uint16_t manf_reserve_[10] = {};
  uint16_t identity_reserved1_ = 0;
  bool bad_identity_sum_ = false;
  uint32_t log_[kLogWords] = {};
  bool log_override_ = false;
  uint32_t log_check_value_ = 0;
  std::vector<Tone> tones_;
  std::vector<int> loaded_pages_;
  int validation_mode_ = 0;
  int locks_ = 0, eeprom_recalls_ = 0, mutes_ = 0, log_resets_ = 0;
};

// The bus operations of a Veltra8Aid object.
extern const VbusAidOps kVeltra8AidOps;

// Attaches a new Veltra8 aid to a side of the virtual bus; the bus owns it. Returns it.
Veltra8Aid* attach_veltra8(int side);

}  // namespace aids
