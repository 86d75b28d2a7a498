// Internal state and operations of the Veltra8 driver.
#pragma once
#include <cstdint>

#include "Veltra8.h"

namespace v8 {

using namespace veltra8;

constexpr int kImageWords = 76;     // 19 pages of 4 words
constexpr int kLoadWords = 72;      // pages 0..17
constexpr int kFrameBits = 80;
constexpr int kLogBits = 2440;
constexpr int kLogBytes = kLogBits / 8;
constexpr int kLogTerms = 504;

constexpr int kIfHipro = 0, kIfCard = 1, kIfSimulation = 2, kIfNoahlink = 3, kIfEMiniTec = 5,
              kIfExtension = 100;

// The driver's one state block.
struct State {
  int32_t interface_type = -1;
  int16_t rl_channel = 0;
  int16_t side_state[2] = {-1, -1};
  int16_t platform_id[2] = {kPlatformId, kPlatformId};
  int16_t active_program[2] = {0, 0};
  Veltra8_Params params[2] = {};
  Veltra8_Config config[2] = {};
  Generic_Detect_data detect[2] = {};
  int16_t vp_language[2] = {0, 0};
  Veltra8_Target target[2] = {};
  Veltra8_Target2 target2[2] = {};
  int16_t autofit_ceiling[2] = {0, 0};
  float mic_response[2][kGridPoints] = {};
  float rec_response[2][kGridPoints] = {};
  float rec_saturation[2] = {0, 0};
  float response[kGridPoints] = {};
  Veltra8_DataLog datalog[2] = {};
  char extension_path[260] = {};

  uint16_t image[2][kImageWords] = {};
  uint16_t last_written[2][kLoadWords] = {};
  uint8_t frame_bits[kFrameBits] = {};

  uint8_t log_bits[kLogBits] = {};
  uint32_t log_terms[kLogTerms] = {};
  uint32_t log_check = 0;

  float weights[20][kGridPoints] = {};
};

State& st();
inline int side() { return st().rl_channel & 1; }
inline bool noahlink() { return st().interface_type == kIfNoahlink; }

// Parameter k of program p.
inline int16_t& param(Veltra8_Params& r, int k, int p) {
  return reinterpret_cast<int16_t(*)[5]>(&r)[k][p];
}
inline int16_t param(const Veltra8_Params& r, int k, int p) {
  return reinterpret_cast<const int16_t(*)[5]>(&r)[k][p];
}
// 16-bit configuration word i (0..31).
inline int16_t& config_word(Veltra8_Config& c, int i) { return reinterpret_cast<int16_t*>(&c)[i]; }
inline int32_t& manf_reserve(Veltra8_Config& c, int n) {  // n = 1..10
  return (&c.MANF_reserve_1)[n - 1];
}
inline int32_t& manf_reserve(Generic_Detect_data& d, int n) { return (&d.MANF_reserve_1)[n - 1]; }

// ---- Limits -----------------------------------------------------------------------------
// Mode 0: 3 when a value lies outside 0..limit (record unchanged), else 0; the first such
// value is noted in *refused when given (refused 0 when there is none).
// Mode 1: every such value is brought to the nearest end of its range; 0.
int16_t clamp_params(Veltra8_Params& r, uint8_t mode, driver_api::RefusedValue* refused = nullptr);
int16_t clamp_config(Veltra8_Config& r, uint8_t mode, driver_api::RefusedValue* refused = nullptr);
int param_limit(int k);

// ---- Response model -------------------------------------------------------------------------
void init_defaults();
void fill_weights();
void compute_response(int16_t level);
// A saturation level whose held output stays finite at every MPO code.
bool saturation_usable(float level);
int16_t ratio_to_index(float r);
int16_t ratio_floor_index(float r);
int16_t threshold_to_code(int16_t t);
float vc_position_to_db(int16_t pos, int16_t mode, int16_t range, int16_t step);
int16_t vc_db_to_position(int16_t db, int16_t mode, int16_t range, int16_t step);
float vc_step_db();
extern const float kRatioTable[16];
extern const int kTargetPoints[11];

// ---- Automatic fits ---------------------------------------------------------------------------
void auto_fit(int16_t manf_id);
void auto_fit2(int16_t earmold);
// Evens out sng50 of the side's stored Target2 before AutoFit2 (elements 9, 10; with
// earmold 1 also 0..3).
void even_out_target2(int16_t earmold);
void fit_mpo_codes(int16_t fitted[8]);

// ---- Frames and sums --------------------------------------------------------------------------
int16_t convert_to_bit_array(int32_t command, int16_t page, uint8_t* packed, int16_t platform_id);
int16_t check_reply_frame(const uint8_t* packed, int16_t platform_id);
int16_t check_reply_pattern();
int16_t check_ack_reply();
int16_t gtechipID();
uint16_t image_checksum();
uint16_t identity_checksum();
uint32_t data_log_checksum();
void clear_data_log();
void pack_frame(const uint8_t* bits, int nbits, uint8_t* packed);    // interface's order
void unpack_frame(uint8_t* bits, int nbits, const uint8_t* packed);  // interface's order

// ---- Memory image -----------------------------------------------------------------------------
void pack_load_pages(int16_t platform_id);
void unpack_read_pages(int16_t page, int16_t platform_id);
void decode_detect_v8(int16_t page);
void remember_aid_image();
void list_changed_pages_v8(int16_t* count, int16_t* pages);

// ---- Data log -----------------------------------------------------------------------------
int16_t get_data_log(int16_t version);
void decode_data_log_transfer(int t);

// ---- Engine and identification ------------------------------------------------------------
int16_t comm_via_programmer(int32_t command, int16_t argument, int16_t platform_id);
int16_t read_all(int16_t argument);
int16_t play_tone_frame(int16_t freq, int16_t level, int16_t duration);
int16_t test_prompt_frame(int16_t beeps, int16_t prompt1, int16_t prompt2);
int16_t comm_detect(int16_t platform_id);
// Identity of an aid of another family (its platform id) into the side's record.
int16_t detect_family(int16_t platform_id);
void identity_to_config();

// ---- Names and trace ----------------------------------------------------------------------------
const char* command_name(int32_t code);
const char* error_text(int32_t code);
void trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void dump_words(const char* title, const uint8_t* bytes, int n);
void dump_frame_words(const char* title);

}  // namespace v8
