// Stand-in of the outside ZKdriver library (ZK1 and ZK2 aids).
#include "ZKdriver.h"

#include "standin/values.h"
#include "zkdriver.h"

using standin::Owned;
using standin::run;
using standin::values;

namespace {

// Each count is parameters per record; with four program slots of 16 bits, 29 gives the 232-byte
// ZK_Params and 27 the 216-byte ZK2_Params, and both size the default and test value tables below.
constexpr int kZk1Params = 29, kZk2Params = 27;

// ZK1 parameter indexes.
constexpr int kInputMux = 0, kHcRatio = 7, kHcThreshold = 8, kLcRatio = 11, kLcThreshold = 12, kEq1000 = 15,
              kMatrix1 = 25, kMpo1 = 26;
// ZK2 parameter indexes.
constexpr int kRatioA = 2, kThresholdA = 6, kBeq1 = 12, kMatrix2 = 24, kMpo2 = 25;

// The shared driver works only from this description. Record index 0 is ZK1 and 1 is ZK2, in both
// params and configs, and the exported wrappers below pass the same 0 or 1.
standin::DriverSpec spec() {
  standin::DriverSpec s;
  s.programs = 4;
  s.family_status = {100, 200, 300};  // ZK1, ZK2, and a ZK2 aid on the later chip
  s.interfaces = {0, 1, 2, 3, 5};
  s.platform_ids = {0, 1, 2, 3, 4, 5};
  s.default_platform_id = 1;

  standin::ParamSpec zk1;
  zk1.record.size = sizeof(zk::ZK_Params);
  zk1.model.matrix_gain = kMatrix1;
  // The model splits the 65-point grid into as many equal runs as this list holds, one band per
  // run.
  zk1.model.eq = run(kEq1000, 10);
  // The ratio and threshold lists must have the same length, or the model skips compression
  // entirely. With two channels, points 0-32 follow the LC pair and points 33-64 the HC pair,
  // since i * 2 / 65 first reaches 1 at i = 33.
  zk1.model.ratio = {kLcRatio, kHcRatio};
  zk1.model.threshold = {kLcThreshold, kHcThreshold};
  zk1.model.mpo = {kMpo1};
  // A rising scale: step 6 gives 0 dB and step 0 gives 2 (0 - 6) = -12 dB, so the default step 5
  // is -2 dB.
  zk1.model.eq_top = 6;
  // Input 3, the microphone on every ZK1 circuit type (input 0 has no option on any).
  zk1.defaults = values(kZk1Params, 0, {{{kInputMux}, 3}, {{kLcRatio, kHcRatio}, 6}, {{kLcThreshold, kHcThreshold}, 2},
                                        {run(kEq1000, 10), 5}, {{kMatrix1}, 25}});
  // The test setting: linear (ratio 0), flat (equaliser at 0 dB), MPO off.
  zk1.test_values = values(kZk1Params, 0, {{{0}, 3}, {run(kEq1000, 10), 6}, {{kMatrix1}, 25}});

  standin::ParamSpec zk2;
  zk2.record.size = sizeof(zk::ZK2_Params);
  zk2.model.matrix_gain = kMatrix2;
  zk2.model.eq = run(kBeq1, 12);
  zk2.model.eq_falling = true;  // the ZK2 scale: "+6 dB" at step 0 down to "-24 dB" at 15
  // With four channels, points 0-16 follow channel A, 17-32 B, 33-48 C and 49-64 D.
  zk2.model.ratio = run(kRatioA, 4);
  zk2.model.threshold = run(kThresholdA, 4);
  zk2.model.mpo = {kMpo2};
  // Equaliser at "-6 dB"; the test setting flat at " 0 dB".
  zk2.defaults = values(kZk2Params, 0, {{run(kRatioA, 4), 10}, {run(kThresholdA, 4), 2},
                                        {run(kBeq1, 12), 6}, {{kMatrix2}, 25}});
  // Matrix step 25 gives an overall gain of 60 - 25 = 35 dB before the fixed shape is added.
  zk2.test_values = values(kZk2Params, 0, {{{0}, 1}, {run(kBeq1, 12), 3}, {{kMatrix2}, 25}});
  s.params = {zk1, zk2};

  standin::RecordSpec c1;
  c1.size = sizeof(zk::ZK_Config);
  // A set_config does not keep these firmware words. The test reads them as 0 before any aid is
  // identified, and as 3 after reading an aid with firmware 3.18.
  c1.owned = {{offsetof(zk::ZK_Config, AlgVer_Major), Owned::FwMajor},
              {offsetof(zk::ZK_Config, AlgVer_Minor), Owned::FwMinor}};
  standin::RecordSpec c2;
  c2.size = sizeof(zk::ZK2_Config);
  c2.owned = {{offsetof(zk::ZK2_Config, reserved_word), Owned::Zero}};
  c2.calibration = {offsetof(zk::ZK2_Config, Dir_Spacing), offsetof(zk::ZK2_Config, Mic_Cal),
                    offsetof(zk::ZK2_Config, Cal_Input)};
  // The test shows this word reads back as 0 even after a guarded write.
  c2.guard_offset = offsetof(zk::ZK2_Config, write_guard);
  s.configs = {c1, c2};

  s.detect.size = sizeof(zk::ZK_Detect_data);
  s.detect.manf_id = offsetof(zk::ZK_Detect_data, MANF_ID);
  s.detect.reserved[1] = offsetof(zk::ZK_Detect_data, reserved2);
  s.detect.manf_reserve_first = offsetof(zk::ZK_Detect_data, MANF_reserve_1);
  // The four 32-bit words start at offset 16, so the last one sits at offset 28.
  s.detect.manf_reserve_count = 4;
  // A detection makes the side a ZK2 (circuit type 5) for the ZK2 chips (5, and 6 before
  // firmware 4), else a ZK1 of the chip's circuit type; the ZK2 records serve circuit types
  // 4 and 5.
  s.platform_for_chip = [](int16_t chip) -> int16_t {
    if (chip == 5 || chip == 6) return 5;
    return (chip >= 0 && chip <= 3) ? chip : 1;
  };
  // Circuit types 4 and 5 select the ZK2 records (kind 1) and all others select ZK1. The second
  // argument is not used.
  s.kind_for = [](int16_t platform_id, int16_t) { return (platform_id == 4 || platform_id == 5) ? 1 : 0; };
  return s;
}

standin::Driver& d() { return zkdriver_instance(); }

}  // namespace

// The driver is built once, on first use, and every exported call shares it. Tests clear its state
// with reset().
standin::Driver& zkdriver_instance() {
  static standin::Driver driver(spec());
  return driver;
}

int16_t ZK_set_interface_type(int16_t type) { return d().set_interface_type(type); }
int16_t ZK_initialize(void) { return d().initialize(); }
int16_t ZK_close(void) { return d().close(); }
int16_t ZK_set_RL_channel(int16_t channel) { return d().set_side(channel); }
int16_t ZK_set_platform_id(int16_t id) { return d().set_platform_id(id); }
int16_t ZK_detect(zk::ZK_Detect_data* detect) { return d().detect(detect); }
int16_t ZK_read(int16_t page) { return d().read(page); }
int16_t ZK_get_params(int16_t version, zk::ZK_Params* params) { return d().get_params(0, version, params); }
int16_t ZK_set_params(int16_t version, const zk::ZK_Params* params) { return d().set_params(0, version, params); }
int16_t ZK_get_config(int16_t version, zk::ZK_Config* config) { return d().get_config(0, version, config); }
int16_t ZK_set_config(int16_t version, const zk::ZK_Config* config) { return d().set_config(0, version, config); }
int16_t ZK2_get_params(int16_t version, zk::ZK2_Params* params) { return d().get_params(1, version, params); }
int16_t ZK2_set_params(int16_t version, const zk::ZK2_Params* params) { return d().set_params(1, version, params); }
int16_t ZK2_get_config(int16_t version, zk::ZK2_Config* config) { return d().get_config(1, version, config); }
int16_t ZK2_set_config(int16_t version, const zk::ZK2_Config* config) { return d().set_config(1, version, config); }
int16_t ZK_load(int16_t page) { return d().load(page); }
int16_t ZK_lock(void) { return d().lock(); }
int16_t ZK_audio_on(void) { return d().audio_on(-1); }
int16_t ZK_set_active_program(int16_t program) { return d().set_active_program(program); }
int16_t ZK_get_active_program(int16_t* program) { return d().get_active_program(program); }
int16_t ZK_get_FR_array(int16_t input_level, float* response) { return d().get_fr_array(input_level, response); }
int16_t ZK_set_mic_response(const float* response) { return d().set_mic_response(response); }
int16_t ZK_set_rec_response(const float* response) { return d().set_rec_response(response); }
// Both arguments are ignored, so any version or mode reaches set_to_test.
int16_t ZK_SetToTest(int16_t, int16_t) { return d().set_to_test(); }
int16_t ZK_get_last_interface_error(void) { return d().last_interface_error(); }
