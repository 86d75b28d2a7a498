// What the screen takes from the rest of Faderon: the default records and program files of
// Veltra8, the redraw hook of the program-file readers, and the device layer's load sequence.
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>
#include <string>

namespace veltra8screen {

class Main_Veltra8_GUI;

void DefaultParams(veltra8::Veltra8_Params& params);
void DefaultConfig(veltra8::Veltra8_Config& config, int16_t side);
void ReadProgramFile(const std::string& path);
void WriteProgramFile(const std::string& path);
// The readers redraw `screen` after reading; nullptr (when `leaving` is the target) clears it.
void SetRedrawTarget(Main_Veltra8_GUI* screen, Main_Veltra8_GUI* leaving);
// Re-detects the side into the scratch identity, refuses a changed aid, loads the pages and
// turns the audio on (lockFlag -1: locks after the load).
int16_t LoadToAid(int16_t pages, int16_t lockFlag);

}  // namespace veltra8screen
