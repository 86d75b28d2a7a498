// Internal pieces of the Veltra4 driver: memory images, record checks, test settings and
// frames. Every routine works on the side it is given.
#pragma once
#include <cstdint>
#include <span>

#define VELTRA4_TYPES_ONLY
#include "Veltra4.h"
#undef VELTRA4_TYPES_ONLY
#include "drivers_common/frame.h"
#include "drivers_common/limits.h"
#include "drivers_common/link.h"
#include "drivers_common/paged_image.h"
#include "drivers_common/param_errors.h"
#include "drivers_common/response_model.h"
#include "drivers_common/shared_exports.h"

namespace v4 {

using namespace veltra4;

constexpr int16_t kPlatformId = 21;
constexpr int kPrograms = 5;
constexpr int kPages = 10;
constexpr uint16_t kParamWords = 4;   // words per parameter page
constexpr uint16_t kMdaWords = 10;    // words per manufacturer-data page
constexpr uint16_t kParamsChecksumWord = 37;
constexpr uint16_t kPassCodeWord = 98;
constexpr uint16_t kMdaChecksumWord = 99;

// ---- Memory images ------------------------------------------------------------------------
extern const dcommon::ImageLayout kParamsLayout;  // 10 pages of 4 words, checksum word 37
extern const dcommon::ImageLayout kMdaLayout;     // 10 pages of 10 words, checksum word 99

// Packs the records into the side's parameter image with its checksum; words 38 and 39 keep
// what the last read delivered.
void pack_image(dcommon::PagedImage& image, int side, const Veltra4_Params& params,
                const Veltra4_Config& config);
// Stores read page p (payload words 0..3 of an 80-bit reply) and decodes its fields.
void unpack_page(dcommon::PagedImage& image, int side, int page, const uint8_t* reply_bits,
                 Veltra4_Params& params, Veltra4_Config& config);

// Packs the record into the side's area image with pass_code in word 98 (the record's own
// PassCode field is not used) and the checksum into word 99.
void pack_mda(dcommon::PagedImage& image, int side, const Veltra4_MDA& mda, int32_t pass_code);
// Stores read area page p (payload words 0..9 of a 176-bit reply) and decodes its fields;
// page 9 gives the aid's pass code to *pass_code and leaves the record's PassCode at 0.
void unpack_mda_page(dcommon::PagedImage& image, int side, int page, const uint8_t* reply_bits,
                     Veltra4_MDA& mda, int32_t* pass_code);

// ---- Record checks --------------------------------------------------------------------------
// Largest volume-control position the configuration allows.
int32_t max_vc_position(const Veltra4_Config& config);
// Each corrects the record in place from the stored one and answers the code of the last
// finding: configuration 0, 91 or 103; parameters 0 or 90. empty_first clears the list.
int16_t validate_config_v4(Veltra4_Config& config, const Veltra4_Config& stored,
                           dcommon::ParamErrorList& errors, bool empty_first);
int16_t validate_params_v4(Veltra4_Params& params, const Veltra4_Params& stored,
                           dcommon::ParamErrorList& errors, bool empty_first);
// The test settings (linear, every program alike); T1_POS, T2_POS and VC_Pos are kept.
void set_to_test(Veltra4_Params& params, Veltra4_Config& config, int16_t active_program);

// ---- Frames ---------------------------------------------------------------------------------
const dcommon::FrameScheme& scheme80();
const dcommon::FrameScheme& scheme176();
// Builds the request of command for page (or the argument of TestTone and the VC position)
// into bits (80 or 176 elements by command); image words come from the given page words.
// Returns the frame length in bits.
uint16_t build_request(int command, int page, int argument, int16_t active_program,
                       const uint16_t* page_words, uint8_t* bits);
// Frame length of a command in bits (176 for 4..7, else 80).
uint16_t frame_bits(int command);

// ---- Response model and AutoFit ----------------------------------------------------------------
// Position of a trimmer (1 or 2; any other 0) read from max down when its direction word is
// positive, kept within 0..max.
int16_t trimmer_value(const Veltra4_Config& config, int trimmer, int max);
// Model inputs of a program of the records; saturation is the side's receiver level.
dcommon::model::ModelInputs prepare_model(const Veltra4_Params& params, const Veltra4_Config& config,
                                          int program, float saturation);
// Index of the nearest knee (40 .. 70 dB in 5 dB steps) and of the nearest model ratio; a
// tie takes the upper entry.
int16_t nearest_threshold_index(int tk);
int16_t nearest_ratio_index(float cr);
// Ratio fields of program 0 from the growth of the 50 and 80 dB targets of each channel.
void ratios_from_targets(Veltra4_Params& params, const Veltra4_Target& target);

// ---- Driver state and command engines --------------------------------------------------------
class Core {
 public:
  Core();

  dcommon::Link link;
  dcommon::PagedImage params_image{kParamsLayout};
  dcommon::PagedImage mda_image{kMdaLayout};
  Veltra4_Params params[2] = {};
  Veltra4_Config config[2] = {};
  Veltra4_MDA mda[2] = {};
  Generic_Detect_data detect[2] = {};
  int16_t active_program[2] = {0, 0};
  int32_t pass_code = 0;  // one for both sides
  uint16_t header_checksum = 0;
  uint8_t bits80[80] = {};    // the last 80-bit frame, then its reply
  uint8_t bits176[176] = {};  // the last 176-bit frame, then its reply

  int16_t open_state[2] = {-1, -1};  // -1 not initialised, 0 interface open, 1 read
  int16_t mda_state[2] = {-1, -1};   // -1 not initialised, 0 area not read, 1 area read
  // The pass code an area load packs per side: the aid's, as its last area read gave it, or
  // the one a record given to set_mda carried since.
  int32_t load_pass_code[2] = {0, 0};
  dcommon::ParamErrorList errors;

  // Model state: transducer curves and AutoFit ceilings, receiver saturation levels, the last
  // AutoFit targets of both sides and the last response (whichever side it was for).
  dcommon::SideData sides;
  float rec_saturation[2] = {dcommon::model::kSaturation, dcommon::model::kSaturation};
  Veltra4_Target target[2] = {};
  float response[dcommon::model::kPoints] = {};

  int side() const { return link.side() & 1; }

  // ---- Sections (the bodies of Read, Load, Lock) and the rules of the exports ----------
  // Read: 4 before initialisation, 3 for a section outside -1..1. A failed read leaves the
  // records as they were; the check findings (90, then 91 or 103) come with the corrected
  // records stored.
  int16_t read(int section);
  int16_t load(int section);
  int16_t lock(int section);
  // 0 and the program stored, or 3 (the side's ATC and number_of_programs decide).
  int16_t select_program(int program);
  int16_t audio_on(int program);
  int16_t set_active_vc_position(int position);
  // Identity of the aid on the side: its own header for a Veltra4 aid (own_family set), the
  // family's header for an aid of another family; out receives the side's record on 0.
  int16_t identify(Generic_Detect_data* out, bool* own_family = nullptr);
  // 0 for a Veltra4 aid, 10 for another family, else the engine's answer.
  int16_t connected();
  // The checked record is stored (test 0; Active_PGM the side's active program).
  int16_t set_config(Veltra4_Config& config);
  int16_t set_params(Veltra4_Params& params);
  int16_t get_mda(int32_t pass_code_given, Veltra4_MDA& out) const;
  int16_t set_mda(const Veltra4_MDA& in);
  int16_t set_pass_code(int32_t current, int32_t next);

  // The 80-bit engine: commands 0-3, 9, 10, 14, 92, 93. argument: the load section (-2
  // changed pages, -1 or 0 all), the beeps of TestTone, the volume-control position.
  // cmdConnected answers the family status code (100..1200) of the reply.
  int16_t comm_via_programmer(int command, int argument);
  // The 176-bit engine: identity (into detect and header_checksum only when every page came
  // back with a matching sum), area read (the first refused page's result is kept; the area
  // sum is judged after page 9; a failed read leaves record, pass code and image as they
  // were), area load and area lock.
  int16_t comm_mda_via_programmer(int command);

  // ---- Model (model.cpp) ----------------------------------------------------------------
  // Default records, ceilings, saturation levels and curves of both sides.
  void init_defaults();
  // The response of the side's active program at input level (dB SPL) into response.
  void compute_response(int16_t level);
  // Fits program 0 of the side to target[side]; the side's active program becomes 0.
  void auto_fit();
};

}  // namespace v4
