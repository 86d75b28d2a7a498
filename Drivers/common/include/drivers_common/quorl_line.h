// The Quorl-line driver engine: one implementation of the state and exports that QuorlNR,
// Quorl, QuorlDP8 and Kelvade (and the drivers built on them) share. What differs between
// the drivers is a Traits table: platform ids, interface numbers, the records as field
// tables with their limits, test values and defaults, the write-guard policy, the link
// configuration and the response-model hook. Records cross the engine as bytes in the
// driver's own layout.
#pragma once
#include <cstdint>
#include <functional>
#include <span>

#include <vector>

#include "driver_api/records.h"
#include "drivers_common/frame.h"
#include "identity/identity.h"
#include "drivers_common/limits.h"
#include "drivers_common/link.h"
#include "drivers_common/paged_image.h"
#include "drivers_common/response_model.h"
#include "drivers_common/shared_exports.h"

namespace dcommon::quorl {

constexpr int kPrograms = 5;
constexpr int kMaxPrograms = 10;  // CorvaneEG
constexpr int kMaxParamBytes = 540;  // CorvaneEG: 540, Brisko: 270
constexpr int kMaxConfigBytes = 104;
constexpr int16_t kVersion = 1;
constexpr int16_t kReadAll = -1, kReadManf = -2, kLoadAll = -1, kLoadUpdates = -2;
constexpr uint32_t kReadPauseMs = 100;

// Command numbers of the protocol (9, the test tone, has no type-library member).
enum Command : int { kRead = 0, kLoad = 1, kLock = 2, kAudioOn = 3, kDetect = 4, kGetStatus = 6, kResetStatus = 7,
                     kConnected = 8, kTestTone = 9, kEepromRecall = 10, kLoadMda = 11, kLockMda = 12,
                     kMute = 15 };

// What a command code does on the wire; a driver's table maps its 16 codes to these.
enum class Op : uint8_t {
  None,            // refused with 3, no frame
  Read,            // the read pages, each reply unpacked into the image
  Load,            // the load plan of the argument
  Lock,            // data word 0 = 6, acknowledged
  AudioOn,         // the active program + 1 in bits 16-19, acknowledged
  Detect,          // the four identity frames
  GetStatus,       // four frames, the boot status in the reply
  ResetStatus,     // four frames
  Connected,       // 16 bits, header zero; the status decode
  TestTone,        // the beep count in bits 16-23
  Recall,          // one frame, nothing further
  Mute,            // 16 bits, the own reply header
  SetVCStart,      // word 0 the start position, word 1 = 6
  GetVCStart,      // word 1 = 6; the reply's position as 100 + 0..31
  ValidationMode,  // the mode in the page field
  LoadMda,         // four frames, the manufacturer data area's load layout in image pages 0..3
  LockMda,         // data word 0 = 6, acknowledged
};
using CommandTable = Op[16];
// The Quorl line's codes, and CorvaneEG's (11 and 12 the manufacturer data area).
extern const CommandTable kLineCommands;
extern const CommandTable kCorvaneEGCommands;

// The pages of a one-program load.
struct ProgramPlan {
  int8_t pages[4];
  uint8_t count;
};

// A value a table leaves as it is (defaults step, SetToTest).
constexpr int16_t kKeep = -1;

// One field of a parameter record: program p of field k lies at byte 2 (programs k + p).
struct ParamField {
  uint8_t k;
  int16_t limit;         // Set_params limit (and the read clamp unless read_limit says)
  int16_t test_value;    // SetToTest (kKeep: not written)
  int16_t default_value; // defaults step (kKeep: not written)
  int16_t read_limit = -1;  // read clamp (-1: limit)
};

// A configuration word given a value by the defaults step or SetToTest.
struct ConfigValue {
  uint16_t offset;
  int16_t value;
};

// Reserved words of a configuration record, as a bit set.
enum ReservedWord : uint8_t { kReserved1 = 1, kReserved2 = 2, kReserved3 = 4, kReserved4 = 8 };

struct ConfigLayout {
  uint16_t size;
  uint16_t reserved[4];  // byte offsets of reserved1..reserved4
  uint16_t test;         // byte offset of the write-guard word
  // Set_config limits in record order; read_max is the read clamp.
  std::span<const FieldLimit> limits;
};

// A field of the projected configuration layout and its namesake in the stored one.
struct ProjectedField {
  uint16_t projected, stored;  // byte offsets
  uint8_t size;
  bool taken;  // Set_config copies it into the stored record (trimmer positions are not)
};

class Engine;

constexpr int kFrameBits = 80;
constexpr int kPages = 13;     // the line's image
constexpr int kMaxPages = 16;  // the largest image a traits table may give
constexpr uint16_t kNoOffset = 0xFFFF;

// What goes on the wire: markers sent, markers and status patterns accepted.
struct IdMarker {
  int16_t platform_id;
  uint8_t marker;
};
struct FrameTraits {
  uint8_t marker;                       // sent unless the side's platform id picks another
  std::span<const IdMarker> id_markers;
  uint8_t mute_marker;                  // sent with Mute and expected in its acknowledgement
  std::span<const uint8_t> accepted;    // reply markers accepted
  std::span<const StatusPattern> status;  // tested in order by the status decode
};

constexpr uint16_t kNoField = 0xFFFF;

// What Detect does with a status answer.
struct StatusAction {
  int16_t status;
  enum Kind : uint8_t { Own, PlainRead } kind;  // other answers: another family's identity
  int16_t platform_id;  // whose identity is read
};

// Where the records sit in the memory image (13 pages of 4 words; words 0-29 five program
// blocks of six words, 30-46 configuration, 47 the checksum, 48-51 read back only).
struct ImageMap {
  // Parameter field numbers; -1 where the record has none.
  int8_t input_mux = -1, preamp_gain0 = -1, preamp_gain1 = -1, matrix_gain = -1, word0_bit15 = -1, band1 = -1,
      crl = -1, crh = -1, threshold = -1, cal_input = -1, low_cut = -1, high_cut = -1, mpo_level = -1, mic_cal = -1,
      noise_reduction = -1, fb_notch = -1;  // fb_notch: Kelvade's block word 4
  // Byte offsets of the configuration fields every layout has (the stored record).
  uint16_t lc_map = 0, vc_range = 0, tone_level = 0, tone_frequency = 0, mpo_map = 0, t1_dir = 0, t2_dir = 0,
      t3_dir = 0, vc_map = 0, atc = 0, out_mode = 0, low_batt = 0, switch_tone = 0, tk_map = 0, hc_map = 0,
      programs = 0, time_constants = 0, coil_pgm = 0, manf_id = 0, reserved1 = 0, reserved2 = 0, reserved3 = 0,
      manf_reserve_1 = 0, reserved4 = 0, t1_pos = 0, t2_pos = 0, t3_pos = 0, vc_pos = 0;
  uint16_t word31_bit13 = 0;  // Mic_Expansion, Kelvade's SW_Mode
  std::span<const ImageField> extra = {};  // configuration fields of this driver only (record 1)
  // Configuration offsets of the algorithm version the identity also fills (none: kNoField).
  uint16_t alg_ver_major = kNoField, alg_ver_minor = kNoField;
};

// The configuration offsets of ImageMap for a record type with the line's field names.
#define QUORL_LINE_IMAGE_CONFIG(R)                                                                       \
  .lc_map = offsetof(R, LC_MAP), .vc_range = offsetof(R, VC_Range), .tone_level = offsetof(R, Tone_Level),  \
  .tone_frequency = offsetof(R, Tone_Frequency), .mpo_map = offsetof(R, MPO_MAP), .t1_dir = offsetof(R, T1_DIR), \
  .t2_dir = offsetof(R, T2_DIR), .t3_dir = offsetof(R, T3_DIR), .vc_map = offsetof(R, VC_MAP),             \
  .atc = offsetof(R, ATC), .out_mode = offsetof(R, OutMode), .low_batt = offsetof(R, Low_Batt_Warning),     \
  .switch_tone = offsetof(R, Switch_Tone), .tk_map = offsetof(R, TK_MAP), .hc_map = offsetof(R, HC_MAP),    \
  .programs = offsetof(R, number_of_programs), .time_constants = offsetof(R, TimeConstants),                \
  .coil_pgm = offsetof(R, CoilPGM), .manf_id = offsetof(R, MANF_ID), .reserved1 = offsetof(R, reserved1),   \
  .reserved2 = offsetof(R, reserved2), .reserved3 = offsetof(R, reserved3),                                 \
  .manf_reserve_1 = offsetof(R, MANF_reserve_1), .reserved4 = offsetof(R, reserved4),                       \
  .t1_pos = offsetof(R, T1_POS), .t2_pos = offsetof(R, T2_POS), .t3_pos = offsetof(R, T3_POS),              \
  .vc_pos = offsetof(R, VC_pos)

// ---- The response model and AutoFit: each driver's rules as data ---------------------------------
// The model reads the fields the ImageMap names (program fields and configuration offsets);
// Kelvade's notch applies where the record has FB_Notch (ImageMap::fb_notch), the stepped volume
// control where the driver has Set_VC_Mode (Traits::vc_mode) and the side's VC mode is 1, and
// the later firmware's digital or rocker steps where the record says so (LineModel::vc_kind).
struct LineModel {
  const model::Profile* profile;  // shaping and first-band offset
  float low_cut_code0_hz;         // corner of Low_Cut 0 (the other codes are the common table)
  std::span<const int16_t> narrow_vc_ids;  // platform ids whose control takes the narrow steps
  std::span<const int16_t> mpo_3db_ids;    // platform ids whose MPO_level counts in 3-dB steps
  // AutoFit.
  std::span<const int16_t> narrow_reserve_ids;  // platform ids whose reserve takes the narrow rule
  enum MpoStart : uint8_t { kMpoZero, kMpoThreeWhenMapped, kMpoKept } mpo_start;
  bool mpo_first;       // the output limit is fitted before the gain, in the side's MPO steps
  bool vc_pos_cleared;  // VC_pos is 0 after the fit
  int16_t trimmer_variant_id = -1;  // ManID that selects the fit with trimmer start values
  // Offset of the configuration word of the control's kind on the later firmware (0 linear,
  // 1 digital, 2 rocker; -1: the records have none): 1 and 2 step by model::digital_vc_step.
  int32_t vc_kind = -1;
  // A driver whose records and fit differ from the line's (Brisko, CorvaneEG) gives its own
  // inputs and fit; the profile and the shared model computation stay (null: the line's rules).
  model::ModelInputs (*inputs)(Engine& engine, int side) = nullptr;
  void (*fit)(Engine& engine, int16_t version, int16_t manufacturer, const void* target) = nullptr;
};

// A manufacturer data area kept apart from the configuration (CorvaneEG): the identity record
// is that area, read in the family's own layout with the platform id in its checksum, loaded
// in a layout of its own (the identity words from reserved1 on, then a checksum) and locked
// apart. Read, Load and Lock take a page: 0 the parameter image, 1 the area, -1 both. Every
// reply of a read or identity read must carry the own header (else 10); the status answers of
// other families are read with `foreign`.
struct MdaTraits {
  identity::Layout layout;        // the identity replies of the own family
  identity::RecordLayout record;  // the area as the driver's record
  uint16_t test_offset;           // its write-guard word
  const identity::LayoutSet* foreign;
  uint32_t lock_pause_ms;         // after each successful lock command
};

struct Traits {
  const char* name;
  std::span<const int16_t> accepted_ids;  // Set_platform_id
  int16_t load_id;     // platform id of both sides when the library is loaded
  int16_t default_id;  // defaults step: platform id and configuration reserved1
  uint32_t interfaces; // bit n set: Set_interface_type accepts n
  uint16_t param_bytes;
  std::span<const ParamField> params;
  int default_programs;  // program slots the defaults step writes (4 or 5)
  ConfigLayout config;   // the stored layout (QuorlNR: the second one)
  uint16_t config_clear_bytes;  // defaults step clears this much of the stored record
  uint8_t always_kept;   // reserved words Set_config never changes
  uint8_t guarded;       // reserved words taken only with the guard value in test
  bool vc_mode;          // Set_VC_Mode exported
  // QuorlNR: the first layout, handed out by Get_config and taken by Set_config; null when
  // Get_config and Set_config use the stored layout.
  const ConfigLayout* projected = nullptr;
  std::span<const ProjectedField> projection = {};
  std::span<const uint16_t> cleared_by_projected_set = {};  // stored 16-bit fields Set_config zeroes
  FrameTraits frames = {};
  std::span<const StatusAction> status_actions = {};  // Detect
  int16_t connected_own = 0;  // the status answer Connected calls its own (0); others 100-800 give 10
  ImageMap image = {};
  int changed_pages_last = 12;  // Load(-2) looks at pages 0 .. this
  // Without a model Get_FR_array, Get_IntFR_array and AutoFit answer 1000 and write nothing.
  const LineModel* model = nullptr;

  // ---- A driver of another image on the same engine (defaults: the line's) ------------------
  // Its own field table (records 0 params, 1 config) in place of the one built from `image`.
  std::span<const ImageField> image_fields = {};
  uint8_t pages = kPages;          // read: pages 0 .. pages-1
  uint8_t load_all_pages = 12;     // Load(-1): pages 0 .. this-1
  uint16_t checksum_word = 47;
  std::span<const ProgramPlan> program_plans = {};  // Load(0..4); empty: the line's
  const CommandTable* commands = &kLineCommands;
  // Set_params checks and reads clamp programs 0 .. this-1; SetToTest writes 0 .. test_programs-1.
  int checked_programs = 4;
  int test_programs = 4;
  uint32_t read_pause_ms = kReadPauseMs;
  bool tone_count_in_page = true;  // TestTone also writes the count into the page field
  bool boot_status_on_no_reply = true;  // Detect: an unanswered own identity asks the boot status
  bool defaults_current_side = false;   // the defaults step fills the current side's records only
  const float* default_mic = nullptr;   // 65 points; null: the shared default curve
  // 16-bit configuration words taken by Set_config only with the guard value, besides the
  // reserved words of `guarded`.
  std::span<const uint16_t> guarded_words = {};
  // Program slots of the records: field k, program p at byte 2 (programs k + p).
  int programs = kPrograms;
  // Setters that correct: a value out of 0..limit is brought to the nearer end, written back
  // into the caller's record and stored; the answer is the 1-based number of the last item
  // corrected (0: none). Otherwise a value out of range refuses the record (3).
  bool correcting = false;
  std::span<const ConfigValue> config_defaults = {};  // after the defaults step's clearing
  std::span<const ConfigValue> config_test = {};      // SetToTest
  const MdaTraits* mda = nullptr;
};

class Engine {
 public:
  // The link's back-ends are the library's (the HI-PRO and card libraries it links).
  Engine(const Traits& traits, const LinkConfig& link);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const Traits& traits() const { return t_; }
  Link& link() { return link_; }
  int side() const { return link_.side() & 1; }

  // ---- State (per side unless noted) ---------------------------------------------------------
  SideData sides;  // side flags, active programs, transducer curves
  int16_t platform_id[2];
  int16_t vc_mode[2] = {0, 0};
  // Records as 16-bit words in the driver's layouts (32-bit fields through record_value).
  int16_t params[2][kMaxParamBytes / 2] = {};
  int16_t config[2][kMaxConfigBytes / 2] = {};
  int16_t projected[2][kMaxConfigBytes / 2] = {};  // QuorlNR first layout, kept for its gap
  int16_t scratch_params[kMaxParamBytes / 2] = {};  // the defaults step's copy
  int16_t scratch_config[kMaxConfigBytes / 2] = {};
  driver_api::DetectData<void> detect[2] = {};
  uint8_t bits[kFrameBits] = {};  // the last frame built, then its reply
  driver_api::AutoFitTarget<void> target[2] = {};
  float response[model::kPoints] = {};  // the model's last result (one for both sides)
  int32_t saturation[2] = {0, 0};  // receiver saturation per side (drivers that keep one)
  bool mda_known[2] = {false, false};  // the area was read, detected or set since loading
  // Sees the inputs of every model run (tests count and inspect the runs).
  std::function<void(const model::ModelInputs&, int16_t level)> on_model_run;

  // ---- Life cycle, interface and side ----------------------------------------------------------
  int16_t initialize();
  int16_t close();
  int16_t set_interface_type(int16_t type);
  int16_t get_interface_type(int16_t* type);
  int16_t get_last_interface_error();
  int16_t set_rl_channel(int16_t channel);
  int16_t get_rl_channel(int16_t* channel);

  // ---- Device operations -------------------------------------------------------------------------
  int16_t detect_aid(void* record);
  int16_t connected();
  int16_t read(int16_t page);
  int16_t load(int16_t page);
  int16_t lock();
  int16_t lock(int16_t page);  // MdaTraits drivers
  int16_t audio_on(int16_t program);
  int16_t mute();
  int16_t test_tone(int16_t beeps);
  int16_t get_eeprom_data();
  int16_t reset_boot_status();
  // Single-frame commands of the drivers that have them (Traits::commands).
  int16_t set_vc_start(int16_t start);  // 0..31, else 3
  int16_t get_vc_start(int16_t* start);  // 3 for anything but a position
  int16_t set_validation_mode(int16_t mode);  // 0 or 1, else 3
  // One tone frame (command 13): Freq 0..7, Level 0..10, Duration >= 0, else 3; a failed
  // exchange or a refused reply 2.
  int16_t play_tone(int16_t freq, int16_t level, int16_t duration);
  // A 32-word volume-control table in nine frames (command 11); 2 on any failure.
  int16_t load_vc_table(const int16_t* table);

  // ---- Programs ------------------------------------------------------------------------------------
  int16_t get_active_program(int16_t* program);
  int16_t set_active_program(int16_t program);
  int16_t set_program(int16_t program);

  // ---- Records and setters -------------------------------------------------------------------------
  int16_t get_params(int16_t version, void* record);
  int16_t set_params(int16_t version, const void* record);
  int16_t get_config(int16_t version, void* record);   // QuorlNR: the projected layout
  int16_t set_config(int16_t version, const void* record);
  int16_t get_config2(int16_t version, void* record);  // the stored layout
  int16_t set_config2(int16_t version, const void* record);
  int16_t set_to_test(int16_t version, int16_t manufacturer);
  int16_t set_platform_id(int16_t id);
  int16_t set_vc_mode(int16_t mode);
  // The value the last Set_params, Set_config or Set_config2 call refused (3 for a null output).
  int16_t get_refused_value(driver_api::RefusedValue* out) const;
  // Correcting setters (Traits::correcting): the caller's record takes the corrections.
  int16_t correct_params(int16_t version, void* record);
  int16_t correct_config(int16_t version, void* record);
  // The manufacturer data area (MdaTraits drivers).
  int16_t get_mda(int16_t version, void* record);
  int16_t set_mda(const void* record);

  // ---- Response model and AutoFit (quorl_line_model.cpp) -----------------------------------------
  int16_t get_fr_array(int16_t input_level, float* out);
  int16_t get_int_fr_array(int16_t input_level, int16_t* out);
  int16_t set_mic_response(const float* curve);
  int16_t set_mic_response_int(const int16_t* curve);
  int16_t set_rec_response(const float* curve);
  int16_t set_rec_response_int(const int16_t* curve);
  int16_t auto_fit(int16_t version, int16_t manufacturer, const void* target);
  // The same for a side named by the caller (0 or 1, else 3).
  int16_t get_fr_array_side(int16_t input_level, float* out, int16_t side);
  int16_t get_int_fr_array_side(int16_t input_level, int16_t* out, int16_t side);
  int16_t set_curve_side(bool mic, const float* curve, int16_t side);
  int16_t set_curve_side_int(bool mic, const int16_t* curve, int16_t side);

  // ---- Helpers for the model and the tests -------------------------------------------------------
  // The model's inputs for side s and its active program.
  model::ModelInputs model_inputs(int s);
  // Runs the model for the current side (or side s) into response.
  void compute_response(int16_t input_level);
  void compute_response(int16_t input_level, int s);
  int16_t& param(int s, int k, int program);
  int16_t& config_word(int s, uint16_t offset);
  // The defaults step (Initialize runs it before it opens the interface).
  void init_defaults();
  PagedImage& image() { return image_; }
  const FrameScheme& scheme() const { return scheme_; }
  // The marker frames carry for a platform id.
  uint8_t marker_for(int16_t platform_id) const;
  // Packs the side's records into its image and the checksum into reserved4.
  void pack_image();
  // The area's load layout in pages 0..3 of the side's image (MdaTraits drivers).
  void pack_mda_image();
  // The identity checksum of an area record (the platform id counted).
  uint16_t mda_record_checksum(const void* record) const;
  // Builds the frame of a command for the page or argument into bits and packs it.
  void build_frame(int command, int16_t index, int16_t platform_id, uint8_t* packed);
  // One command to the aid: its frames, exchanges and reply decodes; 0 in simulation.
  int16_t send_command(int command, int16_t arg, int16_t platform_id);
  int16_t send_command(int command, int16_t arg) { return send_command(command, arg, platform_id[side()]); }

 private:
  bool open_side() const { return sides.state[side()] >= 0; }
  uint16_t param_offset(int k, int program) const {
    return static_cast<uint16_t>(2 * (t_.programs * k + program));
  }
  const identity::RecordLayout& detect_layout() const;
  int16_t read_and_clamp();
  int16_t read_mda_page(int16_t page);
  int16_t load_mda_page(int16_t page);
  Op op_of(int command) const;
  int code_of(Op op) const;
  // One 80-bit frame of command 11 or 13 with the given page and data words: 0, or 2 when the
  // exchange fails or the reply is not the aid's (status bits 3 and the own marker).
  int16_t exchange_data_frame(int command, int page, const uint16_t* words);
  // The own family's identity read with the platform id's marker; the checksum checked and
  // the manufacturer words copied into the configuration.
  int16_t read_identity(int16_t id);
  void identity_to_config();
  int16_t comm_get_status();
  static std::vector<ImageField> image_fields(const Traits& t);
  // Brings the projected record of side s in line with the stored one, field by field.
  void project(int s);
  // Copies the caller's record over the stored one (size bytes), keeping the reserved words
  // of the policy and clearing test.
  void store_guarded(int16_t* stored, const ConfigLayout& layout, const void* record);
  void fit(int16_t manufacturer);

  const Traits& t_;
  Link link_;
  std::vector<ImageField> fields_;
  PagedImage image_;
  FrameScheme scheme_;
  std::vector<FieldLimit> param_limits_;  // the checked programs: set limit, read clamp
  driver_api::DetectData<void> id_scratch_ = {};
  driver_api::RefusedValue refused_ = {};
  uint16_t id_checksum_ = 0;
};

}  // namespace dcommon::quorl
