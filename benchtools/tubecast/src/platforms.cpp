/*
 * Holds the static tables that tie each programmer-interface driver to its exported entry names,
 * and each detected circuit type to a platform row. A row holds the driver it uses, its record
 * sizes, and the offsets of its matrix-gain and input-selector words. It also holds the update and
 * test call sequences and the values written into the records before testing. Field offsets come
 * from offsetof on the drivers' record structs, so the rows follow those layouts. The tables are
 * built once and searched linearly by driver id, platform code or circuit type, and
 * BindTubecastDrivers binds every listed driver from a folder.
 */
#include "tubecast/platforms.h"

#include <cstddef>

#define BRISKO_TYPES_ONLY
#define CORVANEEG_TYPES_ONLY
#define FERRIN_TYPES_ONLY
#define KELVADE_TYPES_ONLY
#define LUMEQZK3_TYPES_ONLY
#define QUORLNR_TYPES_ONLY
#define QUORL_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define VELTRA6_TYPES_ONLY
#define VELTRA8_TYPES_ONLY
#define ZKDRIVER_TYPES_ONLY
#include "Brisko.h"
#include "CorvaneEG.h"
#include "Ferrin.h"
#include "Kelvade.h"
#include "LumeqZK3.h"
#include "Quorl.h"
#include "QuorlNR.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "Veltra8.h"
#include "ZKdriver.h"

namespace tubecast {

using faderon::device::DriverId;

namespace {

// One field, a span of numbered fields (first to last, each of the record's field size), a
// word by its position.
#define F(T, f, v) FieldWrite{static_cast<uint16_t>(offsetof(T, f)), static_cast<uint16_t>(offsetof(T, f)), 2, v}
// A span fills every word from field a through field b, stepping by the size of a, so the fields
// between must be evenly laid out. For example, S(ZK_Params, EQ1000_gain, EQ6500_gain, 4) writes 4
// into each of them. Offsets are cast to 16 bits, so records must stay under 64 KiB.
#define S(T, a, b, v)                                                                       \
  FieldWrite{static_cast<uint16_t>(offsetof(T, a)), static_cast<uint16_t>(offsetof(T, b)), \
             static_cast<uint16_t>(sizeof(T::a)), v}
// W addresses a word by index at byte 2n, so W(5, 0) zeroes bytes 10 and 11 by position rather
// than through a struct field.
#define W(n, v) FieldWrite{2 * (n), 2 * (n), 2, v}
// AT gives a field's byte offset for the matrix-gain and input-mux columns, which WriteField and
// GetMatrixGain then index by program.
#define AT(T, f) static_cast<uint16_t>(offsetof(T, f))

using A = Call::Arg;

// Initialisation and closing order.
const DriverRow kDrivers[] = {
    {DriverId::LumeqZK3, "LumeqZK3", "ZK3_set_interface_type", "ZK3_initialize", "ZK3_close",
     "ZK3_set_RL_channel", "ZK3_set_platform_id", "ZK3_detect", 56, "ZK3_set_mic_response",
     "ZK3_set_rec_response", "ZK3_get_FR_array", false},
    {DriverId::Ferrin, "Ferrin", "Ferrin_Set_interface_type", "Ferrin_Initialize", "Ferrin_Close",
     "Ferrin_Set_RL_channel", "Ferrin_Set_platform_id", "Ferrin_Detect", 56,
     "Ferrin_Set_mic_response", "Ferrin_Set_rec_response", "Ferrin_Get_FR_array", false},
    {DriverId::Brisko, "Brisko", "Brisko_Set_interface_type", "Brisko_Initialize", "Brisko_Close",
     "Brisko_Set_RL_channel", "Brisko_Set_platform_id", "Brisko_Detect", 56,
     "Brisko_Set_mic_response", "Brisko_Set_rec_response", "Brisko_Get_FR_array", false},
    {DriverId::ZKdriver, "ZKdriver", "ZK_set_interface_type", "ZK_initialize", "ZK_close",
     "ZK_set_RL_channel", "ZK_set_platform_id", "ZK_detect", 32, "ZK_set_mic_response",
     "ZK_set_rec_response", "ZK_get_FR_array", false},
    {DriverId::Quorl, "Quorl", "Set_interface_type", "Initialize", "Close", "Set_RL_channel",
     "Set_platform_id", "Detect", 56, "Set_mic_response", "Set_rec_response", "Get_FR_array",
     false},
    {DriverId::QuorlNR, "QuorlNR", "Set_interface_type", "Initialize", "Close", "Set_RL_channel",
     "Set_platform_id", "Detect", 56, "Set_mic_response", "Set_rec_response", "Get_FR_array",
     false},
    {DriverId::Kelvade, "Kelvade 150", "Set_interface_type", "Initialize", "Close",
     "Set_RL_channel", "Set_platform_id", "Detect", 56, "Set_mic_response", "Set_rec_response",
     "Get_FR_array", false},
    {DriverId::Veltra6, "Veltra 6", "Set_interface_type", "InitializeDriver", "Close",
     "Set_RL_channel", "Set_platform_id", "Detect", 64, "Set_mic_response", "Set_rec_response",
     "Get_FR_array", false},
    {DriverId::Veltra4, "Veltra 4", "Set_interface_type", "InitializeDriver", "Close",
     "Set_RL_channel", "Set_platform_id", "Detect", 60, "Set_mic_response", "Set_rec_response",
     "Get_FR_array", false},
    {DriverId::Veltra8, "Veltra 8", "Set_interface_type", "InitializeDriver", "Close",
     "Set_RL_channel", "Set_platform_id", "Detect", 60, "Set_mic_response", "Set_rec_response",
     "Get_FR_array", false},
    {DriverId::CorvaneEG, "CorvaneEG", "Set_interface_type", "Initialize", "Close",
     "Set_RL_channel", "Set_platform_id", "Detect", 56, "Set_mic_response", "Set_rec_response",
     "Get_FR_array", true},
};

// Linear search over kDrivers; an id not in the table silently yields the first row rather than
// failing. The reference points into a static array, so driver pointers stored in platform rows
// stay valid for the whole run. Drivers() returns copies at other addresses, which is why the
// shown code compares rows by id.
const DriverRow& D(DriverId id) {
  for (const DriverRow& d : kDrivers)
    if (d.id == id) return d;
  return kDrivers[0];
}

// The Quorl-line sequences: update with the program, test configuration on program 0.
std::vector<Call> QuorlLineUpdate() {
  // Params go down before the load, and Set_active_program and Audio_on both receive the program
  // given to Run. The Quorl, QuorlNR and Kelvade 150 rows share these sequences because their
  // drivers export the same entry names, told apart only by driver id.
  return {{"Set_params", A::Params}, {"Load", A::Value, -2}, {"Set_active_program", A::Program},
          {"Audio_on", A::Program}};
}
std::vector<Call> QuorlLineTest() {
  // Unlike the update, config is sent before params, and the program is fixed at 0 whatever Run is
  // given.
  return {{"Set_config", A::Config}, {"Set_params", A::Params}, {"Load", A::Value, -1},
          {"Set_active_program", A::Value, 0}, {"Audio_on", A::Value, 0}};
}

// Each row is positional, as read by hybrid_drivers.cpp: code, label, driver, circuit types, and
// second-detection flag. Next come list index, variant circuit and variant list index,
// receiver-offset flag, and params and config sizes. Then matrix-gain and input-mux offsets, mic
// and telecoil input values, update, mic-update and test sequences, and finally the params and
// config writes.
std::vector<PlatformRow> MakePlatforms() {
  using zk::ZK_Params, zk::ZK_Config, zk::ZK2_Params, zk::ZK2_Config;
  using zk3::ZK3_Params, zk3::ZK3_Config;
  using brisko::Brisko_Params, brisko::Brisko_Config;
  using quorl::Quorl_Params, quorl::Quorl_Config;
  using quorlnr::QuorlNR_Params, quorlnr::QuorlNR_Config;
  using ferrin::Ferrin_Params, ferrin::Ferrin_Config;
  using kelvade::Kelvade150_Params, kelvade::Kelvade150_Config;
  using corvaneeg::EG_Params, corvaneeg::EG_Config;
  using veltra4::Veltra4_Params, veltra4::Veltra4_Config;
  using veltra8::Veltra8_Params, veltra8::Veltra8_Config;
  // Rows are searched in push order, so a circuit type listed by two rows would resolve to the
  // earlier one.
  std::vector<PlatformRow> rows;

  // Circuit types 0 to 3 cover CircuitType's 2 or 3 for id 2 and the pass-through ids 0, 1 and 3.
  // The update ends with an argument-less audio-on, the test sequence sends params before config,
  // and the mic and telecoil inputs are 3 and 1.
  rows.push_back(
      {1, "ZK1", &D(DriverId::ZKdriver), {0, 1, 2, 3}, true, 0, -1, 0, false, sizeof(ZK_Params),
       sizeof(ZK_Config), AT(ZK_Params, matrix_gain), AT(ZK_Params, input_mux), 3, 1,
       {{"ZK_set_params", A::Params}, {"ZK_load", A::Value, -2},
        {"ZK_set_active_program", A::Program}, {"ZK_audio_on", A::None}},
       {},
       {{"ZK_set_params", A::Params}, {"ZK_set_config", A::Config}, {"ZK_load", A::Value, -1},
        {"ZK_audio_on", A::None}},
       {F(ZK_Params, input_mux, 3), F(ZK_Params, preamp_gain, 4), F(ZK_Params, hp_filter_order, 1),
        F(ZK_Params, hp_filter_corner, 0), F(ZK_Params, LP_filter_corner, 0),
        F(ZK_Params, feedback_notch, 0), F(ZK_Params, channel_crossover, 2),
        F(ZK_Params, HC_ratio, 0), F(ZK_Params, HC_threshold, 6), F(ZK_Params, HC_time_const, 2),
        F(ZK_Params, HC_expansion, 0), F(ZK_Params, LC_ratio, 0), F(ZK_Params, LC_threshold, 6),
        F(ZK_Params, LC_time_const, 2), F(ZK_Params, LC_expansion, 0),
        S(ZK_Params, EQ1000_gain, EQ6500_gain, 4), F(ZK_Params, matrix_gain, 30),
        F(ZK_Params, MPO_level, 0), F(ZK_Params, MPO_time_const, 0), F(ZK_Params, aux2, 0)},
       {F(ZK_Config, number_of_programs, 0), F(ZK_Config, program_switch_mode, 1),
        S(ZK_Config, HPFO_MAP, VC_MAP, 0), F(ZK_Config, aux3, 0),
        S(ZK_Config, trim_dir_1, trim_dir_4, 0), F(ZK_Config, aux1, 0)}});

  // Circuit types 4 and 5; CircuitType gives 4 for id 6 below major 4. The row shares the ZK load,
  // program and audio entries with code 1 but has its own params and config setters. Its three W
  // entries set config words 5, 6 and 7 by position.
  rows.push_back(
      {2, "ZK2", &D(DriverId::ZKdriver), {4, 5}, true, 1, -1, 0, false, sizeof(ZK2_Params),
       sizeof(ZK2_Config), AT(ZK2_Params, Matrix_Gain), AT(ZK2_Params, input_mux), 1, 0,
       {{"ZK2_set_params", A::Params}, {"ZK_load", A::Value, -2},
        {"ZK_set_active_program", A::Program}, {"ZK_audio_on", A::None}},
       {},
       {{"ZK2_set_config", A::Config}, {"ZK2_set_params", A::Params}, {"ZK_load", A::Value, -1},
        {"ZK_audio_on", A::None}},
       {F(ZK2_Params, input_mux, 1), F(ZK2_Params, preamp_gain, 1),
        S(ZK2_Params, Channel_A_Ratio, Channel_D_Ratio, 0),
        S(ZK2_Params, Channel_A_threshold, Channel_D_threshold, 0),
        F(ZK2_Params, Time_Constant, 7), F(ZK2_Params, Expansion, 0),
        S(ZK2_Params, BEQ1, BEQ12, 12), F(ZK2_Params, Matrix_Gain, 30),
        F(ZK2_Params, MPO_level, 0), F(ZK2_Params, FBC, 0)},
       {F(ZK2_Config, number_of_programs, 0), F(ZK2_Config, program_switch_mode, 0),
        F(ZK2_Config, VC_MAP, 0), F(ZK2_Config, Dir_Spacing, 1), W(5, 0), W(6, 1), W(7, 0),
        F(ZK2_Config, Output_Mode, 0), F(ZK2_Config, Switch_Tone, 0)}});

  // Circuit types 6 and 50 both come from id 6 at major 4 or above, split at minor 10, and are
  // driven through LumeqZK3 rather than ZKdriver. Its test sequence selects program 0 explicitly
  // before audio-on.
  rows.push_back(
      {3, "ZK3", &D(DriverId::LumeqZK3), {6, 50}, true, 2, -1, 0, false, sizeof(ZK3_Params),
       sizeof(ZK3_Config), AT(ZK3_Params, Matrix_Gain), AT(ZK3_Params, input_mux), 1, 0,
       {{"ZK3_set_params", A::Params}, {"ZK3_load", A::Value, -2},
        {"ZK3_set_active_program", A::Program}, {"ZK3_audio_on", A::None}},
       {},
       {{"ZK3_set_config", A::Config}, {"ZK3_set_params", A::Params}, {"ZK3_load", A::Value, -1},
        {"ZK3_set_active_program", A::Value, 0}, {"ZK3_audio_on", A::None}},
       {F(ZK3_Params, input_mux, 1), F(ZK3_Params, preamp_gain, 1),
        S(ZK3_Params, Channel_A_Ratio, Channel_D_Ratio, 0),
        S(ZK3_Params, Channel_A_threshold, Channel_D_threshold, 0),
        F(ZK3_Params, Time_Constant, 7), F(ZK3_Params, Noise_Reduction, 0),
        S(ZK3_Params, BEQ1, BEQ12, 12), F(ZK3_Params, Matrix_Gain, 30),
        F(ZK3_Params, MPO_level, 0), F(ZK3_Params, FBC, 0)},
       {F(ZK3_Config, number_of_programs, 0), F(ZK3_Config, program_switch_mode, 0),
        F(ZK3_Config, VC_MAP, 0), F(ZK3_Config, VC_pos, 0), F(ZK3_Config, Dir_Spacing, 1),
        F(ZK3_Config, Mic_Cal, 0), F(ZK3_Config, Cal_Input, 1), W(7, 0),
        F(ZK3_Config, Output_Mode, 0), F(ZK3_Config, Switch_Tone, 0),
        F(ZK3_Config, Low_Batt_Warning, 0), F(ZK3_Config, Tone_Frequency, 1),
        F(ZK3_Config, Tone_Level, 1)}});

  // Circuit type 7 reaches this row only through CircuitType's pass-through, and the driver's
  // entry names carry a Brisko_ prefix.
  rows.push_back(
      {4, "Brisko", &D(DriverId::Brisko), {7}, true, 5, -1, 0, false, sizeof(Brisko_Params),
       sizeof(Brisko_Config), AT(Brisko_Params, matrix_gain), AT(Brisko_Params, input_mux), 1, 0,
       {{"Brisko_Set_params", A::Params}, {"Brisko_Load", A::Value, -2},
        {"Brisko_Set_active_program", A::Program}, {"Brisko_Audio_on", A::None}},
       {},
       {{"Brisko_Set_config", A::Config}, {"Brisko_Set_params", A::Params},
        {"Brisko_Load", A::Value, -1}, {"Brisko_Set_active_program", A::Value, 0},
        {"Brisko_Audio_on", A::None}},
       {F(Brisko_Params, input_mux, 1), F(Brisko_Params, preamp_gain, 1),
        S(Brisko_Params, CA_ratio, CD_ratio, 0), S(Brisko_Params, CA_threshold, CD_threshold, 0),
        F(Brisko_Params, time_const, 0), F(Brisko_Params, Noise_Reduction, 0),
        S(Brisko_Params, BEQ1_gain, BEQ12_gain, 17), F(Brisko_Params, matrix_gain, 30),
        F(Brisko_Params, MPO_level, 0), F(Brisko_Params, FBC_Enable, 0)},
       {F(Brisko_Config, Cal_Input, 1), F(Brisko_Config, Tone_Frequency, 1),
        F(Brisko_Config, Tone_Level, 1), F(Brisko_Config, number_of_programs, 0),
        F(Brisko_Config, program_switch_mode, 0), F(Brisko_Config, VC_MAP, 0),
        F(Brisko_Config, VC_Range, 0), F(Brisko_Config, Dir_Spacing, 0),
        F(Brisko_Config, Mic_Cal, 0), F(Brisko_Config, Power_On_Delay, 0),
        F(Brisko_Config, Power_On_Level, 0), F(Brisko_Config, OutMode, 0),
        F(Brisko_Config, Switch_Tone, 0), F(Brisko_Config, Low_Batt_Warning, 0),
        F(Brisko_Config, Auto_Tcoil, 0)}});

  // The receiver-offset flag is set, so CopyReceiver adds kQuorlReceiverOffsets to every receiver
  // curve sent for this platform; the telecoil input value is 2.
  rows.push_back(
      {5, "Quorl", &D(DriverId::Quorl), {9, 11}, true, 3, -1, 0, true, sizeof(Quorl_Params),
       sizeof(Quorl_Config), AT(Quorl_Params, matrix_gain), AT(Quorl_Params, input_mux), 1, 2,
       QuorlLineUpdate(), {}, QuorlLineTest(),
       {F(Quorl_Params, input_mux, 1), F(Quorl_Params, preamp_gain0, 4),
        F(Quorl_Params, preamp_gain1, 4), F(Quorl_Params, CRL, 0), F(Quorl_Params, CRH, 0),
        F(Quorl_Params, threshold, 0), F(Quorl_Params, Low_Cut, 0), F(Quorl_Params, High_Cut, 0),
        S(Quorl_Params, BEQ1_gain, BEQ12_gain, 12), F(Quorl_Params, matrix_gain, 30),
        F(Quorl_Params, MPO_level, 0), F(Quorl_Params, FBC_Enable, 0),
        F(Quorl_Params, Cal_Input, 0), F(Quorl_Params, Mic_Cal, 0)},
       {F(Quorl_Config, Tone_Frequency, 1), F(Quorl_Config, Tone_Level, 1),
        F(Quorl_Config, number_of_programs, 0), F(Quorl_Config, VC_MAP, 0),
        F(Quorl_Config, VC_Range, 0), S(Quorl_Config, TK_MAP, MPO_MAP, 0),
        S(Quorl_Config, T1_DIR, T3_DIR, 0), F(Quorl_Config, CoilPGM, 0),
        F(Quorl_Config, OutMode, 0), F(Quorl_Config, Switch_Tone, 0),
        F(Quorl_Config, Low_Batt_Warning, 0), F(Quorl_Config, ATC, 0),
        F(Quorl_Config, TimeConstants, 0), F(Quorl_Config, Mic_Expansion, 0),
        S(Quorl_Config, T1_POS, T3_POS, 0)}});

  // Circuit 51, which CircuitType gives for ids 10 and 14 at major 4, is this row's variant, so
  // ConfigureForTest then selects list index 7 instead of 6. Input values are 0 for the microphone
  // and 2 for the telecoil, and Audio_on takes the program.
  rows.push_back(
      {6, "Ferrin", &D(DriverId::Ferrin), {10, 14, 51}, true, 6, 51, 7, false,
       sizeof(Ferrin_Params), sizeof(Ferrin_Config), AT(Ferrin_Params, matrix_gain),
       AT(Ferrin_Params, input_mux), 0, 2,
       {{"Ferrin_Set_params", A::Params}, {"Ferrin_Load", A::Value, -2},
        {"Ferrin_Set_active_program", A::Program}, {"Ferrin_Audio_on", A::Program}},
       {},
       {{"Ferrin_Set_config", A::Config}, {"Ferrin_Set_params", A::Params},
        {"Ferrin_Load", A::Value, -1}, {"Ferrin_Set_active_program", A::Value, 0},
        {"Ferrin_Audio_on", A::Value, 0}},
       {F(Ferrin_Params, input_mux, 0), F(Ferrin_Params, preamp_gain0, 4),
        F(Ferrin_Params, preamp_gain1, 4), S(Ferrin_Params, C1_Ratio, C8_Ratio, 0),
        S(Ferrin_Params, C1_TK, C8_TK, 2), S(Ferrin_Params, C1_MPO, C8_MPO, 0),
        S(Ferrin_Params, BEQ1, BEQ12, 17), F(Ferrin_Params, matrix_gain, 30),
        F(Ferrin_Params, Noise_Reduction, 0), F(Ferrin_Params, FBC_Enable, 0),
        F(Ferrin_Params, TimeConstants, 0)},
       {F(Ferrin_Config, Tone_Frequency, 1), F(Ferrin_Config, Tone_Level, 1),
        F(Ferrin_Config, Mic_Cal, 1), F(Ferrin_Config, number_of_programs, 0),
        F(Ferrin_Config, Switch_Mode, 0), F(Ferrin_Config, VC_MAP, 0),
        F(Ferrin_Config, VC_Range, 0), W(5, 0), F(Ferrin_Config, AD_Sens, 0),
        F(Ferrin_Config, Switch_Tone, 0), F(Ferrin_Config, Low_Batt_Warning, 0),
        F(Ferrin_Config, Tone_Reference, 0), F(Ferrin_Config, Noise_Level, 0),
        F(Ferrin_Config, ATC, 0), F(Ferrin_Config, POL, 0), F(Ferrin_Config, POD, 0),
        F(Ferrin_Config, Cal_Input, 0), F(Ferrin_Config, EnableHPmode, 0)}});

  // Uses the shared update and test sequences and receiver offsets like code 5, but writes
  // Cal_Input 1 into params and tone fields 0 into config.
  rows.push_back(
      {7, "QuorlNR", &D(DriverId::QuorlNR), {16}, true, 4, -1, 0, true, sizeof(QuorlNR_Params),
       sizeof(QuorlNR_Config), AT(QuorlNR_Params, matrix_gain), AT(QuorlNR_Params, input_mux), 1,
       2, QuorlLineUpdate(), {}, QuorlLineTest(),
       {F(QuorlNR_Params, input_mux, 1), F(QuorlNR_Params, preamp_gain0, 4),
        F(QuorlNR_Params, preamp_gain1, 4), F(QuorlNR_Params, CRL, 0), F(QuorlNR_Params, CRH, 0),
        F(QuorlNR_Params, threshold, 0), F(QuorlNR_Params, Low_Cut, 0),
        F(QuorlNR_Params, High_Cut, 0), F(QuorlNR_Params, Noise_Reduction, 0),
        S(QuorlNR_Params, BEQ1_gain, BEQ12_gain, 12), F(QuorlNR_Params, matrix_gain, 30),
        F(QuorlNR_Params, MPO_level, 0), F(QuorlNR_Params, FBC_Enable, 0),
        F(QuorlNR_Params, Cal_Input, 1), F(QuorlNR_Params, Mic_Cal, 0)},
       {F(QuorlNR_Config, Tone_Frequency, 0), F(QuorlNR_Config, Tone_Level, 0),
        F(QuorlNR_Config, number_of_programs, 0), F(QuorlNR_Config, VC_MAP, 0),
        F(QuorlNR_Config, VC_Range, 0), S(QuorlNR_Config, TK_MAP, MPO_MAP, 0),
        S(QuorlNR_Config, T1_DIR, T3_DIR, 0), F(QuorlNR_Config, CoilPGM, 0),
        F(QuorlNR_Config, OutMode, 0), F(QuorlNR_Config, Switch_Tone, 0),
        F(QuorlNR_Config, Low_Batt_Warning, 0), F(QuorlNR_Config, ATC, 0),
        F(QuorlNR_Config, TimeConstants, 0), F(QuorlNR_Config, Mic_Expansion, 0)}});

  // Telecoil input -1 makes SelectTelecoilInput skip writing and updating for this platform. Its
  // receiver-offset flag is off although it uses the shared sequences.
  rows.push_back(
      {9, "Kelvade 150", &D(DriverId::Kelvade), {18}, true, 8, -1, 0, false,
       sizeof(Kelvade150_Params), sizeof(Kelvade150_Config), AT(Kelvade150_Params, matrix_gain),
       AT(Kelvade150_Params, input_mux), 1, -1, QuorlLineUpdate(), {}, QuorlLineTest(),
       {F(Kelvade150_Params, input_mux, 1), F(Kelvade150_Params, preamp_gain0, 4),
        F(Kelvade150_Params, preamp_gain1, 4), F(Kelvade150_Params, CRL, 0),
        F(Kelvade150_Params, CRH, 0), F(Kelvade150_Params, threshold, 0),
        F(Kelvade150_Params, Mic_Expansion, 0), F(Kelvade150_Params, Low_Cut, 0),
        F(Kelvade150_Params, High_Cut, 0), F(Kelvade150_Params, FB_Notch, 0),
        S(Kelvade150_Params, BEQ1_gain, BEQ12_gain, 12), F(Kelvade150_Params, matrix_gain, 30),
        F(Kelvade150_Params, MPO_level, 0), F(Kelvade150_Params, Cal_Input, 0),
        F(Kelvade150_Params, Mic_Cal, 0)},
       {F(Kelvade150_Config, Tone_Frequency, 1), F(Kelvade150_Config, Tone_Level, 1),
        F(Kelvade150_Config, number_of_programs, 0), F(Kelvade150_Config, VC_MAP, 0),
        F(Kelvade150_Config, VC_Range, 0), S(Kelvade150_Config, TK_MAP, MPO_MAP, 0),
        S(Kelvade150_Config, T1_DIR, T3_DIR, 0), F(Kelvade150_Config, CoilPGM, 0),
        F(Kelvade150_Config, OutMode, 0), F(Kelvade150_Config, Switch_Tone, 0),
        F(Kelvade150_Config, Low_Batt_Warning, 0), F(Kelvade150_Config, ATC, 0),
        F(Kelvade150_Config, TimeConstants, 0), S(Kelvade150_Config, T1_POS, T3_POS, 0)}});

  // The only row with a mic-update sequence, which also resends the config, so SelectMicInput
  // pushes both records while other changes push params only. All its sequences load with 0.
  // DetectWithDriver drops the row unless corvaneEGEnabled is set, and its driver row alone passes
  // the side to the curve entries.
  rows.push_back(
      {10, "CorvaneEG", &D(DriverId::CorvaneEG), {19}, true, 9, -1, 0, false, sizeof(EG_Params),
       sizeof(EG_Config), AT(EG_Params, matrix_gain), AT(EG_Params, input_mux), 1, 2,
       {{"Set_params", A::Params}, {"Load", A::Value, 0}, {"Set_active_program", A::Program},
        {"Audio_on", A::Program}},
       {{"Set_params", A::Params}, {"Set_config", A::Config}, {"Load", A::Value, 0},
        {"Set_active_program", A::Program}, {"Audio_on", A::Program}},
       {{"Set_params", A::Params}, {"Set_config", A::Config}, {"Load", A::Value, 0},
        {"Set_active_program", A::Value, 0}, {"Audio_on", A::Value, 0}},
       {F(EG_Params, input_mux, 1), F(EG_Params, preamp_gain0, 4), F(EG_Params, preamp_gain1, 4),
        S(EG_Params, CR1, CR4, 0), F(EG_Params, threshold, 0), F(EG_Params, Low_Cut, 0),
        F(EG_Params, High_Cut, 0), F(EG_Params, Noise_Reduction, 0),
        S(EG_Params, BEQ1_gain, BEQ12_gain, 12), F(EG_Params, matrix_gain, 30),
        F(EG_Params, MPO_level, 0), F(EG_Params, FBC_Enable, 0), F(EG_Params, Time_Constants, 7)},
       {F(EG_Config, number_of_programs, 0), F(EG_Config, VC_MAP, 0), F(EG_Config, VC_Mode, 0),
        F(EG_Config, VC_NumSteps, 0), F(EG_Config, VC_Stepsize, 0), F(EG_Config, SW_Mode, 0),
        F(EG_Config, OpMode, 0), F(EG_Config, Switch_Tone, 0), F(EG_Config, Low_Batt_Warning, 0),
        F(EG_Config, Tone_Frequency, 0), F(EG_Config, Tone_Level, 0), F(EG_Config, ATC, 0),
        F(EG_Config, CoilPGM, 0), F(EG_Config, TKCal, 0)}});

  // Uses the classic params struct and separate argument-less LoadParams and LoadConfig entries
  // instead of a Load with a value. The test sequence loads config before params.
  rows.push_back(
      {12, "Veltra 6", &D(DriverId::Veltra6), {20}, true, 11, -1, 0, false,
       sizeof(Veltra6_ParamsClassic), sizeof(Veltra6_Config),
       AT(Veltra6_ParamsClassic, matrix_gain), AT(Veltra6_ParamsClassic, input_mux), 1, 0,
       {{"Set_paramsClassic", A::Params}, {"LoadParams", A::None},
        {"Set_active_program", A::Program}, {"Audio_on", A::Program}},
       {},
       {{"Set_paramsClassic", A::Params}, {"Set_config", A::Config}, {"LoadConfig", A::None},
        {"LoadParams", A::None}, {"Set_active_program", A::Value, 0}, {"Audio_on", A::Value, 0}},
       {F(Veltra6_ParamsClassic, input_mux, 1), F(Veltra6_ParamsClassic, preamp_gain0, 4),
        F(Veltra6_ParamsClassic, preamp_gain1, 4), S(Veltra6_ParamsClassic, C1_Ratio, C6_Ratio, 0),
        S(Veltra6_ParamsClassic, C1_TK, C6_TK, 8), S(Veltra6_ParamsClassic, C1_ExpTK, C6_ExpTK, 0),
        S(Veltra6_ParamsClassic, C1_MPO, C6_MPO, 0),
        S(Veltra6_ParamsClassic, TimeConstants1, TimeConstants6, 7),
        F(Veltra6_ParamsClassic, Exp_Attack, 1), F(Veltra6_ParamsClassic, Exp_Ratio, 1),
        F(Veltra6_ParamsClassic, Exp_Release, 1), F(Veltra6_ParamsClassic, MPO_Attack, 2),
        F(Veltra6_ParamsClassic, MPO_Release, 2),
        S(Veltra6_ParamsClassic, BEQ1_gain, BEQ12_gain, 17),
        F(Veltra6_ParamsClassic, matrix_gain, 30), F(Veltra6_ParamsClassic, Noise_Reduction, 0),
        F(Veltra6_ParamsClassic, FBC_Enable, 0)},
       {F(Veltra6_Config, VC_AnalogRange, 2), F(Veltra6_Config, VC_DigitalNumSteps, 1),
        F(Veltra6_Config, VC_DigitalStepSize, 2), F(Veltra6_Config, Tone_Frequency, 2),
        F(Veltra6_Config, Tone_Level, 2), F(Veltra6_Config, Auto_Telecoil_Enable, 0),
        F(Veltra6_Config, Cal_Input, 0), F(Veltra6_Config, Dir_Spacing, 0),
        F(Veltra6_Config, Low_Battery_Warning, 0), F(Veltra6_Config, Mic_Cal, 0),
        F(Veltra6_Config, number_of_programs, 0), F(Veltra6_Config, Output_Mode, 0),
        F(Veltra6_Config, Power_On_Delay, 0), F(Veltra6_Config, Power_On_Level, 0),
        F(Veltra6_Config, Program_Beep_Enable, 0), F(Veltra6_Config, Program_StartUp, 0),
        F(Veltra6_Config, Switch_Mode, 0), F(Veltra6_Config, VC_Enable, 0),
        F(Veltra6_Config, VC_Mode, 0), F(Veltra6_Config, VC_StartUp, 0)}});

  // Loads with 0 in both sequences, and its time constants are written into config rather than
  // params.
  rows.push_back(
      {13, "Veltra 4", &D(DriverId::Veltra4), {21}, true, 12, -1, 0, false,
       sizeof(Veltra4_Params), sizeof(Veltra4_Config), AT(Veltra4_Params, matrix_gain),
       AT(Veltra4_Params, input_mux), 1, 0,
       {{"Set_params", A::Params}, {"Load", A::Value, 0}, {"Set_active_program", A::Program},
        {"Audio_on", A::Program}},
       {},
       {{"Set_params", A::Params}, {"Set_config", A::Config}, {"Load", A::Value, 0},
        {"Set_active_program", A::Value, 0}, {"Audio_on", A::Value, 0}},
       {F(Veltra4_Params, input_mux, 1), F(Veltra4_Params, preamp_gain0, 4),
        F(Veltra4_Params, preamp_gain1, 4), S(Veltra4_Params, C1_ratio, C4_ratio, 0),
        F(Veltra4_Params, threshold, 0), F(Veltra4_Params, Low_Cut, 0),
        F(Veltra4_Params, High_Cut, 0), F(Veltra4_Params, Expansion_Enable, 0),
        F(Veltra4_Params, Noise_Reduction, 0), S(Veltra4_Params, BEQ1_gain, BEQ12_gain, 12),
        F(Veltra4_Params, matrix_gain, 30), F(Veltra4_Params, MPO_level, 0),
        F(Veltra4_Params, FBC_Enable, 0)},
       {F(Veltra4_Config, VC_AnalogRange, 2), F(Veltra4_Config, VC_DigitalNumSteps, 1),
        F(Veltra4_Config, VC_DigitalStepSize, 2), F(Veltra4_Config, Tone_Frequency, 2),
        F(Veltra4_Config, Tone_Level, 2), F(Veltra4_Config, Time_Constants, 7),
        F(Veltra4_Config, ATC, 0), F(Veltra4_Config, Auto_Save, 0), F(Veltra4_Config, Cal_Input, 0),
        F(Veltra4_Config, Dir_Spacing, 0), F(Veltra4_Config, Low_Batt_Warning, 0),
        F(Veltra4_Config, MAP_HC, 0), F(Veltra4_Config, MAP_LC, 0), F(Veltra4_Config, MAP_MPO, 0),
        F(Veltra4_Config, MAP_TK, 0), F(Veltra4_Config, Mic_Cal, 0),
        F(Veltra4_Config, number_of_programs, 0), F(Veltra4_Config, Out_Mode, 0),
        F(Veltra4_Config, Power_On_Delay, 0), F(Veltra4_Config, Power_On_Level, 0),
        F(Veltra4_Config, Program_StartUp, 0), F(Veltra4_Config, Switch_Mode, 0),
        F(Veltra4_Config, T1_DIR, 0), F(Veltra4_Config, T2_DIR, 0),
        F(Veltra4_Config, VC_Beep_Enable, 0), F(Veltra4_Config, VC_Enable, 0),
        F(Veltra4_Config, VC_Mode, 0), F(Veltra4_Config, VC_Startup, 0)}});

  // Second detection is off because this driver already ran the first-stage detect, so
  // DetectWithDriver stops once it has set code 14, the same code SelectChannel seeds both sides
  // with.
  rows.push_back(
      {14, "Veltra 8", &D(DriverId::Veltra8), {23}, false, 13, -1, 0, false,
       sizeof(Veltra8_Params), sizeof(Veltra8_Config), AT(Veltra8_Params, matrix_gain),
       AT(Veltra8_Params, input_mux), 0, 2,
       {{"Set_params", A::Params}, {"Load", A::Value, -2}, {"Set_active_program", A::Program},
        {"Audio_on", A::Program}},
       {},
       {{"Set_config", A::Config}, {"Set_params", A::Params}, {"Load", A::Value, -1},
        {"Set_active_program", A::Value, 0}, {"Audio_on", A::Value, 0}},
       {F(Veltra8_Params, input_mux, 0), F(Veltra8_Params, preamp_gain0, 4),
        F(Veltra8_Params, preamp_gain1, 4), S(Veltra8_Params, C1_Ratio, C8_Ratio, 0),
        S(Veltra8_Params, C1_TK, C8_TK, 2), S(Veltra8_Params, C1_MPO, C8_MPO, 0),
        S(Veltra8_Params, BEQ1_gain, BEQ12_gain, 17), F(Veltra8_Params, matrix_gain, 30),
        F(Veltra8_Params, Noise_Reduction, 0), F(Veltra8_Params, FBC_Enable, 0),
        F(Veltra8_Params, TimeConstants, 0)},
       {F(Veltra8_Config, Tone_Frequency, 1), F(Veltra8_Config, Tone_Level, 1),
        F(Veltra8_Config, AutoSave_Enable, 0), F(Veltra8_Config, ATC, 0),
        F(Veltra8_Config, EnableHPmode, 0), F(Veltra8_Config, Noise_Level, 0),
        F(Veltra8_Config, POL, 0), F(Veltra8_Config, POD, 0), F(Veltra8_Config, AD_Sens, 0),
        F(Veltra8_Config, Dir_Spacing, 0), F(Veltra8_Config, Cal_Input, 0),
        F(Veltra8_Config, Mic_Cal, 0), F(Veltra8_Config, number_of_programs, 0),
        F(Veltra8_Config, Switch_Mode, 0), F(Veltra8_Config, PGM_Startup, 0),
        F(Veltra8_Config, Program_Prompt_Mode, 0), F(Veltra8_Config, Warning_Prompt_Mode, 0),
        F(Veltra8_Config, VC_Enable, 0), F(Veltra8_Config, VC_Analog_Range, 0),
        F(Veltra8_Config, VC_Digital_Numsteps, 0), F(Veltra8_Config, VC_Digital_Startup, 0),
        F(Veltra8_Config, VC_Digital_Stepsize, 0), F(Veltra8_Config, VC_Mode, 0),
        F(Veltra8_Config, VC_Prompt_Mode, 0)}});
  return rows;
}

#undef F
#undef S
#undef W
#undef AT

}  // namespace

// A vector copy of kDrivers made once on first call; its elements are separate objects from those
// that platform rows point at.
const std::vector<DriverRow>& Drivers() {
  static const std::vector<DriverRow> kRows(std::begin(kDrivers), std::end(kDrivers));
  return kRows;
}

// The first-stage detector for DetectAll and DetectWithDriver, found by id so it does not depend
// on table position.
const DriverRow& Veltra8Driver() { return D(DriverId::Veltra8); }

// Built on the first call and kept for the program's life, so the pointers returned by Platform
// and PlatformOfCircuit stay valid; C++ makes this static initialisation thread-safe.
const std::vector<PlatformRow>& Platforms() {
  static const std::vector<PlatformRow> kRows = MakePlatforms();
  return kRows;
}

// Code 0, which detection stores for an empty side, and any unlisted code give nullptr.
const PlatformRow* Platform(int16_t code) {
  for (const PlatformRow& p : Platforms())
    if (p.code == code) return &p;
  return nullptr;
}

// Returns the first row, in table order, whose circuit list holds the type; an unlisted type gives
// nullptr, which leaves the side empty.
const PlatformRow* PlatformOfCircuit(int16_t circuit) {
  for (const PlatformRow& p : Platforms())
    for (int16_t c : p.circuitTypes)
      if (c == circuit) return &p;
  return nullptr;
}

// Driver ids in kDrivers order, built once by an immediately invoked lambda.
const std::vector<DriverId>& TubecastDrivers() {
  static const std::vector<DriverId> kIds = [] {
    std::vector<DriverId> ids;
    for (const DriverRow& d : kDrivers) ids.push_back(d.id);
    return ids;
  }();
  return kIds;
}

// Hands the folder and that id list to BindDrivers and returns its report; acting on failures is
// left to the caller.
faderon::device::BindReport BindTubecastDrivers(const std::string& folder) {
  return faderon::device::BindDrivers(folder, TubecastDrivers());
}

}  // namespace tubecast
