// The Veltra4 driver's entry points, through the device layer's binding. An entry the library
// lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace veltra4screen {

using veltra4::Generic_Detect_data;
using veltra4::Veltra4_Config;
using veltra4::Veltra4_MDA;
using veltra4::Veltra4_Params;
using veltra4::Veltra4_Response;

// Has no state; each method calls the library entry of the same name and returns its code, which
// the screen treats as success when it is 0.
struct Veltra4Driver {
  int16_t InitializeDriver() const;
  int16_t Close() const;
  int16_t Set_interface_type(int16_t type) const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(Generic_Detect_data* record) const;
  // The screen passes 0 for parameters and configuration, 1 for the manufacturer data area and -1
  // for both; it calls Lock with -1.
  int16_t Read(int16_t section) const;
  int16_t Load(int16_t section) const;
  int16_t Lock(int16_t section) const;
  // The screen always passes version 1 and keeps the record only when the code is 0.
  int16_t Get_params(int16_t version, Veltra4_Params* params) const;
  int16_t Set_params(int16_t version, Veltra4_Params* params) const;
  int16_t Get_config(int16_t version, Veltra4_Config* config) const;
  int16_t Set_config(int16_t version, Veltra4_Config* config) const;
  // The screen takes a code of 49 as a refused pass code.
  int16_t Get_MDA(int32_t passCode, int16_t version, Veltra4_MDA* mda) const;
  int16_t Set_MDA(int16_t version, const Veltra4_MDA* mda) const;
  int16_t Set_PassCode(int32_t current, int32_t next) const;
  int16_t Audio_on(int16_t program) const;
  int16_t Mute() const;
  int16_t Set_active_program(int16_t program) const;
  int16_t Get_active_program(int16_t* program) const;
  int16_t Set_mic_response(const Veltra4_Response* response) const;
  int16_t Set_rec_response(const Veltra4_Response* response) const;
  int16_t Get_FR_array(int16_t level, Veltra4_Response* response) const;
  // Returns 1 while findings are queued; the screen then takes them one at a time and stops on a
  // nonzero code.
  int16_t haveAnyParamErrors() const;
  int16_t GetNextParamError(char* name, char* description) const;
  bool loaded() const;
};

// The process's one binding of the Veltra4 library.
const Veltra4Driver& Driver();

}  // namespace veltra4screen
