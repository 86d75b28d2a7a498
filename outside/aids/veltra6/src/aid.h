// The Veltra6 amplifier model behind the virtual aid.
#pragma once
#include <cstdint>
#include <vector>

namespace v6aid {

class Aid {
 public:
  Aid();

  // One frame in (bit array), the reply out; returns the reply's bit count (0: no reply).
  uint32_t exchange(const uint8_t *frame, uint32_t nbits, uint8_t *reply, uint32_t cap);

  // Images: [section][page][word]; section 0 parameters, 1 configuration, 2 MDA.
  uint16_t params[11][10]{}, config[10]{}, mda[10][10]{};
  uint16_t stored_params[11][10]{}, stored_config[10]{}, stored_mda[10][10]{};
  uint16_t identity[2][10]{};  // payload words 1-10 of the two identity replies

  int active_program = -1;
  int vc_position = -1;
  int muted = 0;
  int validation_mode = 0;
  int beeps = 0;
  int tone[3] = {-1, -1, -1};
  struct LogEntry {
    int command;
    int page;
  };
  std::vector<LogEntry> log;

  void set_pass_code(uint16_t code);
  void power_cycle();
  uint16_t *page_of(int section, bool stored, int page);

 private:
  uint32_t reply_head(uint8_t *reply, uint32_t nbits) const;
};

// Bit helpers of the aid: value over `width` elements from `first`, least significant first.
uint32_t read_bits(const uint8_t *bits, int first, int width);
void write_bits(uint8_t *bits, int first, int width, uint32_t value);

}  // namespace v6aid
