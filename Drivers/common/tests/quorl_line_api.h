// The exports of a Quorl-line driver library bound with dlopen(RTLD_LOCAL), as the programs
// bind them: every library exports the same names, so tests reach each through its own table.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>

namespace quorl_line_testing {

inline std::string library_path(const std::string& name) {
  const char* dir = std::getenv("FADERON_BIN_DIR");
  return std::string(dir != nullptr ? dir : ".") + "/lib" + name + ".so";
}

// ---- Entry points of one loaded library -------------------------------------------------------
struct Api {
  using V = int16_t (*)();
  using I = int16_t (*)(int16_t);
  using P = int16_t (*)(int16_t*);
  using Get = int16_t (*)(int16_t, void*);
  using Set = int16_t (*)(int16_t, const void*);
  void* handle = nullptr;
  V Initialize, Close, Connected, Mute, Lock, GetEEPROMData, ResetBootStatus;
  I Set_interface_type, Set_RL_channel, Read, Load, Audio_on, Set_active_program, Set_platform_id, SetProgram,
      Set_VC_Mode, TestTone;
  P Get_RL_channel, Get_interface_type, Get_active_program;
  Get Get_params, Get_config, Get_config2, Get_FR_array, Get_IntFR_array;
  Set Set_params, Set_config, Set_config2;
  int16_t (*SetToTest)(int16_t, int16_t);
  int16_t (*Detect)(void*);
  int16_t (*AutoFit)(int16_t, int16_t, void*);
  int16_t (*Set_mic_response)(const void*);
  int16_t (*Set_mic_response_Int)(const void*);
  int16_t (*Set_rec_response)(const void*);
  int16_t (*Set_rec_response_Int)(const void*);
  int16_t (*SetSystemErrorCallback)(void (*)(void));
  int16_t (*SetBatteryStatusCallback)(void (*)(int32_t, int32_t, int32_t));
  int16_t (*SetPowerOffCallback)(void (*)(int32_t));
  int16_t (*SetChannelErrorCallback)(void (*)(void));
};

// Loads the library once per test process (each test case runs in a process of its own, so
// every case starts from freshly loaded libraries).
inline const Api& api(const std::string& name) {
  static std::map<std::string, Api> loaded;
  auto it = loaded.find(name);
  if (it != loaded.end()) return it->second;
  Api a;
  a.handle = dlopen(library_path(name).c_str(), RTLD_NOW | RTLD_LOCAL);
  EXPECT_NE(a.handle, nullptr) << dlerror();
  auto bind = [&](auto& slot, const char* symbol) {
    slot = a.handle != nullptr ? reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(a.handle, symbol))
                               : nullptr;
  };
#define BIND(f) bind(a.f, #f)
  BIND(Initialize); BIND(Close); BIND(Connected); BIND(Mute); BIND(Lock); BIND(GetEEPROMData);
  BIND(ResetBootStatus); BIND(Set_interface_type); BIND(Set_RL_channel); BIND(Read); BIND(Load);
  BIND(Audio_on); BIND(Set_active_program); BIND(Set_platform_id); BIND(SetProgram); BIND(Set_VC_Mode);
  BIND(TestTone); BIND(Get_RL_channel); BIND(Get_interface_type); BIND(Get_active_program); BIND(Get_params);
  BIND(Get_config); BIND(Get_config2); BIND(Get_FR_array); BIND(Get_IntFR_array); BIND(Set_params);
  BIND(Set_config); BIND(Set_config2); BIND(SetToTest); BIND(Detect); BIND(AutoFit); BIND(Set_mic_response);
  BIND(Set_mic_response_Int); BIND(Set_rec_response); BIND(Set_rec_response_Int);
  BIND(SetSystemErrorCallback); BIND(SetBatteryStatusCallback); BIND(SetPowerOffCallback);
  BIND(SetChannelErrorCallback);
#undef BIND
  return loaded.emplace(name, a).first->second;
}

}  // namespace quorl_line_testing
