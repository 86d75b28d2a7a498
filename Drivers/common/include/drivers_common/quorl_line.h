// The Quorl-line driver engine: one implementation of the state and exports that QuorlNR,
// Quorl, QuorlDP8 and Kelvade (and the drivers built on them) share. What differs between
// the drivers is a Traits table: platform ids, interface numbers, the records as field
// tables with their limits, test values and defaults, the write-guard policy, the link
// configuration and the response-model hook. Records cross the engine as bytes in the
// driver's own layout.
#pragma once
#include <cstdint>
#include <span>

#include "driver_api/records.h"
#include "drivers_common/limits.h"
#include "drivers_common/link.h"
#include "drivers_common/response_model.h"
#include "drivers_common/shared_exports.h"

namespace dcommon::quorl {

constexpr int kPrograms = 5;
constexpr int kMaxParamBytes = 260;
constexpr int kMaxConfigBytes = 104;
constexpr int16_t kVersion = 1;
constexpr int16_t kReadAll = -1, kReadManf = -2, kLoadAll = -1, kLoadUpdates = -2;
constexpr uint32_t kReadPauseMs = 100;

// A value a table leaves as it is (defaults step, SetToTest).
constexpr int16_t kKeep = -1;

// One field of a parameter record: program p of field k lies at byte 10 k + 2 p.
struct ParamField {
  uint8_t k;
  int16_t limit;         // Set_params limit and read clamp of programs 0..3
  int16_t test_value;    // SetToTest (kKeep: not written)
  int16_t default_value; // defaults step (kKeep: not written)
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

// ---- The response model and AutoFit: the one place where a driver's model plugs in ----------
// A driver without a model (null hook) answers Get_FR_array, Get_IntFR_array and AutoFit with
// 1000 (zkswIncompleteMethod) and writes nothing; the curve setters store the curves.
struct ModelHook {
  // Fills the model's constant tables (run by the defaults step; may be null).
  void (*init_tables)(Engine& engine);
  // Runs the model for the current side at the input level (dB SPL) into out[65] (dB).
  int16_t (*response)(Engine& engine, int16_t input_level, float* out);
  // Fits the current side's parameters to its stored target.
  int16_t (*auto_fit)(Engine& engine);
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
  LinkConfig (*link_config)() = nullptr;
  const ModelHook* model = nullptr;
};

class Engine {
 public:
  explicit Engine(const Traits& traits);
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
  driver_api::AutoFitTarget<void> target[2] = {};
  float response[model::kPoints] = {};  // the model's last result (one for both sides)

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
  int16_t audio_on(int16_t program);
  int16_t mute();
  int16_t test_tone(int16_t beeps);
  int16_t get_eeprom_data();
  int16_t reset_boot_status();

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

  // ---- Response model and AutoFit (quorl_line_model.cpp) -----------------------------------------
  int16_t get_fr_array(int16_t input_level, float* out);
  int16_t get_int_fr_array(int16_t input_level, int16_t* out);
  int16_t set_mic_response(const float* curve);
  int16_t set_mic_response_int(const int16_t* curve);
  int16_t set_rec_response(const float* curve);
  int16_t set_rec_response_int(const int16_t* curve);
  int16_t auto_fit(int16_t version, int16_t manufacturer, const void* target);

  // ---- Helpers for the model and the tests -------------------------------------------------------
  int16_t& param(int s, int k, int program);
  int16_t& config_word(int s, uint16_t offset);
  // The defaults step (Initialize runs it before it opens the interface).
  void init_defaults();

 private:
  bool open_side() const { return sides.state[side()] >= 0; }
  // One command to the aid; 0 in simulation.
  int16_t send_command(int command, int16_t index);
  // Brings the projected record of side s in line with the stored one, field by field.
  void project(int s);
  // Copies the caller's record over the stored one (size bytes), keeping the reserved words
  // of the policy and clearing test.
  void store_guarded(int16_t* stored, const ConfigLayout& layout, const void* record);

  const Traits& t_;
  Link link_;
};

}  // namespace dcommon::quorl
