/*
 * Calibrates the front and rear microphones of a connected aid through one of seven platform
 * drivers and the sound analyzer. RunCalibration detects the platform and hands a static row of
 * driver entry names and record offsets to one of two Calibrate overloads, so the platforms differ
 * only in their rows. Each Calibrate reads the aid's configuration and parameters. In automatic
 * mode it loads a test program and lets Measure run a rear sweep, switch to the front microphone,
 * run a front sweep and derive a Correction. The saved records are then written back with the port
 * spacing and the correction, Finish reports through the host, and every driver call's result
 * lands in LastResult.
 */
#include "beamtrim/dir_tests.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#define VELTRA8_TYPES_ONLY
#define VELTRA6_TYPES_ONLY
#define VELTRA4_TYPES_ONLY
#define BRISKO_TYPES_ONLY
#define FERRIN_TYPES_ONLY
#define ZKDRIVER_TYPES_ONLY
#define LUMEQZK3_TYPES_ONLY
#include "Brisko.h"
#include "Ferrin.h"
#include "LumeqZK3.h"
#include "Veltra4.h"
#include "Veltra6.h"
#include "Veltra8.h"
#include "ZKdriver.h"
#include "driver_api/write_guard.h"
#include "faderon/report.h"
#include "faderon_device/binding.h"
#include "sysclock/clock.h"

namespace beamtrim {

using faderon::device::DriverId;
using faderon::device::Entry;

// Indexes the table directly, so code 3 gives "Bad Argument"; negative codes and codes above 13
// give the empty string.
std::string ErrorName(int code) {
  static const char* const kNames[] = {
      "OK",           "No Programmer",   "No Instrument",    "Bad Argument", "Not Initialized",
      "Not Read",     "Check Sum Error", "Invalid Version",  "Programmer Error", "CMF Error",
      "Wrong Instrument", "Boot Error",  "No NL Driver",     "NL In Use"};
  return code >= 0 && code <= 13 ? kNames[code] : "";
}

std::optional<Correction> CalculateCorrection(const std::array<float, 64>& front,
                                              const std::array<float, 64>& rear) {
  // Each level is the mean of points 3 and 8. Example: front 60.0 and 61.0 give 60.5, rear 59.0
  // and 59.4 give 59.2, so the difference is 1.3, giving value 13 with word 0. A difference of
  // -1.25 gives 12.5, which rounds to 12, with word 1.
  const float front_level = (front[3] + front[8]) / 2.0f;
  const float rear_level = (rear[3] + rear[8]) / 2.0f;
  const float difference = front_level - rear_level;
  const float magnitude = std::fabs(difference);
  // Below 0.1 dB nothing is corrected. Exactly 3.0 dB is still accepted and gives 30, so value
  // stays within 0..30.
  if (magnitude < 0.1f) return Correction{0, 0};
  if (magnitude > 3.0f) return std::nullopt;
  // Halves go to the even neighbour (the default rounding mode).
  const float tenths = std::nearbyint(magnitude * 10.0f);
  return Correction{static_cast<int16_t>(tenths), static_cast<int16_t>(difference < 0 ? 1 : 0)};
}

// Integer division and remainder build the text: 13 gives "-1.3 dB", 20 gives "-2 dB" and 5 gives
// "-0.5 dB".
std::string CalFactorText(int value) {
  if (value == 0) return "0 dB";
  std::string text = std::string("-").append(std::to_string(value / 10));
  if (value % 10 != 0) text.append(".").append(std::to_string(value % 10));
  return text + " dB";
}

// ---- Driver calls ----------------------------------------------------------------------

namespace {

// A driver call with up to two 16-bit arguments.
struct Call {
  // Name of the driver entry, resolved when the call is made.
  const char* entry;
  // Chooses the signature in Driver::Do: 0 and 1 have their own, and any other count calls the
  // entry with both a and b.
  int argc;
  int16_t a, b;
};
constexpr Call C0(const char* e) { return {e, 0, 0, 0}; }
constexpr Call C1(const char* e, int16_t a) { return {e, 1, a, 0}; }
constexpr Call C2(const char* e, int16_t a, int16_t b) { return {e, 2, a, b}; }

// A 16-bit value at a byte offset of a record.
struct FieldValue {
  // Byte offset in the record; the two bytes written there must lie inside the record.
  size_t offset;
  int16_t value;
};

// Byte offset of slot 0 of parameter p in a record of `slots` program slots per parameter.
constexpr size_t Slot0(int p, int slots) { return static_cast<size_t>(2 * p * slots); }

using Record = std::vector<uint8_t>;

// memcpy writes the two bytes in native byte order at any offset, whatever its alignment; offset +
// 2 must not exceed the record's size.
void Put(Record& r, size_t offset, int16_t v) { std::memcpy(r.data() + offset, &v, sizeof v); }
int16_t Get(const Record& r, size_t offset) {
  int16_t v;
  std::memcpy(&v, r.data() + offset, sizeof v);
  return v;
}

class Driver {
 public:
  // last refers to DirTests::LastResult, so each call made through this Driver overwrites it with
  // that call's result.
  Driver(DriverId id, int16_t& last) : id_(id), last_(last) {}
  int16_t Do(const Call& c) {
    switch (c.argc) {
      case 0: return last_ = Entry<int16_t()>(id_, c.entry)();
      case 1: return last_ = Entry<int16_t(int16_t)>(id_, c.entry)(c.a);
      default: return last_ = Entry<int16_t(int16_t, int16_t)>(id_, c.entry)(c.a, c.b);
    }
  }
  // A record call with the version 1.
  int16_t Rec(const char* entry, Record& r) {
    // Passes the version 1 and a pointer to the record's bytes; the buffer's size comes from the
    // row's record size.
    return last_ = Entry<int16_t(int16_t, void*)>(id_, entry)(1, r.data());
  }
  // A detection into an identity record.
  int16_t Detect(const char* entry, Record& r) {
    return last_ = Entry<int16_t(void*)>(id_, entry)(r.data());
  }
  // Calls in order, stopping at the first non-zero result; true when all returned 0.
  bool Chain(const std::vector<Call>& calls) {
    // An empty list returns true without a call. After a failure, LastResult holds the result of
    // the failing call.
    for (const Call& c : calls)
      if (Do(c) != 0) return false;
    return true;
  }

 private:
  DriverId id_;
  int16_t& last_;
};

}  // namespace

// The first pattern: Brisko, Veltra8, Veltra4, Veltra6 and Ferrin.
struct FirstPattern {
  DriverId driver;
  const char* set_rl_channel;
  std::vector<Call> read;
  const char* get_config;
  const char* get_params;
  const char* set_config;
  const char* set_params;
  const char* set_to_test;
  const char* set_active_program;
  // Sizes of the saved and test copies of the configuration and parameter records.
  size_t config_size, params_size;
  std::vector<FieldValue> test_params;  // slot 0 of the test parameters
  size_t input_mux;                     // slot 0 of the input selection
  // Value written to input_mux for the front microphone; every row's test parameters first set it
  // to 3.
  int16_t front_input;
  std::vector<FieldValue> test_config;
  int guard;  // byte offset of the test word; -1: the record has none
  // Chains run after the test set-up, after the front switch and after the final write.
  std::vector<Call> test_load, front_load, final_store;
  // Configuration offsets that receive the port spacing, the correction value and the microphone
  // word.
  size_t dir_spacing, mic_cal, cal_input;
  bool status_twice;  // the rear-microphone status before and after the sweep set-up
};

// The second pattern: ZK2 and ZK3.
struct SecondPattern {
  DriverId driver;
  const char* name;  // in the compatibility message
  // Compared with the 16-bit word at byte 0 of the detection record.
  int16_t platform_id;
  int16_t major;  // -1: any
  const char* set_rl_channel;
  const char* detect;
  size_t detect_size;
  const char* read;
  const char* get_config;
  const char* get_params;
  const char* set_config;
  const char* set_params;
  const char* set_to_test;  // null: none
  const char* set_active_program;
  const char* load;
  const char* lock;
  const char* audio_on;
  size_t config_size, params_size;
  std::vector<FieldValue> test_config;  // set with the test parameters when not empty
  // Byte offset in the configuration of the test word, which is set before the final configuration
  // write.
  size_t guard;
  const char* failed;  // status after responses that differ too much
};

namespace {

// Shorthand for offsetof in the row tables.
#define OFF(T, f) offsetof(T, f)

// Gives count zero-valued entries 10 bytes apart: Ratios(x, 4) gives x, x+10, x+20 and x+30.
std::vector<FieldValue> Ratios(size_t first, int count) {
  std::vector<FieldValue> v;
  for (int i = 0; i < count; ++i) v.push_back({first + static_cast<size_t>(10 * i), 0});
  return v;
}

// Takes a by value, so appending b changes only the copy that is returned.
std::vector<FieldValue> Join(std::vector<FieldValue> a, const std::vector<FieldValue>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const FirstPattern& BriskoRow() {
  using brisko::Brisko_Config;
  using brisko::Brisko_Params;
  // Built once, on first use. Its braces follow FirstPattern's field order, so adding a field to
  // the struct shifts every row.
  static const FirstPattern row{
      DriverId::Brisko, "Brisko_Set_RL_channel", {C1("Brisko_Read", -1)}, "Brisko_Get_config",
      "Brisko_Get_params", "Brisko_Set_config", "Brisko_Set_params", "Brisko_SetToTest",
      "Brisko_Set_active_program", sizeof(Brisko_Config), sizeof(Brisko_Params),
      {{OFF(Brisko_Params, input_mux), 3}, {OFF(Brisko_Params, preamp_gain), 1},
       {OFF(Brisko_Params, CA_ratio), 0}, {OFF(Brisko_Params, CB_ratio), 0},
       {OFF(Brisko_Params, CC_ratio), 0}, {OFF(Brisko_Params, CD_ratio), 0},
       {OFF(Brisko_Params, Noise_Reduction), 0}, {OFF(Brisko_Params, FBC_Enable), 0},
       {OFF(Brisko_Params, matrix_gain), 30}},
      OFF(Brisko_Params, input_mux), 1,
      {{OFF(Brisko_Config, VC_MAP), 0}, {OFF(Brisko_Config, Mic_Cal), 0}},
      static_cast<int>(OFF(Brisko_Config, test)),
      {C1("Brisko_Load", -2), C0("Brisko_Audio_on")},
      {C1("Brisko_Load", -2), C0("Brisko_Audio_on")},
      {C1("Brisko_Load", -1), C0("Brisko_Lock"), C0("Brisko_Audio_on")},
      OFF(Brisko_Config, Dir_Spacing), OFF(Brisko_Config, Mic_Cal), OFF(Brisko_Config, Cal_Input),
      true};
  return row;
}

const FirstPattern& Veltra8Row() {
  using veltra8::Veltra8_Config;
  using veltra8::Veltra8_Params;
  // Unlike Brisko, the front input is 0, the rear status is shown once, and eight ratio entries
  // join the test parameters.
  static const FirstPattern row{
      DriverId::Veltra8, "Set_RL_channel", {C1("Read", -1)}, "Get_config", "Get_params",
      "Set_config", "Set_params", "SetToTest", "Set_active_program", sizeof(Veltra8_Config),
      sizeof(Veltra8_Params),
      Join({{OFF(Veltra8_Params, input_mux), 3}, {OFF(Veltra8_Params, preamp_gain0), 4},
            {OFF(Veltra8_Params, preamp_gain1), 4}, {OFF(Veltra8_Params, Noise_Reduction), 0},
            {OFF(Veltra8_Params, FBC_Enable), 0}, {OFF(Veltra8_Params, matrix_gain), 30}},
           Ratios(OFF(Veltra8_Params, C1_Ratio), 8)),
      OFF(Veltra8_Params, input_mux), 0,
      {{OFF(Veltra8_Config, VC_Enable), 0}, {OFF(Veltra8_Config, Mic_Cal), 0}},
      static_cast<int>(OFF(Veltra8_Config, test)),
      {C1("Load", -2), C1("Audio_on", 0)},
      {C1("Load", -2), C1("Audio_on", 0)},
      {C1("Load", -1), C0("Lock"), C1("Audio_on", 0)},
      OFF(Veltra8_Config, Dir_Spacing), OFF(Veltra8_Config, Mic_Cal), OFF(Veltra8_Config, Cal_Input),
      false};
  return row;
}

const FirstPattern& Veltra4Row() {
  using veltra4::Veltra4_Config;
  using veltra4::Veltra4_Params;
  // Read, Load and Lock take 0 here, where the other Veltra rows pass -1 or -2.
  static const FirstPattern row{
      DriverId::Veltra4, "Set_RL_channel", {C1("Read", 0)}, "Get_config", "Get_params",
      "Set_config", "Set_params", "SetToTest", "Set_active_program", sizeof(Veltra4_Config),
      sizeof(Veltra4_Params),
      Join({{OFF(Veltra4_Params, input_mux), 3}, {OFF(Veltra4_Params, preamp_gain0), 4},
            {OFF(Veltra4_Params, preamp_gain1), 4}, {OFF(Veltra4_Params, FBC_Enable), 0},
            {OFF(Veltra4_Params, Noise_Reduction), 0}, {OFF(Veltra4_Params, matrix_gain), 30}},
           Ratios(OFF(Veltra4_Params, C1_ratio), 4)),
      OFF(Veltra4_Params, input_mux), 1,
      {{OFF(Veltra4_Config, VC_Enable), 0}, {OFF(Veltra4_Config, Mic_Cal), 0}},
      static_cast<int>(OFF(Veltra4_Config, test)),
      {C1("Load", 0), C1("Audio_on", 0)},
      {C1("Load", 0), C1("Audio_on", 0)},
      {C1("Load", 0), C1("Lock", 0), C1("Audio_on", 0)},
      OFF(Veltra4_Config, Dir_Spacing), OFF(Veltra4_Config, Mic_Cal), OFF(Veltra4_Config, Cal_Input),
      false};
  return row;
}

const FirstPattern& Veltra6Row() {
  // Reads and loads the configuration and parameters through separate entries, using the classic
  // parameter record.
  static const FirstPattern row{
      DriverId::Veltra6, "Set_RL_channel", {C0("ReadConfig"), C0("ReadParams")}, "Get_config",
      "Get_paramsClassic", "Set_config", "Set_paramsClassic", "SetToTest", "Set_active_program",
      sizeof(Veltra6_Config), sizeof(Veltra6_ParamsClassic),
      Join({{OFF(Veltra6_ParamsClassic, input_mux), 3},
            {OFF(Veltra6_ParamsClassic, preamp_gain0), 4},
            {OFF(Veltra6_ParamsClassic, preamp_gain1), 4},
            {OFF(Veltra6_ParamsClassic, FBC_Enable), 0},
            {OFF(Veltra6_ParamsClassic, Noise_Reduction), 0},
            {OFF(Veltra6_ParamsClassic, matrix_gain), 30}},
           Ratios(OFF(Veltra6_ParamsClassic, C1_Ratio), 6)),
      OFF(Veltra6_ParamsClassic, input_mux), 1,
      {{OFF(Veltra6_Config, VC_Enable), 0}, {OFF(Veltra6_Config, Mic_Cal), 0}},
      -1,  // no test word: the configuration call takes the calibration words as they come
      {C0("LoadConfig"), C0("LoadParams"), C1("Audio_on", 0)},
      {C0("LoadParams"), C1("Audio_on", 0)},
      // The parameters are loaded, not stored.
      {C0("LoadConfig"), C0("LoadParams"), C0("LockConfig"), C1("Audio_on", 0)},
      OFF(Veltra6_Config, Dir_Spacing), OFF(Veltra6_Config, Mic_Cal), OFF(Veltra6_Config, Cal_Input),
      false};
  return row;
}

const FirstPattern& FerrinRow() {
  // Ferrin_Params: 43 parameters by 5 slots; Ferrin_Config by byte offset.
  std::vector<FieldValue> params = {{Slot0(0, 5), 3}, {Slot0(1, 5), 4}, {Slot0(2, 5), 4},
                                    {Slot0(40, 5), 0}, {Slot0(41, 5), 0}, {Slot0(39, 5), 30}};
  // Offsets are plain numbers. With 5 slots, Slot0(1, 5) is 10 and Slot0(39, 5) is 390, and
  // Ratios(Slot0(3, 5), 8) gives 30, 40 and so on up to 100. Config offset 36 is cleared for the
  // test and later receives the correction value; 50 is the test word.
  static const FirstPattern row{
      DriverId::Ferrin, "Ferrin_Set_RL_channel", {C1("Ferrin_Read", -1)}, "Ferrin_Get_config",
      "Ferrin_Get_params", "Ferrin_Set_config", "Ferrin_Set_params", "Ferrin_SetToTest",
      "Ferrin_Set_active_program", sizeof(ferrin::Ferrin_Config), sizeof(ferrin::Ferrin_Params),
      Join(params, Ratios(Slot0(3, 5), 8)), Slot0(0, 5), 0,
      {{4, 0}, {36, 0}}, 50,
      {C1("Ferrin_Load", -2), C1("Ferrin_Audio_on", 0)},
      {C1("Ferrin_Load", -2), C1("Ferrin_Audio_on", 0)},
      {C1("Ferrin_Load", -1), C0("Ferrin_Lock"), C1("Ferrin_Audio_on", 0)},
      10, 36, 34, false};
  return row;
}

const SecondPattern& Zk2Row() {
  // A major of -1 accepts any version. With no SetToTest entry and an empty test configuration,
  // only the parameters change for the test; the test word is at byte 28.
  static const SecondPattern row{
      DriverId::ZKdriver, "ZK2", 5, -1, "ZK_set_RL_channel", "ZK_detect", sizeof(zk::ZK_Detect_data),
      "ZK_read", "ZK2_get_config", "ZK2_get_params", "ZK2_set_config", "ZK2_set_params", nullptr,
      "ZK_set_active_program", "ZK_load", "ZK_lock", "ZK_audio_on", sizeof(zk::ZK2_Config),
      sizeof(zk::ZK2_Params), {}, 28, "Calibration Failed . . ."};
  return row;
}

const SecondPattern& Zk3Row() {
  // Requires major 4, calls ZK3_SetToTest and writes the test configuration with word 4 cleared;
  // the test word is at byte 38.
  static const SecondPattern row{
      DriverId::LumeqZK3, "ZK3", 6, 4, "ZK3_set_RL_channel", "ZK3_detect",
      sizeof(zk3::ZK3_Detect_data), "ZK3_read", "ZK3_get_config", "ZK3_get_params",
      "ZK3_set_config", "ZK3_set_params", "ZK3_SetToTest", "ZK3_set_active_program", "ZK3_load",
      "ZK3_lock", "ZK3_audio_on", sizeof(zk3::ZK3_Config), sizeof(zk3::ZK3_Params), {{4, 0}}, 38,
      "Calibration Failed"};
  return row;
}

// Value from driver_api/write_guard.h, stored in a record's test word before a configuration
// write.
constexpr int16_t kGuard = static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);

// Message shows an OK box with no icon; Exclamation adds the exclamation icon.
void Message(const std::string& text) { faderon::ShowOkMessage({text, ""}); }
void Exclamation(const std::string& text) {
  faderon::ShowOkMessage({text, "", faderon::MessageIcon::Exclamation});
}

}  // namespace

// ---- Identification ------------------------------------------------------------------------

void DirTests::RunCalibration() {
  // Detection always goes through the Veltra8 driver's Detect entry, whatever aid is connected;
  // the ZK rows detect again with their own driver.
  veltra8::Generic_Detect_data identity{};
  LastResult = Entry<int16_t(veltra8::Generic_Detect_data*)>(DriverId::Veltra8, "Detect")(&identity);
  if (LastResult == 0) {
    // Each platform ID maps to its Calibrate method. A failed detection or any other ID falls
    // through to the message below.
    switch (identity.Platform_ID) {
      case 10: return CalibrateFerrin();
      case 20: return CalibrateVeltra6();
      case 21: return CalibrateVeltra4();
      case 23: return CalibrateVeltra8();
      case 7: return CalibrateBrisko();
      case 6: return CalibrateZK3();
      case 5: return CalibrateZK2();
      default: break;
    }
  }
  Message("Invalid Hybrid connected.");
  host_.UpdateStatus("Calibration Failed");
}

// Each platform method passes its static row to the matching Calibrate overload.
void DirTests::CalibrateVeltra8() { Calibrate(Veltra8Row()); }
void DirTests::CalibrateVeltra4() { Calibrate(Veltra4Row()); }
void DirTests::CalibrateVeltra6() { Calibrate(Veltra6Row()); }
void DirTests::CalibrateBrisko() { Calibrate(BriskoRow()); }
void DirTests::CalibrateFerrin() { Calibrate(FerrinRow()); }
void DirTests::CalibrateZK2() { Calibrate(Zk2Row()); }
void DirTests::CalibrateZK3() { Calibrate(Zk3Row()); }

// ---- Analyzer steps ------------------------------------------------------------------------

namespace {
// FonixType 2 and 3 use the mode and test-run commands; 0, 1 and any other value use the tone mode
// and the 6500 start.
bool Model7000Or8000(int16_t type) { return type == 2 || type == 3; }
}  // namespace

// RunTestAndReceive(0) ends a running test, where StartTest sends 1 on the 7000 and 8000.
void DirTests::StopTest() { fonix_.RunTestAndReceive(0); }

void DirTests::SetupSweep() {
  // Stops any running test first, so each set-up starts from a stopped test.
  StopTest();
  if (Model7000Or8000(host_.FonixType()))
    fonix_.SelectMode(10);
  else
    fonix_.SelectToneMode();
  fonix_.SendIdle();
  fonix_.SetOption12(0);
  // Amplitude 60 and noise reduction 4 stay in force through the sweep until QuietAnalyzer sets
  // both to 0.
  fonix_.SetAmplitude(60);
  fonix_.SetNoiseReduction(4);
}

void DirTests::StartTest() {
  if (Model7000Or8000(host_.FonixType()))
    fonix_.RunTestAndReceive(1);
  else
    fonix_.StartTest6500();
  fonix_.SendIdle();
}

bool DirTests::Sweep(std::array<float, 64>& sweep) {
  // The sweep counts only when RunSweep returns 0 and the answer holds at least 75 words: 2 + 9 +
  // 64.
  fonix_.SetReadyTimeout(20000);
  const int16_t result = fonix_.RunSweep();
  // The answer of a sweep: first word, length word, nine words and the 64 points.
  const bool swept = result == 0 && fonix_.answerLength >= 75;
  // Points come from rows 12 to 75 of the response table, column 1, in hundredths, so 6050 becomes
  // 60.5.
  fonix_.ReceiveResponse();
  for (size_t j = 0; j < sweep.size(); ++j)
    sweep[j] = static_cast<float>(fonix_.responseTable[12 + j][1]) / 100.0f;
  return swept;
}

// Sets noise reduction and amplitude to 0. Each measuring path that ends after a sweep set-up
// calls it.
void DirTests::QuietAnalyzer() {
  fonix_.SetNoiseReduction(0);
  fonix_.SetAmplitude(0);
}

// ---- Shared steps of both patterns ----------------------------------------------------------

std::optional<Correction> DirTests::Measure(const MeasureSteps& steps) {
  const std::string rear = "Rear Mic - Running 60dB SPL Sweep . . .";
  // Of the shown rows, only Brisko sets status_twice.
  if (steps.status_twice) {
    host_.SetCalStep("Rear Mic");
    host_.UpdateStatus(rear);
  }
  SetupSweep();
  host_.SetCalStep("Rear Mic");
  host_.UpdateStatus(rear);
  StartTest();
  if (!SweepRear()) {
    QuietAnalyzer();
    host_.UpdateStatus(steps.sweep_failed);
    return std::nullopt;
  }
  // switch_front quiets the analyzer and reports its own failure, so only nullopt is passed on
  // here.
  if (!steps.switch_front()) return std::nullopt;
  SetupSweep();
  host_.SetCalStep("Front Mic");
  host_.UpdateStatus("Front Mic - Running 60dB SPL Sweep . . .");
  StartTest();
  const bool swept = SweepFront();
  // Quieted before the check, so the analyzer goes quiet whether or not the front sweep worked.
  QuietAnalyzer();
  if (!swept) {
    host_.UpdateStatus(steps.sweep_failed);
    return std::nullopt;
  }
  // Front comes first, so a front level below the rear gives word 1.
  const std::optional<Correction> c = CalculateCorrection(FrontSweep, RearSweep);
  if (!c) {
    Message("Microphones cannot be calibrated - their responses differ too much!");
    host_.UpdateStatus(steps.differ_failed);
  }
  return c;
}

Correction DirTests::ManualChoice() const { return {host_.ManualValue(), host_.ManualWord()}; }

// input shows the microphone word as the digit 0 or 1; factor is CalFactorText of the value.
void DirTests::Finish(bool written, const Correction& c) {
  if (written) {
    host_.ShowResult(std::to_string(c.word), CalFactorText(c.value));
    host_.UpdateStatus("Calibration Complete");
  } else {
    host_.UpdateStatus("Calibration Failed");
  }
}

// ---- First pattern ----------------------------------------------------------------------------

void DirTests::Calibrate(const FirstPattern& row) {
  // The saved records keep the aid's own settings for the final write. The test records are
  // altered copies used only during the sweeps.
  Driver d(row.driver, LastResult);
  Record saved_config(row.config_size), saved_params(row.params_size);
  Record test_config(row.config_size), test_params(row.params_size);

  host_.SetCalStep("Read HI");
  host_.UpdateStatus("Reading HI");
  // Stops at the first failing call, so LastResult holds that call's result, or 0 when the whole
  // read succeeded.
  bool ok = d.Do(C1(row.set_rl_channel, 0)) == 0 && d.Chain(row.read) &&
            d.Rec(row.get_config, saved_config) == 0 && d.Rec(row.get_params, saved_params) == 0;

  Correction c;
  // Manual mode skips the test set-up and the sweeps; the read is checked only at the final write,
  // through LastResult.
  if (host_.ManualCal()) {
    c = ManualChoice();
  } else {
    // The test copies are read after SetToTest(1, 0), while the saved copies were read before it.
    ok = ok && d.Do(C2(row.set_to_test, 1, 0)) == 0 && d.Rec(row.get_config, test_config) == 0 &&
         d.Rec(row.get_params, test_params) == 0;
    host_.SetCalStep("Config HI");
    host_.UpdateStatus("Setting up HI");
    for (const FieldValue& f : row.test_params) Put(test_params, f.offset, f.value);
    for (const FieldValue& f : row.test_config) Put(test_config, f.offset, f.value);
    ok = ok && d.Rec(row.set_params, test_params) == 0 &&
         d.Do(C1(row.set_active_program, 0)) == 0;
    // The test word goes in just before the configuration write. Rows with guard -1 write the
    // configuration as it stands.
    if (row.guard >= 0) Put(test_config, static_cast<size_t>(row.guard), kGuard);
    ok = ok && d.Rec(row.set_config, test_config) == 0 && d.Chain(row.test_load);
    if (!ok) {
      host_.UpdateStatus("Device Setup Failed");
      return;
    }
    // Waits a second after loading the test program before the first sweep.
    sysclock::sleep_ms(1000);

    // The lambda captures d, test_params and row by reference. It runs only inside Measure, while
    // they are still alive.
    const MeasureSteps steps{row.status_twice, "Calibration Failed", "Calibration Failed", [&] {
                               // The front microphone: each call checked, so a failed switch
                               // never measures the rear microphone twice.
                               Put(test_params, row.input_mux, row.front_input);
                               // Writes the front input and runs front_load, checking each call in
                               // order.
                               if (d.Rec(row.set_params, test_params) == 0 && d.Chain(row.front_load))
                                 return true;
                               QuietAnalyzer();
                               host_.UpdateStatus("Device Setup Failed");
                               return false;
                             }};
    const std::optional<Correction> measured = Measure(steps);
    if (!measured) return;
    c = *measured;
  }

  host_.UpdateStatus("Updating HI Settings");
  // In manual mode, the choice is read again from the host here.
  if (host_.ManualCal()) c = ManualChoice();
  Put(saved_config, row.dir_spacing, host_.PortSpacing());
  Put(saved_config, row.mic_cal, c.value);
  Put(saved_config, row.cal_input, c.word);
  // The final configuration also carries the test word when the row has one.
  if (row.guard >= 0) Put(saved_config, static_cast<size_t>(row.guard), kGuard);
  // LastResult == 0 requires the last call made so far to have succeeded. The writes then go
  // configuration, parameters and final_store, in that order.
  const bool written = LastResult == 0 && d.Rec(row.set_config, saved_config) == 0 &&
                       d.Rec(row.set_params, saved_params) == 0 && d.Chain(row.final_store);
  Finish(written, c);
}

// ---- Second pattern ---------------------------------------------------------------------------

void DirTests::Calibrate(const SecondPattern& row) {
  Driver d(row.driver, LastResult);
  Record identity(row.detect_size);
  Record saved_config(row.config_size), saved_params(row.params_size);
  Record test_config(row.config_size), test_params(row.params_size);

  // The channel call's result goes unchecked; Detect overwrites LastResult next.
  d.Do(C1(row.set_rl_channel, 0));
  if (d.Detect(row.detect, identity) != 0) {
    Exclamation("Error: detect function");
    return;
  }
  // Byte 0 of the identity holds the platform and byte 2 the major version.
  const int16_t platform = Get(identity, 0), major = Get(identity, 2);
  // ZK2 checks only for platform 5; ZK3 requires platform 6 and major 4. A mismatch shows, for
  // example, "connected device not compatible ZK3 Platform - PlatID=5 AlgMaj=3".
  if (platform != row.platform_id || (row.major >= 0 && major != row.major)) {
    Exclamation(std::string("connected device not compatible ") + row.name +
                " Platform - PlatID=" + std::to_string(platform) +
                " AlgMaj=" + std::to_string(major));
    return;
  }

  host_.SetCalStep("Read HI");
  host_.UpdateStatus("Reading HI");
  std::vector<Call> read = {C1(row.read, -1)};
  // Only ZK3 calls SetToTest(6, 1). read_ok is acted on later: automatic mode checks it before the
  // test set-up, and both modes check it before the final write.
  bool read_ok = d.Chain(read) && d.Rec(row.get_config, saved_config) == 0 &&
                 d.Rec(row.get_params, saved_params) == 0 &&
                 (row.set_to_test == nullptr || d.Do(C2(row.set_to_test, 6, 1)) == 0) &&
                 d.Rec(row.get_config, test_config) == 0 && d.Rec(row.get_params, test_params) == 0 &&
                 d.Do(C1(row.set_active_program, 0)) == 0;

  Correction c;
  if (host_.ManualCal()) {
    c = ManualChoice();
  } else {
    host_.SetCalStep("Config HI");
    host_.UpdateStatus("Setting up HI");
    // Four slots per parameter, so Slot0(11, 4) is 88 and Slot0(24, 4) is 192. Parameter 0 starts
    // at 3 and becomes 1 for the front microphone.
    const FieldValue test[] = {{Slot0(0, 4), 3},  {Slot0(1, 4), 1},  {Slot0(2, 4), 0},
                               {Slot0(3, 4), 0},  {Slot0(4, 4), 0},  {Slot0(5, 4), 0},
                               {Slot0(11, 4), 0}, {Slot0(24, 4), 30}, {Slot0(26, 4), 0}};
    for (const FieldValue& f : test) Put(test_params, f.offset, f.value);
    for (const FieldValue& f : row.test_config) Put(test_config, f.offset, f.value);
    // The configuration is written for the test only when the row has test words, so ZK2 leaves it
    // unchanged.
    const bool set_up = read_ok && d.Rec(row.set_params, test_params) == 0 &&
                        (row.test_config.empty() || d.Rec(row.set_config, test_config) == 0) &&
                        d.Do(C1(row.load, -1)) == 0 && d.Do(C0(row.audio_on)) == 0;
    if (!set_up) {
      Message("HI Communication Error");
      return;
    }
    const MeasureSteps steps{false, row.failed, row.failed, [&] {
                               // Front switch: parameter 0 is set to 1, then loaded with -2, and
                               // audio is turned on.
                               Put(test_params, Slot0(0, 4), 1);
                               if (d.Rec(row.set_params, test_params) == 0 &&
                                   d.Do(C1(row.load, -2)) == 0 && d.Do(C0(row.audio_on)) == 0)
                                 return true;
                               QuietAnalyzer();
                               Message("HI Communication Error setting AI1");
                               return false;
                             }};
    const std::optional<Correction> measured = Measure(steps);
    if (!measured) return;
    c = *measured;
  }

  // Fixed offsets 8, 10 and 12 take the port spacing, the value and the word in both ZK
  // configurations; the test word is always set.
  Put(saved_config, 8, host_.PortSpacing());
  Put(saved_config, 10, c.value);
  Put(saved_config, 12, c.word);
  Put(saved_config, row.guard, kGuard);
  // Parameters are written before the configuration here, the reverse of the first pattern,
  // followed by load -1, lock and audio on.
  const bool written = read_ok && d.Rec(row.set_params, saved_params) == 0 &&
                       d.Rec(row.set_config, saved_config) == 0 && d.Do(C1(row.load, -1)) == 0 &&
                       d.Do(C0(row.lock)) == 0 && d.Do(C0(row.audio_on)) == 0;
  Finish(written, c);
}

}  // namespace beamtrim
