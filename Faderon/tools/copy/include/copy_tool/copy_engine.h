// What the copy dialog does to Faderon's per-side records, without a window: the undo
// snapshot, a program copied over another program of one side, a whole side copied to the
// other side, and what the panels show of each side (amplifier type, program count, ATC).
//
// Each platform is one row of data (copy_engine.cpp): its records in Records(), its side and
// program copy routines, where its program count and ATC flag are read, and its type caption.
// Platform codes without copy routines (8 QuorlDP8, 10 CorvaneEG, any unknown code) copy,
// save and restore nothing. Veltra6 copies, saves and restores its High/Low-view record with
// the Classic one while useHighLowParadigm is set.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace faderon::tools {

// The amplifier type shown under the panels, and its font size.
struct AmpType {
  const char* caption;
  int fontSize;
};
// By platform code; code 6 shows "Tamsel" for circuit type 70.
AmpType CopyAmpType(int16_t code, int16_t circuitType);

// What a side's configuration record says about its programs: number_of_programs (0 = one
// program up to 3 = four) and the ATC flag (1 = the automatic-telecoil program exists).
struct CopySideSetup {
  int16_t programs = 0;
  int16_t atc = 0;
  bool operator==(const CopySideSetup&) const = default;
};
// From the side's configuration of platform `code`; a QuorlNR side whose firmware major
// (AmpVersion) is 2 or more uses its second configuration record. Codes without a type
// caption of their own give {0, 0}.
CopySideSetup CopySetupOf(int16_t code, int side);

// Options 0-4 of a panel's From and To groups ("Pgm 1" to "Pgm 4", "ATC "): none for an
// absent side; else the programs up to number_of_programs, and ATC when the flag is 1.
std::array<bool, 5> CopyOptionsEnabled(bool present, CopySideSetup setup);

// True when the platform has copy routines.
bool HasCopyRoutines(int16_t code);

// Both sides' working records into their saved copies (the undo snapshot), and back.
void SnapshotSides(int16_t code);
void RestoreSides(int16_t code);
// One side's working records into its saved copy (a side read after the snapshot: the undo puts
// back what its aid gave, not what the side held before it was read).
void SnapshotSide(int16_t code, int side);

// Bytes of the side copied into that a copy leaves as they were: the aid's own calibration
// words, which belong to the aid, not to a fitting (the open screen names them).
using KeptBytes = std::vector<std::span<uint8_t>>;
// After each copy the side copied into is brought within its own limits, those its read and
// program files hold it to (a Ferrin side's adaptive inputs have no place on a Tamsel side's
// list): every value outside is set as the read sets it, and `corrected`, when given, gets each
// one in the read's words, one a line (empty when none was).
//
// The source side's configuration and every program into the target side's working records;
// the target keeps its manufacturer words and the kept bytes. False when the platform has no
// copy routines.
bool CopyWholeSide(int16_t code, int source, int target, const KeptBytes& kept = {},
                   std::string* corrected = nullptr);
// Program `from` over program `to` (0-4; 0-3 on ZK1-ZK3) in the side's working parameter
// record; the kept bytes stay. False when nothing was copied.
bool CopyProgramWithinSide(int16_t code, int side, int16_t from, int16_t to, const KeptBytes& kept = {},
                           std::string* corrected = nullptr);

}  // namespace faderon::tools
