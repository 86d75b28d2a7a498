/*
 * Sets each platform's parameter and configuration records to their default values. Most setters
 * first reset the whole record by value-initialisation, then put back the few words that must
 * survive (write guards, reserve words, platform and pass codes, positions) and give every slot of
 * each array one value. Shared helpers cover records that differ in a few fields: one template for
 * ZK2 and ZK3, a pair of templates for the Quorl line, and one base for Ferrin and Tamsel. The
 * manufacturer word comes from the process state's selection for the side.
 */
#include "programfiles/defaults.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "faderon/state.h"

namespace programfiles {
namespace {

// Gives all five slots of one parameter array the same value.
void Fill(int16_t (&slots)[5], int16_t value) { std::fill(std::begin(slots), std::end(slots), value); }

// Fills each of N five-slot arrays with its own value: bands[i] gets values[i], so the value list
// is read in band order, BEQ1 first. N is taken from the length of the braced value list.
template <size_t N>
void FillBands(int16_t (*bands[N])[5], const int16_t (&values)[N]) {
  for (size_t i = 0; i < N; ++i) Fill(*bands[i], values[i]);
}

// The manufacturer chosen for a side: side 1 reads the right entry, any other side the left one
// (index 0). A choice above kMaxManufacturer is lowered to kMaxManufacturer.
int16_t Manufacturer(int16_t side) {
  const int16_t chosen = faderon::State().SelectedManufacturer[side == 1 ? 1 : 0];
  return std::min(chosen, kMaxManufacturer);
}

// Like Fill, for arrays of any length.
template <size_t N>
void FillAll(int16_t (&slots)[N], int16_t value) { std::fill(std::begin(slots), std::end(slots), value); }

}  // namespace

void DefaultParams_ZK1(zk::ZK_Params& p) {
  // Resetting first leaves every array not named below at zero.
  p = zk::ZK_Params{};
  FillAll(p.input_mux, 3);
  FillAll(p.preamp_gain, 4);
  FillAll(p.hp_filter_order, 1);
  FillAll(p.channel_crossover, 2);
  FillAll(p.HC_threshold, 2);
  FillAll(p.LC_threshold, 2);
  FillAll(p.HC_time_const, 8);
  FillAll(p.LC_time_const, 8);
  // All ten equaliser bands share gain 4.
  for (auto* band : {&p.EQ1000_gain, &p.EQ1500_gain, &p.EQ2000_gain, &p.EQ2500_gain, &p.EQ3000_gain,
                     &p.EQ3500_gain, &p.EQ4000_gain, &p.EQ4500_gain, &p.EQ5000_gain, &p.EQ6500_gain})
    FillAll(*band, 4);
  FillAll(p.matrix_gain, 25);
}

void DefaultConfig_ZK1(zk::ZK_Config& c) {
  // Only these fifteen words are cleared; every other word of the configuration keeps the value it
  // held.
  for (int16_t* w : {&c.number_of_programs, &c.program_switch_mode, &c.HPFO_MAP, &c.HPFC_MAP, &c.LPF_MAP,
                     &c.FBN_MAP, &c.HCTH_MAP, &c.LCTH_MAP, &c.HCR_MAP, &c.LCR_MAP, &c.MPO_MAP, &c.VC_MAP,
                     &c.aux1, &c.aux3, &c.MANF_ID})
    *w = 0;
}

namespace {

// The parameter records of ZK3 and ZK2 differ only in parameter 11 (noise reduction or
// expansion), which defaults to 0 on both.
template <class P>
void DefaultTwinParams(P& p, int16_t timeConstant) {
  // Resetting first leaves every array not named below at zero.
  p = P{};
  FillAll(p.input_mux, 1);
  FillAll(p.preamp_gain, 1);
  for (auto* t : {&p.Channel_A_threshold, &p.Channel_B_threshold, &p.Channel_C_threshold, &p.Channel_D_threshold})
    FillAll(*t, 2);
  FillAll(p.Time_Constant, timeConstant);
  // Band k takes values[k-1]: BEQ1 8, BEQ2 9, BEQ3 10, BEQ4 to BEQ12 12. These arrays have four
  // slots, so FillBands (five slots) does not fit and the loop is written out.
  int16_t (*bands[12])[4] = {&p.BEQ1, &p.BEQ2, &p.BEQ3, &p.BEQ4, &p.BEQ5,  &p.BEQ6,
                             &p.BEQ7, &p.BEQ8, &p.BEQ9, &p.BEQ10, &p.BEQ11, &p.BEQ12};
  const int16_t values[12] = {8, 9, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12};
  for (int i = 0; i < 12; ++i) FillAll(*bands[i], values[i]);
  FillAll(p.Matrix_Gain, 25);
}

}  // namespace

// The two platforms differ here only in the time constant: ZK3 takes 7, ZK2 takes 0.
void DefaultParams_ZK3(zk3::ZK3_Params& p) { DefaultTwinParams(p, 7); }
void DefaultParams_ZK2(zk::ZK2_Params& p) { DefaultTwinParams(p, 0); }

void DefaultConfig_ZK3(zk3::ZK3_Config& c, int16_t side) {
  // The old record is copied so the two reserve words, the reserved word and the write guard
  // survive the reset.
  const zk3::ZK3_Config kept = c;
  c = zk3::ZK3_Config{};
  c.VC_MAP = 1;
  c.Switch_Tone = 1;
  c.Low_Batt_Warning = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 1;
  c.FB_Mode = 1;
  c.MANF_ID = Manufacturer(side);
  c.KVO_reserve_1 = kept.KVO_reserve_1;
  c.KVO_reserve_2 = kept.KVO_reserve_2;
  c.reserved_word = kept.reserved_word;
  c.write_guard = kept.write_guard;
}

void DefaultConfig_ZK2(zk::ZK2_Config& c, int16_t side) {
  const zk::ZK2_Config kept = c;
  c = zk::ZK2_Config{};
  c.VC_MAP = 1;
  c.Dir_Spacing = 7;
  c.Switch_Tone = 1;
  c.MANF_ID = Manufacturer(side);
  c.KVO_reserve_1 = kept.KVO_reserve_1;
  c.KVO_reserve_2 = kept.KVO_reserve_2;
  c.reserved_word = kept.reserved_word;
  c.write_guard = kept.write_guard;
}

// No reset here: only the arrays named below are set, and every other word keeps what it held.
void DefaultParams_8ch(veltra8::Veltra8_Params& p) {
  Fill(p.input_mux, 0);
  Fill(p.preamp_gain0, 4);
  Fill(p.preamp_gain1, 4);
  for (auto* a : {&p.C1_Ratio, &p.C2_Ratio, &p.C3_Ratio, &p.C4_Ratio, &p.C5_Ratio, &p.C6_Ratio,
                  &p.C7_Ratio, &p.C8_Ratio}) Fill(*a, 0);
  for (auto* a : {&p.C1_TK, &p.C2_TK, &p.C3_TK, &p.C4_TK, &p.C5_TK, &p.C6_TK, &p.C7_TK, &p.C8_TK})
    Fill(*a, 2);
  for (auto* a : {&p.C1_MPO, &p.C2_MPO, &p.C3_MPO, &p.C4_MPO, &p.C5_MPO, &p.C6_MPO, &p.C7_MPO,
                  &p.C8_MPO}) Fill(*a, 1);
  int16_t (*bands[12])[5] = {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain,  &p.BEQ4_gain,
                             &p.BEQ5_gain, &p.BEQ6_gain, &p.BEQ7_gain,  &p.BEQ8_gain,
                             &p.BEQ9_gain, &p.BEQ10_gain, &p.BEQ11_gain, &p.BEQ12_gain};
  // Band gains rise from 9 at BEQ1 to 17 from BEQ4 through BEQ9, then fall to 16, 14 and 9.
  FillBands(bands, {9, 12, 16, 17, 17, 17, 17, 17, 17, 16, 14, 9});
  Fill(p.matrix_gain, 25);
  Fill(p.Noise_Reduction, 0);
  Fill(p.FBC_Enable, 0);
  Fill(p.TimeConstants, 7);
}

// Ferrin and Tamsel parameters share the Veltra8 layout word for word.
static_assert(sizeof(ferrin::Ferrin_Params) == sizeof(veltra8::Veltra8_Params));
// The copy below relies on these words lining up; the build fails if the two layouts part.
static_assert(offsetof(ferrin::Ferrin_Params, C1_TK) == offsetof(veltra8::Veltra8_Params, C1_TK));
static_assert(offsetof(ferrin::Ferrin_Params, BEQ1) == offsetof(veltra8::Veltra8_Params, BEQ1_gain));
static_assert(offsetof(ferrin::Ferrin_Params, TimeConstants) ==
              offsetof(veltra8::Veltra8_Params, TimeConstants));

void DefaultParams_8ch(ferrin::Ferrin_Params& params) {
  // The defaults are built in a zeroed Veltra8 record and copied whole, so any Ferrin word the
  // Veltra8 defaults do not set ends at zero.
  veltra8::Veltra8_Params defaults{};
  DefaultParams_8ch(defaults);
  std::memcpy(&params, &defaults, sizeof params);
}

void DefaultConfig_Veltra8(veltra8::Veltra8_Config& c, int16_t side) {
  // Platform and test words are saved before the reset and put back after it.
  const int16_t platform = c.PlatformID;
  const int16_t guard = c.test;
  c = veltra8::Veltra8_Config{};
  c.PlatformID = platform;
  c.test = guard;
  c.Tone_Frequency = 2;
  c.Tone_Level = 1;
  c.VC_Digital_Startup = 2;
  c.VC_Digital_Stepsize = 3;
  c.MANF_ID = Manufacturer(side);
}

namespace {

// Both Ferrin defaults keep Switch_Mode, the unnamed word and the write-guard word.
ferrin::Ferrin_Config FerrinBase(const ferrin::Ferrin_Config& old, int16_t side) {
  // Starts from a zeroed record, so every word not copied or set here is 0.
  ferrin::Ferrin_Config c{};
  c.Switch_Mode = old.Switch_Mode;
  c.reserved0 = old.reserved0;
  c.WriteGuard = old.WriteGuard;
  c.MANF_ID = Manufacturer(side);
  c.Low_Batt_Warning = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 1;
  c.Tone_Reference = 1;
  return c;
}

}  // namespace

// Ferrin: no programs counted, VC map 2, VC range 3, sensitivity 0, switch tone on, noise level 0.
void DefaultConfig_Ferrin(ferrin::Ferrin_Config& config, int16_t side) {
  ferrin::Ferrin_Config c = FerrinBase(config, side);
  c.number_of_programs = 0;
  c.VC_MAP = 2;
  c.VC_Range = 3;
  c.AD_Sens = 0;
  c.Switch_Tone = 1;
  c.Noise_Level = 0;
  config = c;
}

// Tamsel differs from Ferrin only in these six words: 3 programs, VC map and range 0, sensitivity
// 3, switch tone off, noise level 4.
void DefaultConfig_Tamsel(ferrin::Ferrin_Config& config, int16_t side) {
  ferrin::Ferrin_Config c = FerrinBase(config, side);
  c.number_of_programs = 3;
  c.VC_MAP = 0;
  c.VC_Range = 0;
  c.AD_Sens = 3;
  c.Switch_Tone = 0;
  c.Noise_Level = 4;
  config = c;
}

void DefaultParams_Veltra6(Veltra6_ParamsClassic& p) {
  // Active program and VC position survive the reset; everything else is rebuilt.
  const int16_t active = p.ActiveProgram;
  const int16_t vc = p.VcPosition;
  p = Veltra6_ParamsClassic{};
  p.ActiveProgram = active;
  p.VcPosition = vc;
  for (auto* a : {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain, &p.BEQ4_gain, &p.BEQ5_gain,
                  &p.BEQ6_gain, &p.BEQ7_gain, &p.BEQ8_gain, &p.BEQ9_gain, &p.BEQ10_gain,
                  &p.BEQ11_gain, &p.BEQ12_gain}) Fill(*a, 17);
  for (auto* a : {&p.C1_MPO, &p.C2_MPO, &p.C3_MPO, &p.C4_MPO, &p.C5_MPO, &p.C6_MPO}) Fill(*a, 1);
  for (auto* a : {&p.C1_TK, &p.C2_TK, &p.C3_TK, &p.C4_TK, &p.C5_TK, &p.C6_TK}) Fill(*a, 8);
  Fill(p.Exp_Attack, 1);
  Fill(p.Exp_Ratio, 1);
  Fill(p.Exp_Release, 1);
  Fill(p.input_mux, 1);
  Fill(p.matrix_gain, 25);
  Fill(p.MPO_Attack, 2);
  Fill(p.MPO_Release, 2);
  Fill(p.preamp_gain0, 4);
  Fill(p.preamp_gain1, 4);
  for (auto* a : {&p.TimeConstants1, &p.TimeConstants2, &p.TimeConstants3, &p.TimeConstants4,
                  &p.TimeConstants5, &p.TimeConstants6}) Fill(*a, 7);
}

// Nothing of the old record is kept.
void DefaultConfig_Veltra6(Veltra6_Config& c) {
  c = Veltra6_Config{};
  c.Low_Battery_Warning = 1;
  c.Program_Beep_Enable = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 2;
  c.VC_AnalogRange = 2;
  c.VC_Enable = 1;
  c.VC_Mode = 4;
  c.VC_DigitalNumSteps = 1;
  c.VC_StartUp = 6;
  c.VC_DigitalStepSize = 2;
}

void DefaultMDA_Veltra6(Veltra6_MDA& mda, int16_t side) {
  // Pass code and platform survive the reset; the manufacturer follows the side.
  const int16_t pass = mda.PassCode;
  const int16_t platform = mda.Platform_ID;
  mda = Veltra6_MDA{};
  mda.PassCode = pass;
  mda.Platform_ID = platform;
  mda.ManufacturerID = Manufacturer(side);
}

void DefaultParams_Klvd450(kelvade450::Kelvade450_Params& p) {
  p = kelvade450::Kelvade450_Params{};
  Fill(p.preamp_gain0, 4);
  Fill(p.preamp_gain1, 4);
  for (auto* a : {&p.CA_ratio, &p.CB_ratio, &p.CC_ratio, &p.CD_ratio}) Fill(*a, 3);
  Fill(p.threshold, 2);
  Fill(p.Noise_Reduction, 1);
  int16_t (*bands[12])[5] = {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain,  &p.BEQ4_gain,
                             &p.BEQ5_gain, &p.BEQ6_gain, &p.BEQ7_gain,  &p.BEQ8_gain,
                             &p.BEQ9_gain, &p.BEQ10_gain, &p.BEQ11_gain, &p.BEQ12_gain};
  FillBands(bands, {9, 12, 14, 15, 15, 15, 15, 15, 15, 15, 13, 12});
  Fill(p.matrix_gain, 25);
  Fill(p.FBC_Enable, 1);
}

void DefaultConfig_Klvd450(kelvade450::Kelvade450_Config& c) {
  // TG_MAP is the only word kept.
  const int16_t tg_map = c.TG_MAP;
  c = kelvade450::Kelvade450_Config{};
  c.TG_MAP = tg_map;
  c.Switch_Tone = 1;
  c.Low_Batt_Warning = 1;
  c.Tone_Frequency = 1;
  c.Tone_Level = 1;
  c.TimeConstants = 7;
}

void DefaultParams_Brisko(brisko::Brisko_Params& p) {
  // FBC_Enable is saved and restored around the reset, so these defaults never change it.
  int16_t fbc[5];
  std::memcpy(fbc, p.FBC_Enable, sizeof fbc);
  p = brisko::Brisko_Params{};
  std::memcpy(p.FBC_Enable, fbc, sizeof fbc);
  Fill(p.input_mux, 1);
  Fill(p.preamp_gain, 1);
  for (auto* a : {&p.CA_threshold, &p.CB_threshold, &p.CC_threshold, &p.CD_threshold}) Fill(*a, 2);
  Fill(p.time_const, 7);
  int16_t (*bands[12])[5] = {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain,  &p.BEQ4_gain,
                             &p.BEQ5_gain, &p.BEQ6_gain, &p.BEQ7_gain,  &p.BEQ8_gain,
                             &p.BEQ9_gain, &p.BEQ10_gain, &p.BEQ11_gain, &p.BEQ12_gain};
  FillBands(bands, {12, 13, 14, 16, 16, 16, 16, 16, 16, 16, 16, 16});
  Fill(p.matrix_gain, 25);
}

void DefaultConfig_Brisko(brisko::Brisko_Config& c, int16_t side) {
  // The four reserved words and the test word survive the reset.
  const brisko::Brisko_Config kept = c;
  c = brisko::Brisko_Config{};
  c.reserved1 = kept.reserved1;
  c.reserved2 = kept.reserved2;
  c.reserved3 = kept.reserved3;
  c.reserved4 = kept.reserved4;
  c.test = kept.test;
  c.VC_MAP = 1;
  c.VC_Range = 3;
  c.MANF_ID = Manufacturer(side);
  c.Switch_Tone = 1;
  c.Low_Batt_Warning = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 1;
}

namespace {

// The Quorl line's shared parameter defaults; the differences are arguments.
template <class P>
void QuorlLineParams(P& p, int16_t threshold, bool dp8) {
  // No reset: words not named keep their values. dp8 selects the QuorlDP8 shape: preamp_gain0 is 1
  // instead of 4, and preamp_gain1 and FBC_Enable are left as they are.
  Fill(p.input_mux, 1);
  Fill(p.preamp_gain0, dp8 ? 1 : 4);
  if (!dp8) Fill(p.preamp_gain1, 4);
  Fill(p.CRL, 0);
  Fill(p.CRH, 0);
  Fill(p.threshold, threshold);
  Fill(p.Low_Cut, 1);
  Fill(p.High_Cut, 1);
  int16_t (*bands[12])[5] = {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain,  &p.BEQ4_gain,
                             &p.BEQ5_gain, &p.BEQ6_gain, &p.BEQ7_gain,  &p.BEQ8_gain,
                             &p.BEQ9_gain, &p.BEQ10_gain, &p.BEQ11_gain, &p.BEQ12_gain};
  FillBands(bands, {8, 9, 10, 12, 12, 12, 12, 12, 12, 12, 12, 12});
  Fill(p.matrix_gain, 25);
  Fill(p.MPO_level, 0);
  // Each requires-check compiles the fill only for records that have the member, so one template
  // serves the records with and without it.
  if constexpr (requires { p.FBC_Enable; })
    if (!dp8) Fill(p.FBC_Enable, 0);
  if constexpr (requires { p.Mic_Expansion; }) Fill(p.Mic_Expansion, 0);
  if constexpr (requires { p.FB_Notch; }) Fill(p.FB_Notch, 0);
}

template <class C>
void ClearManfReserve(C& c) {
  // The ten manufacturer reserve words are 32-bit, unlike the 16-bit words elsewhere.
  for (int32_t* w : {&c.MANF_reserve_1, &c.MANF_reserve_2, &c.MANF_reserve_3, &c.MANF_reserve_4,
                     &c.MANF_reserve_5, &c.MANF_reserve_6, &c.MANF_reserve_7, &c.MANF_reserve_8,
                     &c.MANF_reserve_9, &c.MANF_reserve_10})
    *w = 0;
}

// The aid-wide defaults of Quorl, both QuorlNR records and Kelvade 150.
template <class C>
void QuorlLineConfig(C& c, int16_t side) {
  // The record is not reset; only the words named here change.
  c.number_of_programs = 0;
  c.VC_MAP = 1;
  c.VC_Range = 3;
  c.VC_pos = 0;
  c.TK_MAP = c.HC_MAP = c.LC_MAP = c.MPO_MAP = 0;
  c.T1_DIR = c.T2_DIR = c.T3_DIR = 0;
  c.T1_POS = c.T2_POS = c.T3_POS = 0;
  c.CoilPGM = 4;
  c.MANF_ID = Manufacturer(side);
  c.OutMode = 0;
  c.Switch_Tone = 1;
  c.Low_Batt_Warning = 1;
  c.Tone_Frequency = 2;
  c.Tone_Level = 1;
  c.ATC = 0;
  c.TimeConstants = 7;
  if constexpr (requires { c.Mic_Expansion; }) c.Mic_Expansion = 0;
  // VC_Tone_Beep and AutoSave are cleared only for records that have VC_Mode.
  if constexpr (requires { c.VC_Mode; }) c.VC_Mode = c.VC_Tone_Beep = c.AutoSave = 0;
  if constexpr (requires { c.SW_Mode; }) c.SW_Mode = c.FBN_MAP = 0;
  ClearManfReserve(c);
}

}  // namespace

// Quorl and QuorlDP8 use threshold 2; QuorlNR and Kelvade 150 use threshold 1.
void DefaultParams_Quorl(quorl::Quorl_Params& p) { QuorlLineParams(p, 2, false); }
void DefaultConfig_Quorl(quorl::Quorl_Config& c, int16_t side) { QuorlLineConfig(c, side); }
void DefaultParams_QuorlNR(quorlnr::QuorlNR_Params& p) { QuorlLineParams(p, 1, false); }
void DefaultConfig_QuorlNR(quorlnr::QuorlNR_Config& c, int16_t side) { QuorlLineConfig(c, side); }
void DefaultConfig_QuorlNR2(quorlnr::QuorlNR_Config2& c, int16_t side) { QuorlLineConfig(c, side); }
void DefaultParams_QuorlDP8(quorldp8::QuorlDP8_Params& p) { QuorlLineParams(p, 2, true); }
void DefaultParams_Kelvade150(kelvade::Kelvade150_Params& p) { QuorlLineParams(p, 1, false); }
void DefaultConfig_Kelvade150(kelvade::Kelvade150_Config& c, int16_t side) { QuorlLineConfig(c, side); }

// QuorlDP8 keeps its range, position, trimmer mapping and tone words.
void DefaultConfig_QuorlDP8(quorldp8::QuorlDP8_Config& c, int16_t side) {
  c.number_of_programs = 0;
  c.VC_MAP = 1;
  c.MANF_ID = Manufacturer(side);
  c.TimeConstants = 7;
  c.Mic_Expansion = 0;
  ClearManfReserve(c);
}

void DefaultParams_Veltra4(veltra4::Veltra4_Params& p) {
  // Band gains stay at 12 through BEQ9 and fall to 11, 10 and 7 for the top three bands.
  p = veltra4::Veltra4_Params{};
  int16_t (*bands[12])[5] = {&p.BEQ1_gain, &p.BEQ2_gain, &p.BEQ3_gain,  &p.BEQ4_gain,
                             &p.BEQ5_gain, &p.BEQ6_gain, &p.BEQ7_gain,  &p.BEQ8_gain,
                             &p.BEQ9_gain, &p.BEQ10_gain, &p.BEQ11_gain, &p.BEQ12_gain};
  FillBands(bands, {12, 12, 12, 12, 12, 12, 12, 12, 12, 11, 10, 7});
  for (auto* a : {&p.C1_ratio, &p.C2_ratio, &p.C3_ratio, &p.C4_ratio}) Fill(*a, 3);
  Fill(p.FBC_Enable, 1);
  Fill(p.High_Cut, 1);
  Fill(p.input_mux, 1);
  Fill(p.Low_Cut, 2);
  Fill(p.matrix_gain, 25);
  Fill(p.Noise_Reduction, 1);
  Fill(p.preamp_gain0, 4);
  Fill(p.preamp_gain1, 4);
  Fill(p.threshold, 2);
}

void DefaultConfig_Veltra4(veltra4::Veltra4_Config& c, int16_t clearPositions) {
  // clearPositions 0 keeps the active program, the T1 and T2 positions and the VC position; any
  // other value leaves them zero.
  const veltra4::Veltra4_Config old = c;
  c = veltra4::Veltra4_Config{};
  if (clearPositions == 0) {
    c.Active_PGM = old.Active_PGM;
    c.T1_POS = old.T1_POS;
    c.T2_POS = old.T2_POS;
    c.VC_Pos = old.VC_Pos;
  }
  c.Low_Batt_Warning = 1;
  c.Switch_Tone = 1;
  c.Tone_Frequency = 1;
  c.Tone_Level = 1;
  c.Time_Constants = 7;
  c.VC_AnalogRange = 2;
  c.VC_Beep_Enable = 1;
  c.VC_DigitalNumSteps = 1;
  c.VC_DigitalStepSize = 1;
}

}  // namespace programfiles
