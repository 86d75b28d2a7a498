// The Brisko driver's entry points, through the device layer's binding. An entry the library
// lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace briskoscreen {

using brisko::Brisko_Config;
using brisko::Brisko_Detect_data;
using brisko::Brisko_Params;
using brisko::Brisko_Response;

struct BriskoDriver {
  int16_t Initialize() const;
  int16_t Close() const;
  int16_t Set_interface_type(int16_t type) const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(Brisko_Detect_data* record) const;
  int16_t Read(int16_t pages) const;
  int16_t Load(int16_t pages) const;
  int16_t Lock() const;
  int16_t Get_params(int16_t version, Brisko_Params* params) const;
  int16_t Set_params(int16_t version, const Brisko_Params* params) const;
  int16_t Get_config(int16_t version, Brisko_Config* config) const;
  int16_t Set_config(int16_t version, const Brisko_Config* config) const;
  int16_t Audio_on() const;
  int16_t Set_active_program(int16_t program) const;
  int16_t Get_active_program(int16_t* program) const;
  int16_t Set_mic_response(const Brisko_Response* response) const;
  int16_t Set_rec_response(const Brisko_Response* response) const;
  int16_t Get_FR_array(int16_t level, Brisko_Response* response) const;
  bool loaded() const;
};

// The process's one binding of the Brisko library.
const BriskoDriver& Driver();

}  // namespace briskoscreen
