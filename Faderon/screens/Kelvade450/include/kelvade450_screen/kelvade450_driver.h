// The Kelvade450 driver's entry points, through the device layer's binding. An entry the
// library lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace kelvade450screen {

using kelvade450::Kelvade450_Config;
using kelvade450::Kelvade450_Detect_data;
using kelvade450::Kelvade450_Params;
using kelvade450::Kelvade450_Response;

struct Kelvade450Driver {
  int16_t InitializeDriver() const;
  int16_t Close() const;
  int16_t Set_interface_type(int16_t type) const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(Kelvade450_Detect_data* record) const;
  int16_t Read() const;
  int16_t Lock() const;
  int16_t Get_params(int16_t version, Kelvade450_Params* params) const;
  int16_t Set_params(int16_t version, const Kelvade450_Params* params) const;
  int16_t Get_config(int16_t version, Kelvade450_Config* config) const;
  int16_t Set_config(int16_t version, const Kelvade450_Config* config) const;
  int16_t Audio_on(int16_t program) const;
  int16_t Set_active_program(int16_t program) const;
  int16_t Get_active_program(int16_t* program) const;
  int16_t Set_mic_response(const Kelvade450_Response* response) const;
  int16_t Set_rec_response(const Kelvade450_Response* response) const;
  int16_t Get_FR_array(int16_t level, Kelvade450_Response* response) const;
  bool loaded() const;
};

// The process's one binding of the Kelvade450 library.
const Kelvade450Driver& Driver();

}  // namespace kelvade450screen
