// Words put into the aids' memories and read back, for the tables that plant an out-of-range
// word in an aid and follow it through a read and a Load.
#pragma once

#include <gtest/gtest.h>

#include "screen_options.h"

#include "driver_api/write_guard.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace everyscreen {

// `value` into `bits` bits of a RAM word of the aid, from bit `first` on.
template <class Aid>
void setBits(Aid& aid, int word, int first, int bits, int value) {
  const auto mask = static_cast<uint16_t>(((1u << bits) - 1u) << first);
  aid.set_ram(word, static_cast<uint16_t>((aid.ram(word) & ~mask) | ((static_cast<unsigned>(value) << first) & mask)));
}

// The first `words` RAM words of the aid, low byte first.
template <class Aid>
Bytes ramOf(const Aid& aid, int words) {
  Bytes out;
  for (int w = 0; w < words; ++w) {
    const uint16_t v = aid.ram(w);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

// A new aid of the kind on `side`, in place of the one there.
template <class Aid>
Aid* freshAid(int16_t side, Aid* (*attach)(int)) {
  vbus_detach(side);
  return attach(side);
}

// Kelvade450: a new aid on `side`, its memory as a Load leaves it, with `word` (none where
// null) at `value`: a trimmer position on the page the aid owns, or the first program's input
// or first ratio. Wrap calls in ASSERT_NO_FATAL_FAILURE.
inline void putKelvade450Word(int16_t side, const char* word, int16_t value, aids::Kelvade450Aid*& aid) {
  aid = freshAid(side, aids::attach_kelvade450);
  ASSERT_NE(aid, nullptr);
  const auto is = [word](const char* name) { return word && std::strcmp(word, name) == 0; };
  aid->set_ram(35, aid->ram(51));  // a Load writes the reserved word the aid reports
  constexpr const char* kPositions[] = {"T1_POS", "T2_POS", "T3_POS", "T4_POS"};
  uint8_t t[4] = {3, 3, 3, 3};
  for (size_t n = 0; n < 4; ++n)
    if (is(kPositions[n])) t[n] = static_cast<uint8_t>(value);
  aid->set_positions(t[0], t[1], t[2], t[3], 10);
  if (is("input_mux")) setBits(*aid, 0, 0, 3, value);
  if (is("CA_ratio")) setBits(*aid, 4, 0, 3, value);
  aid->fix_checksum();
}

// Veltra4: a new aid on `side` with its active program (four bits of word 35) at `value`
// where `word` names it. Wrap calls in ASSERT_NO_FATAL_FAILURE.
inline void putVeltra4Word(int16_t side, const char* word, int16_t value, aids::Veltra4Aid*& aid) {
  aid = freshAid(side, aids::attach_veltra4);
  ASSERT_NE(aid, nullptr);
  if (word) {
    ASSERT_STREQ(word, "Active_PGM");
    setBits(*aid, 35, 0, 4, value);
  }
  aid->fix_checksums();
}

// Ferrin and Tamsel (the outside driver keeps the aid's memory): both aids given settings in
// range (calibration words too, through the write guard), four programs, input 5 ("Fixed
// SuperCardioid") and bands at 12 in each; the aid of `side` with `word` (input_mux or BEQ1
// in `program`, AutoSave, VC_pos) at `value`. The volume position is turned as the wearer
// turns it: a Load leaves it to the aid. Wrap calls in ASSERT_NO_FATAL_FAILURE.
inline void putFerrinWord(int16_t side, const char* word, int16_t value, int program) {
  const auto& d = ferrinscreen::Driver();
  for (int16_t s : {int16_t{0}, int16_t{1}}) {
    const auto is = [&](const char* name) { return s == side && word && std::strcmp(word, name) == 0; };
    ferrin::Ferrin_Params p{};
    for (int16_t& input : p.input_mux) input = 5;
    for (int16_t& band : p.BEQ1) band = 12;
    if (is("input_mux")) p.input_mux[program] = value;
    if (is("BEQ1")) p.BEQ1[program] = value;
    ferrin::Ferrin_Config c{};
    c.WriteGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    c.number_of_programs = 3;
    ASSERT_EQ(d.Set_RL_channel(s), 0);
    ASSERT_EQ(d.Set_params(1, &p), 0);
    ASSERT_EQ(d.Set_config(1, &c), 0);
    ASSERT_EQ(d.SetVC_Start(0), 0);
    ASSERT_EQ(d.Set_AutoSave(is("AutoSave") ? value : 0), 0);
    ASSERT_EQ(d.Load(-1), 0);
    ASSERT_EQ(turnFerrinVolume(s, is("VC_pos") ? value : 0), 0);
  }
  ASSERT_EQ(d.Set_RL_channel(0), 0);
}

// What the Ferrin aid of `side` holds: parameters, configuration, start-up position, auto-save.
inline Bytes ferrinAid(int16_t side) {
  const auto& d = ferrinscreen::Driver();
  ferrin::Ferrin_Params p{};
  ferrin::Ferrin_Config c{};
  int16_t vcStart = 0, autoSave = 0;
  EXPECT_EQ(d.Set_RL_channel(side), 0);
  EXPECT_EQ(d.Read(-1), 0);
  EXPECT_EQ(d.Get_params(1, &p), 0);
  EXPECT_EQ(d.Get_config(1, &c), 0);
  EXPECT_EQ(d.GetVC_Start(&vcStart), 0);
  EXPECT_EQ(d.Get_AutoSave(&autoSave), 0);
  return bytesOf(p, c, vcStart, autoSave);
}

}  // namespace everyscreen
