// The common working of the outside platform-driver stand-ins (ZKdriver, LumeqZK3, Ferrin):
// per-side records with driver-owned words and the calibration write guard, the interface
// choice, simulation, a response model, and an emulated aid per side.
//
// A stand-in describes its records, chip families and model as data (DriverSpec) and puts
// its flat exports on top of one Driver. The emulated aid's identity comes from the virtual
// three-wire bus (outside/aids/bus): the stand-in asks the aid on the side for its status and
// identity frames as a real driver would, so the aid that the virtual-aid setting attaches is
// the one every driver sees. The aid's memory (working and stored records, active program,
// usage log) is kept here: read copies it into the driver, load copies the driver's records
// into it, lock stores the working copy.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace standin {

inline constexpr int kPoints = 65;  // response grid
// Levels (dB) around which the microphone and receiver tables of the fitting screens lie; the
// model adds a curve's difference from its reference, and a side starts with flat curves at
// the references.
inline constexpr float kMicReference = -55.0f;
inline constexpr float kRecReference = 105.0f;

// Where a driver-owned word of a configuration record takes its value from on get.
enum class Owned : uint8_t { Zero, FwMajor, FwMinor };
struct OwnedWord {
  uint16_t offset;
  Owned source;
};

struct RecordSpec {
  uint32_t size = 0;
  // 16-bit words the driver fills on get and ignores on set.
  std::vector<OwnedWord> owned;
  // 16-bit words the aid keeps through a load (the wearer's): a read takes the aid's value.
  std::vector<uint16_t> aid_kept;
  // 16-bit calibration words, taken on set only when the guard word holds the write guard.
  std::vector<uint16_t> calibration;
  int guard_offset = -1;  // 16-bit write-guard word, -1 when the record has none
};

// Parameter indexes of a parameter record (value of parameter p, program k at element
// p * programs + k) that the response model reads; an empty list leaves that part out.
// Equaliser bands and compression channels split the grid into equal runs, lowest first.
// What a step means is told in model.cpp.
struct ModelSpec {
  int matrix_gain = -1;
  std::vector<int> eq;          // one per band
  std::vector<int> ratio;       // one per channel
  std::vector<int> threshold;   // one per channel
  std::vector<int> mpo;         // one per channel, or a single one
  int eq_top = 15;              // the equaliser step that means 0 dB (2 dB per step below)
  // A falling equaliser: step 0 means +6 dB and each step 2 dB less, down to step eq_top.
  bool eq_falling = false;
  double mpo_step = 4.0;        // dB the MPO ceiling falls per step after its "0 dB" step
};

struct ParamSpec {
  RecordSpec record;
  ModelSpec model;
  std::vector<int16_t> test_values;  // one value per parameter, written by SetToTest
  std::vector<int16_t> defaults;     // one value per parameter, the emulated aid's start
};

// Identity record: where each identity value goes (byte offsets of 16-bit words; wide
// manufacturer words are 32-bit). -1: the record has no such field.
struct DetectSpec {
  uint32_t size = 0;
  int manf_id = 6;
  int reserved[4] = {-1, -1, -1, -1};  // reserved1 .. reserved4
  int manf_reserve_first = 16;         // MANF_reserve_1; the others follow every 4 bytes
  int manf_reserve_count = 0;
};

struct DriverSpec {
  int programs = 4;                   // program slots per parameter
  std::vector<int16_t> family_status;  // status codes (100 .. 1300) of the chip families served
  std::vector<int16_t> interfaces;     // interface numbers Set_interface_type accepts
  std::vector<int16_t> platform_ids;   // ids Set_platform_id accepts
  int16_t default_platform_id = 0;
  std::vector<ParamSpec> params;       // parameter record kinds
  std::vector<RecordSpec> configs;     // configuration record kinds (same count as params)
  DetectSpec detect;
  // The record kind the model and the test setting use for a side: given the side's platform
  // id and the chip code last identified on it. Null: kind 0.
  int (*kind_for)(int16_t platform_id, int16_t chip) = nullptr;
  // The platform id a detection gives the side, from the identified chip code. Null: the
  // side keeps its platform id.
  int16_t (*platform_for_chip)(int16_t chip) = nullptr;
  int extra_words = 0;     // further 16-bit values per side that travel with the records
  int tone_levels = 10;    // PlayTone levels 0 .. tone_levels-1
  int tone_frequencies = 8;
};

inline constexpr int kLogWords = 504;

struct Identity {
  int16_t chip = 0, major = 0, minor = 0, manf_id = 0;
  int16_t reserved[4] = {};
  int32_t manf_reserve[10] = {};
  bool operator==(const Identity&) const = default;
};

// The records one side of a driver holds, or one copy of an aid's memory.
struct RecordImage {
  std::vector<std::vector<uint8_t>> params, configs;
  std::vector<int16_t> extras;
  int16_t active_program = 0;
};

// A tone the aid was asked to play.
struct Tone {
  int16_t frequency, level, duration;
  bool operator==(const Tone&) const = default;
};

struct EmulatedAid {
  bool made = false;
  Identity identity;
  RecordImage ram, stored;
  std::array<int32_t, kLogWords> log{};
  int16_t validation_mode = 0;
  std::vector<Tone> tones;
  int locks = 0;
};

class Driver {
 public:
  explicit Driver(const DriverSpec& spec);

  // ---- Interface and sides ------------------------------------------------------------
  int16_t set_interface_type(int16_t type);
  int16_t initialize();
  int16_t close();
  int16_t set_side(int16_t side);
  int16_t set_platform_id(int16_t id);
  int16_t last_interface_error();

  // ---- The aid -------------------------------------------------------------------------
  int16_t detect(void* record);
  // page -1: every record; -2: the configuration alone.
  int16_t read(int16_t page);
  // page -1: every record; -2: what changed (the stand-in writes everything either way).
  int16_t load(int16_t page);
  int16_t lock();
  int16_t audio_on(int16_t program);  // program -1: the side's active program
  int16_t set_validation_mode(int16_t mode);
  int16_t play_tone(int16_t frequency, int16_t level, int16_t duration);
  int16_t get_datalog(int16_t version, int32_t* words);
  int16_t reset_datalog(int16_t version);

  // ---- Records (no exchange with the aid) ------------------------------------------------
  int16_t get_params(int kind, int16_t version, void* out);
  int16_t set_params(int kind, int16_t version, const void* in);
  int16_t get_config(int kind, int16_t version, void* out);
  int16_t set_config(int kind, int16_t version, const void* in);
  int16_t get_extra(int index, int16_t* out);
  int16_t set_extra(int index, int16_t value);
  int16_t set_active_program(int16_t program);
  int16_t get_active_program(int16_t* out);
  // Every parameter record kind of the side gets the test setting.
  int16_t set_to_test();

  // ---- Response model ------------------------------------------------------------------
  int16_t set_mic_response(const float* curve);
  int16_t set_rec_response(const float* curve);
  int16_t get_fr_array(int16_t level, float* curve);

  // ---- Inspection (tests) ----------------------------------------------------------------
  const EmulatedAid& aid(int side) const { return aids_[side]; }
  // The usage log of the side's emulated aid: the aid there now takes it, and so does an aid
  // made there later (in place of the short start-up log).
  void set_aid_log(int side, const std::array<int32_t, kLogWords>& log);
  // A word of a configuration record in the working memory of the side's aid, as the wearer
  // changes it (a word of the aid's own); false when no aid was made there.
  bool set_aid_config_word(int side, int kind, uint16_t offset, int16_t value);
  int16_t side() const { return side_; }
  int16_t interface_type() const { return interface_; }
  bool initialized() const { return initialized_; }
  // Forgets every state, as a fresh load of the library.
  void reset();

 private:
  struct Side {
    RecordImage records;
    std::array<float, kPoints> mic{}, rec{};
    int16_t platform_id = 0;
    Identity identity;
    int16_t last_error = 0;
    std::array<int32_t, kLogWords> log{};
  };

  bool simulation() const { return interface_ == 2; }
  int kind_of(const Side& s) const;
  RecordImage default_image() const;
  // Status exchange with the aid on the current side: 0 when an aid of a served family
  // answers, 1 without a box, 2 without an answer, 10 for an aid of another family.
  int16_t reach_aid(int16_t* family_status = nullptr);
  int16_t read_identity(int16_t family_status, Identity* out);
  // The emulated aid's memory for the current side, made for the identity when new or when
  // another aid answers now.
  EmulatedAid& aid_for(const Identity& id);
  int16_t contact();  // reach_aid and make sure the aid's memory exists
  int16_t finish(int16_t result) { sides_[side_].last_error = result; return result; }
  void fill_owned(const RecordSpec& spec, uint8_t* bytes) const;

  DriverSpec spec_;
  int16_t interface_ = 2;
  bool initialized_ = false;
  int16_t side_ = 0;
  std::array<Side, 2> sides_;
  std::array<EmulatedAid, 2> aids_;
  std::array<std::optional<std::array<int32_t, kLogWords>>, 2> aid_logs_;
};

// The response model: output level (dB SPL) at 65 grid points for an input level, from one
// program of a parameter record and the microphone and receiver curves.
void model_response(const ModelSpec& model, int programs, const int16_t* params, int program,
                    const float* mic, const float* rec, int16_t level, float* out);

}  // namespace standin
