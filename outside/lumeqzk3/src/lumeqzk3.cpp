// Stand-in of the outside LumeqZK3 library (ZK3 aids).
#include "LumeqZK3.h"

#include "lumeqzk3.h"
#include "standin/values.h"

using standin::Owned;
using standin::run;
using standin::values;

namespace {

// Word count handed to values() for both the defaults and the test setting.
constexpr int kParams = 27;
// Starting word positions of the parameter groups given to the record model below, together with
// the group lengths passed to run() there.
constexpr int kRatioA = 2, kThresholdA = 6, kBeq1 = 12, kMatrix = 24, kMpo = 25;

standin::DriverSpec spec() {
  standin::DriverSpec s;
  s.programs = 4;
  s.family_status = {300};
  // Interface type 4 is not in this list, which is why the tests see zkBadArgument for it.
  s.interfaces = {0, 1, 2, 3, 5};
  s.platform_ids = {6, 50, 60, 61};
  // The tests' emulated aid reports this platform id after detection.
  s.default_platform_id = 6;

  standin::ParamSpec p;
  p.record.size = sizeof(zk3::ZK3_Params);
  p.model.matrix_gain = kMatrix;
  p.model.eq = run(kBeq1, 12);
  p.model.ratio = run(kRatioA, 4);
  p.model.threshold = run(kThresholdA, 4);
  p.model.mpo = {kMpo};
  // Every word is 0 except the ratio group (10), the threshold group (2), the equaliser group (12)
  // and the matrix gain (25).
  p.defaults = values(kParams, 0, {{run(kRatioA, 4), 10}, {run(kThresholdA, 4), 2},
                                   {run(kBeq1, 12), 12}, {{kMatrix}, 25}});
  // The test setting: linear (ratio 0), flat (equaliser at 0 dB), MPO off.
  p.test_values = values(kParams, 0, {{{0}, 1}, {run(kBeq1, 12), 15}, {{kMatrix}, 25}});
  s.params = {p};

  standin::RecordSpec c;
  c.size = sizeof(zk3::ZK3_Config);
  // These words belong to the driver. Whatever a caller writes, they read back as 0, as the
  // round-trip test checks.
  c.owned = {{offsetof(zk3::ZK3_Config, KVO_reserve_1), Owned::Zero},
             {offsetof(zk3::ZK3_Config, KVO_reserve_2), Owned::Zero},
             {offsetof(zk3::ZK3_Config, reserved_word), Owned::Zero}};
  // These calibration words keep a caller's values only when write_guard carries
  // DRIVER_CAL_WRITE_GUARD; otherwise they stay at the driver's 0.
  c.calibration = {offsetof(zk3::ZK3_Config, Dir_Spacing), offsetof(zk3::ZK3_Config, Mic_Cal),
                   offsetof(zk3::ZK3_Config, Cal_Input)};
  c.guard_offset = offsetof(zk3::ZK3_Config, write_guard);
  s.configs = {c};

  s.detect.size = sizeof(zk3::ZK3_Detect_data);
  s.detect.manf_id = offsetof(zk3::ZK3_Detect_data, MANF_ID);
  s.detect.reserved[0] = offsetof(zk3::ZK3_Detect_data, reserved1);
  s.detect.reserved[1] = offsetof(zk3::ZK3_Detect_data, reserved2);
  s.detect.reserved[2] = offsetof(zk3::ZK3_Detect_data, reserved3);
  s.detect.reserved[3] = offsetof(zk3::ZK3_Detect_data, reserved4);
  s.detect.manf_reserve_first = offsetof(zk3::ZK3_Detect_data, MANF_reserve_1);
  // Ten manufacturer-reserved words, MANF_reserve_1 through MANF_reserve_10, start at this offset.
  s.detect.manf_reserve_count = 10;
  return s;
}

// Shorthand used by every exported call below.
standin::Driver& d() { return lumeqzk3_instance(); }

}  // namespace

standin::Driver& lumeqzk3_instance() {
  // A single driver per process, built from spec() on the first call. Tests clear it with reset()
  // rather than building a new one.
  static standin::Driver driver(spec());
  return driver;
}

int16_t ZK3_set_interface_type(int16_t type) { return d().set_interface_type(type); }
int16_t ZK3_initialize(void) { return d().initialize(); }
int16_t ZK3_close(void) { return d().close(); }
int16_t ZK3_set_RL_channel(int16_t channel) { return d().set_side(channel); }
int16_t ZK3_set_platform_id(int16_t id) { return d().set_platform_id(id); }
int16_t ZK3_detect(zk3::ZK3_Detect_data* detect) { return d().detect(detect); }
int16_t ZK3_read(int16_t page) { return d().read(page); }
// The record calls all pass 0 as the first argument, and spec() defines just one parameter and one
// config record. The tests show that version 1 is accepted and version 2 is answered with
// zkInvalidVersion.
int16_t ZK3_get_params(int16_t version, zk3::ZK3_Params* params) { return d().get_params(0, version, params); }
int16_t ZK3_set_params(int16_t version, const zk3::ZK3_Params* params) { return d().set_params(0, version, params); }
int16_t ZK3_get_config(int16_t version, zk3::ZK3_Config* config) { return d().get_config(0, version, config); }
int16_t ZK3_set_config(int16_t version, const zk3::ZK3_Config* config) { return d().set_config(0, version, config); }
int16_t ZK3_load(int16_t page) { return d().load(page); }
int16_t ZK3_lock(void) { return d().lock(); }
// Passes -1 to audio_on.
int16_t ZK3_audio_on(void) { return d().audio_on(-1); }
int16_t ZK3_set_active_program(int16_t program) { return d().set_active_program(program); }
int16_t ZK3_get_active_program(int16_t* program) { return d().get_active_program(program); }
int16_t ZK3_get_FR_array(int16_t input_level, float* response) { return d().get_fr_array(input_level, response); }
int16_t ZK3_set_mic_response(const float* response) { return d().set_mic_response(response); }
int16_t ZK3_set_rec_response(const float* response) { return d().set_rec_response(response); }
// Both arguments are ignored.
int16_t ZK3_SetToTest(int16_t, int16_t) { return d().set_to_test(); }
int16_t ZK3_get_last_interface_error(void) { return d().last_interface_error(); }
