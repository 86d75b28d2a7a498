/*
 * Copies the per-program fields that the Classic and High/Low parameter records share, in either
 * direction, for one program or for all five. kShared lists each shared field as a pair of byte
 * offsets, one for each record type. copyShared walks these pairs and moves the int16 at index p
 * of each field's array. The side-based helpers take the records from faderon::Records() and the
 * program from State. Only ActiveProgram, VcPosition and the listed fields are written, so fields
 * that exist in just one view, such as the ratios, stay as they are.
 */
#include "veltra6_screen/views.h"

#include "faderon/state.h"
#include "faderon_records/record_sets.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace veltra6screen {
namespace {

// Holds the offsets of one same-named field in each record type.
struct FieldPair {
  size_t classic;
  size_t highLow;
};

// offsetof needs the field in both records, or the build fails. kShared must list exactly
// kSharedProgramFields pairs. Extra entries fail to compile, and missing ones would be zero-filled
// pairs at offset 0.
#define V6_FIELD(f) FieldPair{offsetof(Veltra6_ParamsClassic, f), offsetof(Veltra6_ParamsHighLowGain, f)}

// The shared per-program fields, in the order they are copied.
constexpr std::array<FieldPair, kSharedProgramFields> kShared = {
    V6_FIELD(BEQ1_gain),     V6_FIELD(BEQ2_gain),       V6_FIELD(BEQ3_gain),       V6_FIELD(BEQ4_gain),
    V6_FIELD(BEQ5_gain),     V6_FIELD(BEQ6_gain),       V6_FIELD(BEQ7_gain),       V6_FIELD(BEQ8_gain),
    V6_FIELD(BEQ9_gain),     V6_FIELD(BEQ10_gain),      V6_FIELD(BEQ11_gain),      V6_FIELD(BEQ12_gain),
    V6_FIELD(C1_ExpTK),      V6_FIELD(C2_ExpTK),        V6_FIELD(C3_ExpTK),        V6_FIELD(C4_ExpTK),
    V6_FIELD(C5_ExpTK),      V6_FIELD(C6_ExpTK),        V6_FIELD(C1_MPO),          V6_FIELD(C2_MPO),
    V6_FIELD(C3_MPO),        V6_FIELD(C4_MPO),          V6_FIELD(C5_MPO),          V6_FIELD(C6_MPO),
    V6_FIELD(C1_TK),         V6_FIELD(C2_TK),           V6_FIELD(C3_TK),           V6_FIELD(C4_TK),
    V6_FIELD(C5_TK),         V6_FIELD(C6_TK),           V6_FIELD(Exp_Attack),      V6_FIELD(Exp_Ratio),
    V6_FIELD(Exp_Release),   V6_FIELD(FBC_Enable),      V6_FIELD(input_mux),       V6_FIELD(matrix_gain),
    V6_FIELD(MPO_Attack),    V6_FIELD(MPO_Release),     V6_FIELD(Noise_Reduction), V6_FIELD(preamp_gain0),
    V6_FIELD(preamp_gain1),  V6_FIELD(TimeConstants1),  V6_FIELD(TimeConstants2),  V6_FIELD(TimeConstants3),
    V6_FIELD(TimeConstants4), V6_FIELD(TimeConstants5), V6_FIELD(TimeConstants6),
};

#undef V6_FIELD

// The offset is in bytes and the program index is in int16 elements. For example, offset 24 with
// program 2 addresses byte 24 + 4.
int16_t* word(void* record, size_t offset, int program) {
  return reinterpret_cast<int16_t*>(static_cast<char*>(record) + offset) + program;
}
const int16_t* word(const void* record, size_t offset, int program) {
  return reinterpret_cast<const int16_t*>(static_cast<const char*>(record) + offset) + program;
}

// program must be 0 to 4 even when allPrograms is set. If it is not, the function returns false
// and writes nothing. fromClassic picks which offset in each pair is the source.
template <class From, class To>
bool copyShared(const From& from, To& to, bool allPrograms, int16_t program, bool fromClassic) {
  if (program < 0 || program > 4) return false;
  to.ActiveProgram = from.ActiveProgram;
  to.VcPosition = from.VcPosition;
  // allPrograms copies programs 0 to 4; otherwise only the given one.
  const int first = allPrograms ? 0 : program;
  const int last = allPrograms ? 4 : program;
  for (int p = first; p <= last; ++p)
    for (const FieldPair& f : kShared)
      *word(&to, fromClassic ? f.highLow : f.classic, p) = *word(&from, fromClassic ? f.classic : f.highLow, p);
  return true;
}

// Only sides 0 and 1 get past this check, so the side always indexes within the two-entry record
// arrays.
bool sideOk(int16_t side) { return side == 0 || side == 1; }

}  // namespace

bool CopyHighLowToClassic(const Veltra6_ParamsHighLowGain& from, Veltra6_ParamsClassic& to,
                          bool allPrograms, int16_t program) {
  return copyShared(from, to, allPrograms, program, false);
}

bool CopyClassicToHighLow(const Veltra6_ParamsClassic& from, Veltra6_ParamsHighLowGain& to,
                          bool allPrograms, int16_t program) {
  return copyShared(from, to, allPrograms, program, true);
}

// Copies in place inside the global records. It uses State().CurrentProgram even when allPrograms
// is set, so a current program outside 0 to 4 makes the copy fail.
bool copy_highlow_to_classic(int16_t side, bool allPrograms) {
  if (!sideOk(side)) return false;
  auto& r = faderon::Records();
  return CopyHighLowToClassic(r.Veltra6HighLowParams[side], r.Veltra6Params[side], allPrograms,
                              faderon::State().CurrentProgram);
}

bool copy_classic_to_highlow(int16_t side, bool allPrograms) {
  if (!sideOk(side)) return false;
  auto& r = faderon::Records();
  return CopyClassicToHighLow(r.Veltra6Params[side], r.Veltra6HighLowParams[side], allPrograms,
                              faderon::State().CurrentProgram);
}

}  // namespace veltra6screen
