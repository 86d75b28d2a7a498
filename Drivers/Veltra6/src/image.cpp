/*
 * Converts between the driver's records and the aid's memory image, which is made of pages of ten
 * 16-bit words. Each packer first clears its section for both sides, then bit-packs the chosen
 * side's record into that side's pages, and finally stores a checksum that is a 16-bit wrapping
 * sum. Each unpacker copies one read page into the image and decodes its bit fields back into the
 * record. The last page's checksum, and the pass code, go into the shared State.
 * remember_loaded_params takes a snapshot of the parameter pages, and list_changed_pages compares
 * the image against that snapshot.
 */
#include "image.h"

#include <cmath>
#include <cstring>

namespace veltra6 {

// A NaN ratio packs as ratio 1. Every other value goes to the shared converter unchanged.
uint16_t ratio_word(float ratio) { return dcommon::ratio_to_code(std::isnan(ratio) ? 1.0f : ratio); }

namespace {

// Adds value into the word at `bit` the way the aid's image is built: unmasked.
void put(uint16_t &word, int value, int bit) {
  // The value is added, not masked. A value too wide for its field carries into the bits above it:
  // 9 placed at bit 4 in a 3-bit field also sets bit 7. This only works on words that start at
  // zero, which the packers' memset ensures.
  word = static_cast<uint16_t>(word + value * (1 << bit));
}
int16_t get(uint16_t word, int bit, int width) {
  // Unsigned extraction. For example, bit 13, width 3, applied to 0xE000 gives 7.
  return static_cast<int16_t>((word >> bit) & ((1u << width) - 1));
}

// Addition wraps at 65536. Passing `acc` lets two ranges be summed as one.
uint16_t sum(const uint16_t *words, int n, uint16_t acc = 0) {
  for (int i = 0; i < n; ++i) acc = static_cast<uint16_t>(acc + words[i]);
  return acc;
}

}  // namespace

uint16_t params_checksum(const Images &img) {
  // Covers pages 0-9 (100 words) plus words 0-1 of page 10, which are the active program and the
  // VC position. Word 2, which holds the checksum, is left out.
  return sum(&img.params[10][0], 2, sum(&img.params[0][0], 100));
}
// Words 0-3 only. Word 4 holds the checksum.
uint16_t config_checksum(const Images &img) { return sum(img.config, 4); }
// All 100 MDA words except page 9 word 9, the checksum itself. Page 9 word 8, the pass code, is
// included.
uint16_t mda_checksum(const Images &img) { return sum(&img.mda[0][0], 99); }

uint16_t pack_params(State &st, int s) {
  // Both sides are cleared, so after packing only side `s` has a params image and the other side's
  // image is zero.
  for (Side &side : st.side) std::memset(side.image.params, 0, sizeof side.image.params);
  Side &side = st.side[s];
  const NativeParams &n = side.params;
  auto &pg = side.image.params;
  for (int p = 0; p < kPrograms; ++p) {
    const int mg = n.tail[kMatrixGain][p];
    // Matrix gain is split into a coarse step of 6 and a fine remainder. For mg 15:
    // coarse=(47-15)/6=5 and fine=15-6*2=3. unpack_params rebuilds 42+3-30=15. The ends map
    // cleanly too: mg 0 gives 7/0 and mg 47 gives 0/5.
    const int coarse = (47 - mg) / 6;
    const int fine = mg - 6 * (7 - coarse);
    // Program p takes even page 2p and odd page 2p+1. The five programs fill pages 0-9, and page
    // 10 is the trailer.
    uint16_t *e = pg[2 * p];
    put(e[0], n.tail[kInputMux][p], 0);
    put(e[0], n.tail[kPreampGain0][p], 4);
    put(e[0], n.tail[kPreampGain1][p], 7);
    put(e[0], fine, 10);
    put(e[0], coarse, 13);
    for (int c = 0; c < 3; ++c) put(e[1], n.Gain[c][p], 5 * c);
    put(e[1], n.tail[kFbcEnable][p], 15);
    for (int c = 0; c < 3; ++c) put(e[2], n.Gain[3 + c][p], 5 * c);
    // Three 5-bit band gains fit in each word, so bands 0-11 fill words 3-6 (band 7 goes to word
    // 5, bits 5-9).
    for (int b = 0; b < kBands; ++b) put(e[3 + b / 3], n.BEQ_gain[b][p], 5 * (b % 3));
    // Ratios of channels 0-2 go into the even page's words 7-9. Channels 3-5 open the odd page
    // below.
    for (int c = 0; c < 3; ++c) e[7 + c] = ratio_word(n.Ratio(c, p));

    uint16_t *o = pg[2 * p + 1];
    for (int c = 0; c < 3; ++c) o[c] = ratio_word(n.Ratio(3 + c, p));
    // The first four time constants fill word 3 at 4 bits each. The fifth and sixth share word 4
    // with TK 0-1.
    for (int i = 0; i < 4; ++i) put(o[3], n.tail[kTimeConstants1 + i][p], 4 * i);
    put(o[4], n.tail[kTimeConstants1 + 4][p], 0);
    put(o[4], n.tail[kTimeConstants1 + 5][p], 4);
    put(o[4], n.TK[0][p], 8);
    put(o[4], n.TK[1][p], 12);
    for (int c = 0; c < 4; ++c) put(o[5], n.TK[2 + c][p], 4 * c);
    put(o[6], n.tail[kExpRatio][p], 0);
    put(o[6], n.tail[kExpAttack][p], 2);
    put(o[6], n.tail[kExpRelease][p], 5);
    put(o[6], n.ExpTK[0][p], 8);
    put(o[6], n.ExpTK[1][p], 12);
    for (int c = 0; c < 4; ++c) put(o[7], n.ExpTK[2 + c][p], 4 * c);
    put(o[8], n.tail[kMpoAttack][p], 0);
    put(o[8], n.tail[kMpoRelease][p], 3);
    put(o[8], n.MPO[0][p], 6);
    put(o[8], n.MPO[1][p], 10);
    put(o[8], n.tail[kNoiseReduction][p], 14);
    for (int c = 0; c < 4; ++c) put(o[9], n.MPO[2 + c][p], 4 * c);
  }
  pg[10][0] = static_cast<uint16_t>(n.ActiveProgram);
  pg[10][1] = static_cast<uint16_t>(n.VcPosition);
  pg[10][2] = 0;
  // The checksum is computed over the finished image, stored in word 2 and returned, so the caller
  // gets exactly the word that will be written.
  pg[10][2] = params_checksum(side.image);
  return pg[10][2];
}

uint16_t pack_config(State &st, int s) {
  for (Side &side : st.side) std::memset(side.image.config, 0, sizeof side.image.config);
  Side &side = st.side[s];
  const Veltra6_Config &c = side.config;
  uint16_t *w = side.image.config;
  put(w[0], c.Switch_Mode, 0);
  put(w[0], c.VC_Mode, 2);
  put(w[0], c.VC_DigitalNumSteps, 4);
  put(w[0], c.VC_DigitalStepSize, 7);
  put(w[0], c.Tone_Level, 10);
  put(w[0], c.Tone_Frequency, 13);
  put(w[1], c.number_of_programs, 0);
  put(w[1], c.Dir_Spacing, 2);
  put(w[1], c.Mic_Cal, 5);
  put(w[1], c.Power_On_Level, 10);
  put(w[1], c.Power_On_Delay, 12);
  put(w[1], c.VC_Enable, 14);
  put(w[2], c.Auto_Telecoil_Enable, 0);
  put(w[2], c.Output_Mode, 1);
  put(w[2], c.Cal_Input, 2);
  put(w[2], c.Program_Beep_Enable, 3);
  put(w[2], c.Low_Battery_Warning, 4);
  // A fixed 4 goes into bits 5-7 of word 2. unpack_config_data reads nothing back from those bits.
  put(w[2], 4, 5);
  put(w[2], c.VC_AnalogRange, 8);
  put(w[3], c.Program_StartUp, 0);
  put(w[3], c.VC_StartUp, 2);
  // auto_save comes from the Side, not from the config record, and goes into bit 7 of word 3.
  put(w[3], side.auto_save, 7);
  w[4] = config_checksum(side.image);
  return w[4];
}

uint16_t pack_mda(State &st, int s) {
  for (Side &side : st.side) std::memset(side.image.mda, 0, sizeof side.image.mda);
  Side &side = st.side[s];
  const Veltra6_MDA &m = side.mda;
  auto &pg = side.image.mda;
  pg[0][0] = static_cast<uint16_t>(m.Platform_ID);
  put(pg[0][1], m.AlgVer_Minor, 0);
  put(pg[0][1], m.AlgVer_Major, 8);
  put(pg[0][2], m.ManufacturerID, 0);
  put(pg[0][2], m.LayoutVersion, 12);
  pg[0][3] = static_cast<uint16_t>(m.ModelID);
  for (int i = 0; i < numberOfManfReserveWords; ++i) {
    // Reserve words run across page boundaries. For i=6, slot 10 lands in page 1, word 0.
    const int slot = 4 + i;  // reserve words follow the four head words
    pg[slot / 10][slot % 10] = static_cast<uint16_t>(m.MANF_reserve[i]);
  }
  // The pass code the driver holds (read from the aid or set with Set_PassCode), never a
  // stale record field.
  pg[9][8] = st.pass_code;
  // Word 8 is written before the sum, so the pass code is covered by the checksum.
  pg[9][9] = mda_checksum(side.image);
  return pg[9][9];
}

void unpack_params(State &st, int s, int page, const uint16_t words[10]) {
  // Pages outside 0-10 are ignored, and both the image and the record stay as they were.
  if (page < 0 || page > 10) return;
  Side &side = st.side[s];
  // The raw words are kept so that the image matches what the aid returned.
  std::memcpy(side.image.params[page], words, sizeof(uint16_t) * 10);
  NativeParams &n = side.params;
  const uint16_t *w = words;
  if (page == 10) {
    n.ActiveProgram = static_cast<int16_t>(w[0]);
    n.VcPosition = static_cast<int16_t>(w[1]);
    // The checksum word goes into State, not the Side, so a read of either side overwrites it.
    st.stored_params_checksum = w[2];
    return;
  }
  // Page 7 is the odd half of program 3.
  const int p = page / 2;
  if (page % 2 == 0) {
    n.tail[kInputMux][p] = get(w[0], 0, 4);
    n.tail[kPreampGain0][p] = get(w[0], 4, 3);
    n.tail[kPreampGain1][p] = get(w[0], 7, 3);
    // This is the inverse of the coarse/fine split in pack_params: 42 plus fine minus 6 times
    // coarse.
    n.tail[kMatrixGain][p] = static_cast<int16_t>(42 + get(w[0], 10, 3) - 6 * get(w[0], 13, 3));
    for (int c = 0; c < 3; ++c) n.Gain[c][p] = get(w[1], 5 * c, 5);
    n.tail[kFbcEnable][p] = get(w[1], 15, 1);
    for (int c = 0; c < 3; ++c) n.Gain[3 + c][p] = get(w[2], 5 * c, 5);
    for (int b = 0; b < kBands; ++b) n.BEQ_gain[b][p] = get(w[3 + b / 3], 5 * (b % 3), 5);
    for (int c = 0; c < 3; ++c) n.Ratio(c, p) = code_to_ratio(static_cast<int16_t>(w[7 + c]));
  } else {
    for (int c = 0; c < 3; ++c) n.Ratio(3 + c, p) = code_to_ratio(static_cast<int16_t>(w[c]));
    for (int i = 0; i < 4; ++i) n.tail[kTimeConstants1 + i][p] = get(w[3], 4 * i, 4);
    n.tail[kTimeConstants1 + 4][p] = get(w[4], 0, 4);
    n.tail[kTimeConstants1 + 5][p] = get(w[4], 4, 4);
    n.TK[0][p] = get(w[4], 8, 4);
    n.TK[1][p] = get(w[4], 12, 4);
    for (int c = 0; c < 4; ++c) n.TK[2 + c][p] = get(w[5], 4 * c, 4);
    n.tail[kExpRatio][p] = get(w[6], 0, 2);
    n.tail[kExpAttack][p] = get(w[6], 2, 3);
    n.tail[kExpRelease][p] = get(w[6], 5, 3);
    n.ExpTK[0][p] = get(w[6], 8, 4);
    n.ExpTK[1][p] = get(w[6], 12, 4);
    for (int c = 0; c < 4; ++c) n.ExpTK[2 + c][p] = get(w[7], 4 * c, 4);
    n.tail[kMpoAttack][p] = get(w[8], 0, 3);
    n.tail[kMpoRelease][p] = get(w[8], 3, 3);
    n.MPO[0][p] = get(w[8], 6, 4);
    n.MPO[1][p] = get(w[8], 10, 4);
    n.tail[kNoiseReduction][p] = get(w[8], 14, 2);
    for (int c = 0; c < 4; ++c) n.MPO[2 + c][p] = get(w[9], 4 * c, 4);
  }
}

void unpack_config_data(State &st, int s, const uint16_t words[10]) {
  // Both sides' config images are cleared first, matching pack_config, and then only side `s`
  // receives the read words.
  for (Side &side : st.side) std::memset(side.image.config, 0, sizeof side.image.config);
  Side &side = st.side[s];
  std::memcpy(side.image.config, words, sizeof(uint16_t) * 10);
  Veltra6_Config &c = side.config;
  const uint16_t *w = words;
  c.Switch_Mode = get(w[0], 0, 2);
  c.VC_Mode = get(w[0], 2, 2);
  c.VC_DigitalNumSteps = get(w[0], 4, 3);
  c.VC_DigitalStepSize = get(w[0], 7, 3);
  c.Tone_Level = get(w[0], 10, 3);
  c.Tone_Frequency = get(w[0], 13, 3);
  c.number_of_programs = get(w[1], 0, 2);
  c.Dir_Spacing = get(w[1], 2, 3);
  c.Mic_Cal = get(w[1], 5, 5);
  c.Power_On_Level = get(w[1], 10, 2);
  c.Power_On_Delay = get(w[1], 12, 2);
  c.VC_Enable = get(w[1], 14, 1);
  c.Auto_Telecoil_Enable = get(w[2], 0, 1);
  c.Output_Mode = get(w[2], 1, 1);
  c.Cal_Input = get(w[2], 2, 1);
  c.Program_Beep_Enable = get(w[2], 3, 1);
  c.Low_Battery_Warning = get(w[2], 4, 1);
  c.VC_AnalogRange = get(w[2], 8, 3);
  c.Program_StartUp = get(w[3], 0, 2);
  c.VC_StartUp = get(w[3], 2, 5);
  side.auto_save = get(w[3], 7, 1);
  // Word 4 is kept as read and is not checked here.
  st.stored_config_checksum = w[4];
}

void unpack_mda(State &st, int s, int page, const uint16_t words[10]) {
  if (page < 0 || page > 9) return;
  Side &side = st.side[s];
  std::memcpy(side.image.mda[page], words, sizeof(uint16_t) * 10);
  Veltra6_MDA &m = side.mda;
  const uint16_t *w = words;
  if (page == 0) {
    m.Platform_ID = static_cast<int16_t>(w[0]);
    m.AlgVer_Minor = get(w[1], 0, 8);
    m.AlgVer_Major = get(w[1], 8, 8);
    m.ManufacturerID = get(w[2], 0, 12);
    m.LayoutVersion = get(w[2], 12, 4);
    m.ModelID = static_cast<int16_t>(w[3]);
  }
  // Page 0's reserve words start after its four head words. Page 9 stops before word 8 (the pass
  // code) and word 9 (the checksum).
  const int first = page == 0 ? 4 : 0;
  const int last = page == 9 ? 8 : 10;
  // page*10+i-4 maps page 1, word 0 to reserve index 6, matching the slot numbering in pack_mda.
  for (int i = first; i < last; ++i) m.MANF_reserve[page * 10 + i - 4] = static_cast<int16_t>(w[i]);
  if (page == 9) {
    // Like the checksums, the pass code lives in State and is shared by both sides. pack_mda
    // writes it back into page 9.
    st.pass_code = w[8];
    st.stored_mda_checksum = w[9];
  }
}

void remember_loaded_params(Side &side) {
  // Call this after the parameter pages have been loaded, so the next list_changed_pages reports
  // only pages edited since then.
  std::memcpy(side.image.last_written, side.image.params, sizeof side.image.params);
}

int list_changed_pages(const Side &side, int16_t pages[11]) {
  int count = 0;
  // Pages are tested in ascending order and each differing page is appended. The count returned is
  // between 0 and 11, and `pages` must hold 11 entries.
  for (int p = 0; p < 11; ++p)
    if (std::memcmp(side.image.params[p], side.image.last_written[p], sizeof side.image.params[p]) != 0)
      pages[count++] = static_cast<int16_t>(p);
  return count;
}

}  // namespace veltra6
