// The outside Ferrin driver's entry points, through the device layer's binding. An entry the
// library lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace ferrinscreen {

struct FerrinDriver {
  int16_t Set_interface_type(int16_t type) const;
  int16_t Initialize() const;
  int16_t Close() const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(ferrin::Ferrin_Detect_data* record) const;
  int16_t Read(int16_t pages) const;
  int16_t Get_params(int16_t version, ferrin::Ferrin_Params* params) const;
  int16_t Set_params(int16_t version, const ferrin::Ferrin_Params* params) const;
  int16_t Get_config(int16_t version, ferrin::Ferrin_Config* config) const;
  int16_t Set_config(int16_t version, const ferrin::Ferrin_Config* config) const;
  int16_t GetVC_Start(int16_t* position) const;
  int16_t SetVC_Start(int16_t position) const;
  int16_t Get_AutoSave(int16_t* flag) const;
  int16_t Set_AutoSave(int16_t flag) const;
  int16_t Set_mic_response(const float* response) const;
  int16_t Set_rec_response(const float* response) const;
  int16_t Get_FR_array(int16_t level, float* response) const;
  int16_t Load(int16_t pages) const;
  int16_t Lock() const;
  int16_t Audio_on(int16_t program) const;
  int16_t Set_active_program(int16_t program) const;
  bool loaded() const;
};

// The process's one binding of the Ferrin library.
const FerrinDriver& Driver();

}  // namespace ferrinscreen
