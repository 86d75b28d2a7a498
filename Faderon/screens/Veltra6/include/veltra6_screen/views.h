// The two parameter views of a Veltra6 side: the Classic record (ratio codes per channel)
// and the High/Low record (gains per channel). Both carry the same 47 per-program fields and
// the two aid-wide words ActiveProgram and VcPosition; the screen edits them in the Classic
// record and copies them across. Translating between the views is the driver's work.
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace veltra6screen {

inline constexpr int kSharedProgramFields = 47;

// Copies ActiveProgram, VcPosition and the shared fields of one program (allPrograms false)
// or of all five, unchanged; the target's own fields are never written. A program outside
// 0 to 4 copies nothing and answers false.
bool CopyHighLowToClassic(const Veltra6_ParamsHighLowGain& from, Veltra6_ParamsClassic& to,
                          bool allPrograms, int16_t program);
bool CopyClassicToHighLow(const Veltra6_ParamsClassic& from, Veltra6_ParamsHighLowGain& to,
                          bool allPrograms, int16_t program);

// The same on a side's records (Veltra6Params, Veltra6HighLowParams) for CurrentProgram; a
// side outside 0 to 1 or a program outside 0 to 4 copies nothing and answers false.
bool copy_highlow_to_classic(int16_t side, bool allPrograms);
bool copy_classic_to_highlow(int16_t side, bool allPrograms);

}  // namespace veltra6screen
