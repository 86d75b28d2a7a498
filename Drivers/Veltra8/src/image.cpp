// The Veltra8 memory image: 19 pages of four 16-bit words per side. Pages 0-14 hold the
// five programs (three pages each) with the configuration switches in their spare bits,
// pages 15-17 the manufacturer words and the checksum, page 18 the aid's status.
#include <cstring>

#include "drivers_common/frame.h"
#include "v8.h"

namespace v8 {
namespace {

// Locates a configuration switch inside a 16-bit image word, given its position and width in bits.
struct Field {
  int16_t* value;
  int shift;
  int width;
};

uint16_t put(int v, int shift, int width) {
  // The value is masked to its width before shifting, so extra bits are dropped. For example,
  // put(9, 13, 3) keeps 9 & 7 = 1 and gives 0x2000.
  return static_cast<uint16_t>((static_cast<unsigned>(v) & ((1u << width) - 1u)) << shift);
}
int get(uint16_t w, int shift, int width) { return (w >> shift) & ((1 << width) - 1); }

// Configuration fields that lie in block word 11 (bits 5-15) of program p.
int config_e_fields(Veltra8_Config& c, int p, Field* out) {
  // Bits 0-4 of word 11 belong to TimeConstants, which is why these fields start at bit 5. Program
  // 4 has no switches there and carries MANF_ID in bits 8-15.
  switch (p) {
    case 0:
      out[0] = {&c.VC_Mode, 5, 2};
      out[1] = {&c.VC_Analog_Range, 7, 3};
      out[2] = {&c.Tone_Frequency, 10, 2};
      out[3] = {&c.Switch_Mode, 12, 2};
      out[4] = {&c.number_of_programs, 14, 2};
      return 5;
    case 1:
      out[0] = {&c.Mic_Cal, 5, 5};
      out[1] = {&c.POL, 10, 2};
      out[2] = {&c.POD, 12, 2};
      out[3] = {&c.AD_Sens, 14, 2};
      return 4;
    case 2:
      out[0] = {&c.Dir_Spacing, 5, 3};
      out[1] = {&c.Noise_Level, 8, 3};
      out[2] = {&c.VC_Digital_Startup, 11, 5};
      return 3;
    case 3:
      out[0] = {&c.PGM_Startup, 5, 2};
      out[1] = {&c.VC_Digital_Numsteps, 7, 3};
      out[2] = {&c.VC_Digital_Stepsize, 10, 3};
      out[3] = {&c.Tone_Level, 13, 3};
      return 4;
    default:
      out[0] = {&c.MANF_ID, 8, 8};
      return 1;
  }
}

// Switch bit (bit 15) of block word n (1..4: A..D) of program p, as (field, bit of field);
// field null: no configuration bit there.
struct SwitchBit {
  int16_t* field;
  int bit;
};
SwitchBit switch_bit(Veltra8_Config& c, int p, int n) {
  // The index is 4p + n - 1. For example, p = 2, n = 2 gives 9, bit 2 of VC_Prompt_Mode. Program 4
  // (index 16 and above) and program 1 word 3 (index 6) have no switch.
  switch (p * 4 + (n - 1)) {
    case 2: return {&c.ATC, 0};
    case 3: return {&c.VC_Enable, 0};
    case 4: return {&c.EnableHPmode, 0};
    case 5: return {&c.Cal_Input, 0};
    case 8: return {&c.AutoSave_Enable, 0};
    case 9: return {&c.VC_Prompt_Mode, 2};
    case 10: return {&c.VC_Prompt_Mode, 1};
    case 11: return {&c.VC_Prompt_Mode, 0};
    case 12: return {&c.Program_Prompt_Mode, 1};
    case 13: return {&c.Program_Prompt_Mode, 0};
    case 14: return {&c.Warning_Prompt_Mode, 1};
    case 15: return {&c.Warning_Prompt_Mode, 0};
    default: return {nullptr, 0};
  }
}

// Fields of block word n of program p, n = 1..10 and 0 excepted: (parameter, shift, width).
struct ParamField {
  int k;
  int shift;
  int width;
};
// Words 1-4 hold three 5-bit EQ gains each, leaving bit 15 for a switch. Words 5-6 hold ratios,
// 7-8 thresholds, 9-10 MPO and 11 the time constants. Word 0, and any other n, holds the input mux
// and preamp gains in bits 0-9.
int block_fields(int n, ParamField* out) {
  if (n >= 1 && n <= 4) {
    for (int i = 0; i < 3; ++i) out[i] = {P_BEQ1_gain + 3 * (n - 1) + i, 5 * i, 5};
    return 3;
  }
  if (n == 5 || n == 6) {
    for (int i = 0; i < 4; ++i) out[i] = {P_C1_Ratio + 4 * (n - 5) + i, 4 * i, 4};
    return 4;
  }
  if (n == 7) {
    for (int i = 0; i < 4; ++i) out[i] = {P_C1_TK + i, 3 * i, 3};
    out[4] = {P_Noise_Reduction, 12, 3};
    out[5] = {P_FBC_Enable, 15, 1};
    return 6;
  }
  if (n == 8) {
    for (int i = 0; i < 4; ++i) out[i] = {P_C1_TK + 4 + i, 3 * i, 3};
    return 4;
  }
  if (n == 9 || n == 10) {
    for (int i = 0; i < 4; ++i) out[i] = {P_C1_MPO + 4 * (n - 9) + i, 4 * i, 4};
    return 4;
  }
  if (n == 11) {
    out[0] = {P_TimeConstants, 0, 5};
    return 1;
  }
  out[0] = {P_input_mux, 0, 4};
  out[1] = {P_preamp_gain0, 4, 3};
  out[2] = {P_preamp_gain1, 7, 3};
  return 3;
}

uint16_t pack_program_word(Veltra8_Params& r, Veltra8_Config& c, int p, int n) {
  ParamField pf[6];
  const int count = block_fields(n, pf);
  uint16_t w = 0;
  for (int i = 0; i < count; ++i) w |= put(param(r, pf[i].k, p), pf[i].shift, pf[i].width);
  if (n == 0) {
    const int mg = param(r, P_matrix_gain, p);
    // The gain 0..47 is split so that 42 - 6*coarse + fine gives it back. For example, 18 gives
    // coarse (47-18)/6 = 4 and fine 18-42+24 = 0, and 42-24+0 = 18. 47 gives coarse 0, fine 5.
    const int coarse = (47 - mg) / 6;
    const int fine = mg - 42 + 6 * coarse;
    w |= put(fine, 10, 3) | put(coarse, 13, 3);
  } else if (n >= 1 && n <= 4) {
    if (p == 1 && n == 3) {
      // Bit 15 of program 1 word 3 is always set. Unpacking ignores it because switch_bit has
      // nothing at that index.
      w |= 0x8000;
    } else {
      SwitchBit sb = switch_bit(c, p, n);
      if (sb.field) w |= put(*sb.field >> sb.bit, 15, 1);
    }
  } else if (n == 11) {
    Field f[5];
    const int count_e = config_e_fields(c, p, f);
    for (int i = 0; i < count_e; ++i) w |= put(*f[i].value, f[i].shift, f[i].width);
  }
  return w;
}

void unpack_program_word(Veltra8_Params& r, Veltra8_Config& c, int p, int n, uint16_t w) {
  ParamField pf[6];
  const int count = block_fields(n, pf);
  for (int i = 0; i < count; ++i) param(r, pf[i].k, p) = static_cast<int16_t>(get(w, pf[i].shift, pf[i].width));
  if (n == 0) {
    param(r, P_matrix_gain, p) = static_cast<int16_t>(42 - 6 * get(w, 13, 3) + get(w, 10, 3));
  } else if (n >= 1 && n <= 4) {
    SwitchBit sb = switch_bit(c, p, n);
    if (!sb.field) return;
    const int bit = get(w, 15, 1);
    // A split field gets its highest bit first and the lower bits or-ed in by the words
    // (and pages) that follow.
    const bool first_of_split = (sb.field == &c.VC_Prompt_Mode && sb.bit == 2) ||
                                (sb.field == &c.Program_Prompt_Mode && sb.bit == 1) ||
                                (sb.field == &c.Warning_Prompt_Mode && sb.bit == 1);
    // Split fields depend on the words being unpacked in rising order, as unpack_read_pages does.
    // The highest bit resets the field, and later words add lower bits.
    if (sb.bit == 0 && sb.field != &c.VC_Prompt_Mode && sb.field != &c.Program_Prompt_Mode &&
        sb.field != &c.Warning_Prompt_Mode)
      *sb.field = static_cast<int16_t>(bit);
    else if (first_of_split)
      *sb.field = static_cast<int16_t>(bit << sb.bit);
    else
      *sb.field = static_cast<int16_t>(*sb.field | (bit << sb.bit));
  } else if (n == 11) {
    Field f[5];
    const int count_e = config_e_fields(c, p, f);
    for (int i = 0; i < count_e; ++i) *f[i].value = static_cast<int16_t>(get(w, f[i].shift, f[i].width));
  }
}

}  // namespace

void pack_load_pages(int16_t) {
  State& s = st();
  const int sd = side();
  uint16_t* img = s.image[sd];
  Veltra8_Params& r = s.params[sd];
  Veltra8_Config& c = s.config[sd];
  for (int p = 0; p < kPrograms; ++p)
    for (int n = 0; n < 12; ++n) img[12 * p + n] = pack_program_word(r, c, p, n);
  img[60] = static_cast<uint16_t>(c.reserved1);
  for (int n = 1; n <= 10; ++n) img[60 + n] = static_cast<uint16_t>(manf_reserve(c, n) & 0xFFFF);
  const uint16_t sum = image_checksum();
  // The checksum goes both into word 71 and into config.reserved2, where Get_config reports it.
  img[71] = sum;
  c.reserved2 = static_cast<int16_t>(sum);
}

void unpack_read_pages(int16_t page, int16_t) {
  if (page < 0 || page > 18) return;
  State& s = st();
  const int sd = side();
  uint16_t* img = s.image[sd];
  Veltra8_Params& r = s.params[sd];
  Veltra8_Config& c = s.config[sd];
  // The four words of the reply are stored first, so the whole page is in the image before any of
  // it is decoded.
  for (int k = 0; k < 4; ++k) img[4 * page + k] = dcommon::read_word(s.frame_bits, static_cast<uint16_t>(k));
  for (int k = 0; k < 4; ++k) {
    const int w = 4 * page + k;
    const uint16_t v = img[w];
    // Word w belongs to program w/12 as its word w%12. For example, page 7 covers words 28..31,
    // which are words 4..7 of program 2.
    if (w < 60) {
      unpack_program_word(r, c, w / 12, w % 12, v);
    } else if (w == 60) {
      c.reserved1 = static_cast<int16_t>(v);
    } else if (w <= 70) {
      manf_reserve(c, w - 60) = v;
    } else if (w == 71) {
      c.reserved2 = static_cast<int16_t>(v);
    } else if (w == 72) {
      // A program number out of the aid is kept within the five program slots.
      s.active_program[sd] = static_cast<int16_t>(v > 4 ? 4 : v);
    } else if (w == 73) {
      c.VC_pos = static_cast<int16_t>(v);
    } else if (w == 74) {
      c.PlatformID = static_cast<int16_t>(v);
    } else {
      // Word 75 holds the minor version in bits 0-7, the major in 8-11 and the voice-prompt
      // language in 12-15.
      c.AlgVer_Minor = static_cast<int16_t>(get(v, 0, 8));
      c.AlgVer_Major = static_cast<int16_t>(get(v, 8, 4));
      s.vp_language[sd] = static_cast<int16_t>(get(v, 12, 4));
    }
  }
}

void decode_detect_v8(int16_t q) {
  // q is the position of the identity page in the DETECT plan. Other values are ignored.
  if (q < 0 || q > 3) return;
  State& s = st();
  const int sd = side();
  Generic_Detect_data& d = s.detect[sd];
  uint16_t w[4];
  for (int k = 0; k < 4; ++k) w[k] = dcommon::read_word(s.frame_bits, static_cast<uint16_t>(k));
  switch (q) {
    case 0:
      d.MANF_ID = static_cast<int16_t>(get(w[0], 0, 8));
      d.AlgVer_Minor = static_cast<int16_t>(get(w[1], 0, 8));
      d.AlgVer_Major = static_cast<int16_t>(get(w[1], 8, 4));
      s.vp_language[sd] = static_cast<int16_t>(get(w[1], 12, 4));
      d.Platform_ID = static_cast<int16_t>(w[2]);
      d.reserved1 = static_cast<int16_t>(w[3]);
      break;
    case 1:
    case 2:
      // Quarter 1 fills reserves 1..4 and quarter 2 fills reserves 5..8.
      for (int k = 0; k < 4; ++k) manf_reserve(d, 4 * (q - 1) + k + 1) = w[k];
      break;
    default:
      d.MANF_reserve_9 = w[0];
      d.MANF_reserve_10 = w[1];
      d.reserved2 = 0;
      // Word 2 of the last quarter is not used. Word 3 is the identity sum that comm_detect
      // checks.
      d.reserved3 = static_cast<int16_t>(w[3]);
      break;
  }
}

void remember_aid_image() {
  State& s = st();
  // This snapshot is the baseline that list_changed_pages_v8 compares against.
  std::memcpy(s.last_written[side()], s.image[side()], sizeof s.last_written[0]);
}

void list_changed_pages_v8(int16_t* count, int16_t* pages) {
  const State& s = st();
  const int sd = side();
  int16_t n = 0;
  // Only pages 0..17 are compared, so the status page 18 is never sent as an update. pages must
  // have room for 18 entries.
  for (int p = 0; p < 18; ++p)
    if (std::memcmp(&s.image[sd][4 * p], &s.last_written[sd][4 * p], 4 * sizeof(uint16_t)) != 0)
      pages[n++] = static_cast<int16_t>(p);
  *count = n;
}

}  // namespace v8
