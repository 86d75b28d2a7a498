// The Veltra6 driver's entry points, through the device layer's binding. An entry the
// library lacks answers 4 (not initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace veltra6screen {

// Holds no state of its own, so the one instance from Driver() serves every caller. Every member
// is a const call, and every member but loaded answers an int16_t code.
struct Veltra6Driver {
  int16_t InitializeDriver() const;
  int16_t Close() const;
  int16_t Set_interface_type(int16_t type) const;
  int16_t Set_RL_channel(int16_t side) const;
  int16_t Detect(Veltra6_Detect_data* record) const;
  int16_t ReadParams() const;
  int16_t ReadConfig() const;
  int16_t ReadMDA() const;
  int16_t LockParams() const;
  int16_t LockConfig() const;
  int16_t LockMDA() const;
  // Each Get/Set pair takes the record version before the record pointer, and Set_MDA alone takes
  // its record as const.
  int16_t Get_paramsClassic(int16_t version, Veltra6_ParamsClassic* params) const;
  int16_t Set_paramsClassic(int16_t version, Veltra6_ParamsClassic* params) const;
  int16_t Get_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain* params) const;
  int16_t Set_paramsHighLowGain(int16_t version, Veltra6_ParamsHighLowGain* params) const;
  int16_t Get_config(int16_t version, Veltra6_Config* config) const;
  int16_t Set_config(int16_t version, Veltra6_Config* config) const;
  int16_t Get_Auto_Save_Flag(int16_t* flag) const;
  int16_t Set_Auto_Save_Flag(int16_t flag) const;
  // Get_MDA alone needs a pass code, given ahead of the version; Set_PassCode takes the current
  // code and then the next one.
  int16_t Get_MDA(int16_t passCode, int16_t version, Veltra6_MDA* mda) const;
  int16_t Set_MDA(int16_t version, const Veltra6_MDA* mda) const;
  int16_t Set_PassCode(int16_t current, int16_t next) const;
  int16_t Audio_on(int16_t program) const;
  int16_t Set_active_program(int16_t program) const;
  int16_t Get_active_program(int16_t* program) const;
  int16_t Set_mic_response(const Veltra6_Response* response) const;
  int16_t Set_rec_response(const Veltra6_Response* response) const;
  int16_t Get_FR_array(int16_t level, Veltra6_Response* response) const;
  // The only entry that answers a bool rather than an int16_t code.
  bool loaded() const;
};

// The process's one binding of the Veltra6 library.
const Veltra6Driver& Driver();

}  // namespace veltra6screen
