// The Veltra8 driver's entry points, through the device layer's binding. An entry the
// library lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace veltra8screen {

struct Veltra8Driver {
  int16_t InitializeDriver() const;
  int16_t Close() const;
  int16_t Set_interface_type(int16_t type) const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(veltra8::Generic_Detect_data* record) const;
  int16_t Read(int16_t pages) const;
  int16_t Load(int16_t pages) const;
  int16_t Lock() const;
  int16_t Get_params(int16_t version, veltra8::Veltra8_Params* params) const;
  int16_t Set_params(int16_t version, const veltra8::Veltra8_Params* params) const;
  int16_t Get_config(int16_t version, veltra8::Veltra8_Config* config) const;
  int16_t Set_config(int16_t version, const veltra8::Veltra8_Config* config) const;
  int16_t Get_Voice_Prompt_Language(int16_t* language) const;
  int16_t Audio_on(int16_t program) const;
  int16_t Set_active_program(int16_t program) const;
  int16_t Mute() const;
  int16_t Set_mic_response(const veltra8::Veltra8_Response* response) const;
  int16_t Set_rec_response(const veltra8::Veltra8_Response* response) const;
  int16_t Get_FR_array(int16_t level, veltra8::Veltra8_Response* response) const;
  bool loaded() const;
};

// The process's one binding of the Veltra8 library.
const Veltra8Driver& Driver();

}  // namespace veltra8screen
