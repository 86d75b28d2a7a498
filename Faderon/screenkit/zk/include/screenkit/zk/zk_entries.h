// The outside ZK drivers as typed entry tables over the device layer's binding: ZKdriver
// (ZK1 and ZK2, entries ZK_ and ZK2_) and LumeqZK3 (ZK3, entries ZK3_). Each member calls
// the bound library's entry of the same name; an entry the library lacks answers 4 (not
// initialised).
#pragma once

#include "faderon_records/driver_records.h"

#include <cstdint>

namespace screenkit {

struct ZkDriver {
  int16_t ZK_set_interface_type(int16_t type) const;
  int16_t ZK_initialize() const;
  int16_t ZK_close() const;
  int16_t ZK_set_RL_channel(int16_t side) const;
  int16_t ZK_set_platform_id(int16_t id) const;
  int16_t ZK_detect(zk::ZK_Detect_data* detect) const;
  int16_t ZK_read(int16_t page) const;  // -1 every record, -2 the configuration alone
  int16_t ZK_get_params(int16_t version, zk::ZK_Params* params) const;
  int16_t ZK_set_params(int16_t version, const zk::ZK_Params* params) const;
  int16_t ZK_get_config(int16_t version, zk::ZK_Config* config) const;
  int16_t ZK_set_config(int16_t version, const zk::ZK_Config* config) const;
  int16_t ZK2_get_params(int16_t version, zk::ZK2_Params* params) const;
  int16_t ZK2_set_params(int16_t version, const zk::ZK2_Params* params) const;
  int16_t ZK2_get_config(int16_t version, zk::ZK2_Config* config) const;
  int16_t ZK2_set_config(int16_t version, const zk::ZK2_Config* config) const;
  int16_t ZK_load(int16_t page) const;  // -1 all, -2 changed
  int16_t ZK_lock() const;
  int16_t ZK_audio_on() const;
  int16_t ZK_set_active_program(int16_t program) const;
  int16_t ZK_get_active_program(int16_t* program) const;
  int16_t ZK_get_FR_array(int16_t level, float* response) const;  // 65 values
  int16_t ZK_set_mic_response(const float* response) const;
  int16_t ZK_set_rec_response(const float* response) const;
  int16_t ZK_SetToTest(int16_t version, int16_t mode) const;
  int16_t ZK_get_last_interface_error() const;
  bool loaded() const;
};

struct Zk3Driver {
  int16_t ZK3_set_interface_type(int16_t type) const;
  int16_t ZK3_initialize() const;
  int16_t ZK3_close() const;
  int16_t ZK3_set_RL_channel(int16_t side) const;
  int16_t ZK3_set_platform_id(int16_t id) const;
  int16_t ZK3_detect(zk3::ZK3_Detect_data* detect) const;
  int16_t ZK3_read(int16_t page) const;
  int16_t ZK3_get_params(int16_t version, zk3::ZK3_Params* params) const;
  int16_t ZK3_set_params(int16_t version, const zk3::ZK3_Params* params) const;
  int16_t ZK3_get_config(int16_t version, zk3::ZK3_Config* config) const;
  int16_t ZK3_set_config(int16_t version, const zk3::ZK3_Config* config) const;
  int16_t ZK3_load(int16_t page) const;
  int16_t ZK3_lock() const;
  int16_t ZK3_audio_on() const;
  int16_t ZK3_set_active_program(int16_t program) const;
  int16_t ZK3_get_active_program(int16_t* program) const;
  int16_t ZK3_get_FR_array(int16_t level, float* response) const;
  int16_t ZK3_set_mic_response(const float* response) const;
  int16_t ZK3_set_rec_response(const float* response) const;
  int16_t ZK3_SetToTest(int16_t platform, int16_t mode) const;
  int16_t ZK3_get_last_interface_error() const;
  bool loaded() const;
};

// The process's one binding of each library (bound on first use).
const ZkDriver& zkDriver();
const Zk3Driver& zk3Driver();

}  // namespace screenkit
