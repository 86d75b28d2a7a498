// Internal state and operations of the Kelvade450 driver.
#pragma once
#include <cstdint>
#include <span>

#define KELVADE450_TYPES_ONLY
#include "Kelvade450.h"
#undef KELVADE450_TYPES_ONLY
#include "drivers_common/frame.h"
#include "drivers_common/limits.h"
#include "drivers_common/link.h"
#include "drivers_common/paged_image.h"
#include "drivers_common/response_model.h"
#include "drivers_common/shared_exports.h"
#include "identity/identity.h"

namespace k450 {

using namespace kelvade450;

constexpr int16_t kPlatformId = 8;
constexpr int kPrograms = 5;
constexpr int kPages = 13;
constexpr int kFrameBits = 80;

// Parameter field k (record order, 0..27) of program p.
enum ParamField : int {
  P_input_mux, P_preamp_gain0, P_preamp_gain1, P_CA_ratio, P_CB_ratio, P_CC_ratio, P_CD_ratio,
  P_threshold, P_Low_Cut, P_High_Cut, P_Noise_Reduction, P_BEQ1_gain,
  P_matrix_gain = P_BEQ1_gain + 12, P_MPO_level, P_FBC_Enable, P_Cal_Input, P_Mic_Cal,
  kParamFields
};
inline int16_t& param(Kelvade450_Params& r, int k, int p) { return reinterpret_cast<int16_t(*)[5]>(&r)[k][p]; }
inline int16_t param(const Kelvade450_Params& r, int k, int p) {
  return reinterpret_cast<const int16_t(*)[5]>(&r)[k][p];
}
inline int32_t& manf_reserve(Kelvade450_Config& c, int n) { return (&c.MANF_reserve_1)[n - 1]; }
inline int32_t& manf_reserve(Kelvade450_Detect_data& d, int n) { return (&d.MANF_reserve_1)[n - 1]; }

struct State {
  dcommon::SideData sides;
  int16_t platform_id[2] = {6, 6};
  Kelvade450_Params params[2] = {};
  Kelvade450_Config config[2] = {};
  Kelvade450_Detect_data detect[2] = {};
  Kelvade450_Target target[2] = {};
  float response[dcommon::model::kPoints] = {};
  uint16_t header_checksum = 0;
  uint8_t bits[kFrameBits] = {};  // the last frame, then its reply
  // The own identity header is decoded here and committed when it is complete and sound.
  Kelvade450_Detect_data id_scratch = {};
  uint16_t id_scratch_checksum = 0;
};

State& st();
dcommon::Link& link();
dcommon::PagedImage& image();
const dcommon::FrameScheme& scheme();
inline int side() { return link().side() & 1; }
constexpr identity::RecordLayout kDetectLayout = identity::record_layout_of<Kelvade450_Detect_data>();

// ---- Data tables --------------------------------------------------------------------------
extern const dcommon::ImageLayout kImageLayout;
std::span<const dcommon::FieldLimit> param_limits();
std::span<const dcommon::FieldLimit> config_limits();

// ---- Memory image -------------------------------------------------------------------------
// Packs the side's records into pages 0..11 and the checksum (also into reserved4).
void pack_image();
// Stores reply page n (payload words of the frame bit array) and decodes its fields.
void unpack_page(int n);

// ---- Frames and engine --------------------------------------------------------------------
void build_frame(int command, int index, uint8_t* packed);
int16_t check_own_status();
int16_t run_command(int command, int16_t selector);
int16_t comm_get_status(int16_t platform_id);
// Identity of an aid of another family (its platform id) into the side's record.
int16_t detect_other_family(int16_t family_id);

// ---- Model and AutoFit ------------------------------------------------------------------
void init_defaults();
dcommon::model::ModelInputs prepare_model();
void compute_response(int16_t level);
void auto_fit();
void copy_id_to_config();

}  // namespace k450
