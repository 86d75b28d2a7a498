/*
 * Each Veltra4Driver method looks up the library entry with the same exported name through E,
 * calls it as the function type given, passes its arguments through unchanged and returns the
 * driver's code. E asks the device layer to bind the drivers before every lookup, and no result is
 * cached, so each call finds its entry again. The struct holds no state. Driver hands out one
 * static const instance, and loaded reports whether the Veltra4 library is installed.
 */
#include "veltra4_screen/veltra4_driver.h"

#include "faderon_device/binding.h"

namespace veltra4screen {
namespace {

using faderon::device::DriverId;

// Fn is a function type rather than a pointer type, so Call0 yields int16_t(*)(). It must match
// the entry's real signature, because the returned pointer is called exactly as typed.
template <class Fn>
Fn* E(const char* name) {
  faderon::device::EnsureDriversBound();
  return faderon::device::Entry<Fn>(DriverId::Veltra4, name);
}

using Call0 = int16_t();
using Call1 = int16_t(int16_t);

}  // namespace

int16_t Veltra4Driver::InitializeDriver() const { return E<Call0>("InitializeDriver")(); }
int16_t Veltra4Driver::Close() const { return E<Call0>("Close")(); }
int16_t Veltra4Driver::Set_interface_type(int16_t t) const { return E<Call1>("Set_interface_type")(t); }
int16_t Veltra4Driver::Set_RL_channel(int16_t s) const { return E<Call1>("Set_RL_channel")(s); }
int16_t Veltra4Driver::Detect(Generic_Detect_data* r) const { return E<int16_t(Generic_Detect_data*)>("Detect")(r); }
int16_t Veltra4Driver::Read(int16_t section) const { return E<Call1>("Read")(section); }
int16_t Veltra4Driver::Load(int16_t section) const { return E<Call1>("Load")(section); }
int16_t Veltra4Driver::Lock(int16_t section) const { return E<Call1>("Lock")(section); }
// The version and record pointer go through unchanged, and the driver fills the record the caller
// owns.
int16_t Veltra4Driver::Get_params(int16_t v, Veltra4_Params* p) const {
  return E<int16_t(int16_t, Veltra4_Params*)>("Get_params")(v, p);
}
int16_t Veltra4Driver::Set_params(int16_t v, Veltra4_Params* p) const {
  return E<int16_t(int16_t, Veltra4_Params*)>("Set_params")(v, p);
}
int16_t Veltra4Driver::Get_config(int16_t v, Veltra4_Config* c) const {
  return E<int16_t(int16_t, Veltra4_Config*)>("Get_config")(v, c);
}
int16_t Veltra4Driver::Set_config(int16_t v, Veltra4_Config* c) const {
  return E<int16_t(int16_t, Veltra4_Config*)>("Set_config")(v, c);
}
// The pass code comes first, then the version and the record, in the order the entry takes them.
int16_t Veltra4Driver::Get_MDA(int32_t pass, int16_t v, Veltra4_MDA* m) const {
  return E<int16_t(int32_t, int16_t, Veltra4_MDA*)>("Get_MDA")(pass, v, m);
}
int16_t Veltra4Driver::Set_MDA(int16_t v, const Veltra4_MDA* m) const {
  return E<int16_t(int16_t, const Veltra4_MDA*)>("Set_MDA")(v, m);
}
int16_t Veltra4Driver::Set_PassCode(int32_t current, int32_t next) const {
  return E<int16_t(int32_t, int32_t)>("Set_PassCode")(current, next);
}
int16_t Veltra4Driver::Audio_on(int16_t p) const { return E<Call1>("Audio_on")(p); }
int16_t Veltra4Driver::Mute() const { return E<Call0>("Mute")(); }
int16_t Veltra4Driver::Set_active_program(int16_t p) const { return E<Call1>("Set_active_program")(p); }
int16_t Veltra4Driver::Get_active_program(int16_t* p) const {
  return E<int16_t(int16_t*)>("Get_active_program")(p);
}
int16_t Veltra4Driver::Set_mic_response(const Veltra4_Response* r) const {
  return E<int16_t(const Veltra4_Response*)>("Set_mic_response")(r);
}
int16_t Veltra4Driver::Set_rec_response(const Veltra4_Response* r) const {
  return E<int16_t(const Veltra4_Response*)>("Set_rec_response")(r);
}
int16_t Veltra4Driver::Get_FR_array(int16_t l, Veltra4_Response* r) const {
  return E<int16_t(int16_t, Veltra4_Response*)>("Get_FR_array")(l, r);
}
int16_t Veltra4Driver::haveAnyParamErrors() const { return E<Call0>("haveAnyParamErrors")(); }
// The caller owns both buffers and sizes them, and the screen passes 64 and 256 bytes.
int16_t Veltra4Driver::GetNextParamError(char* name, char* description) const {
  return E<int16_t(char*, char*)>("GetNextParamError")(name, description);
}
// It asks the device layer about installation and calls no entry, so it returns a bool and no
// driver code.
bool Veltra4Driver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Veltra4);
}

// A function-local static is built once, on the first call, and every later call returns the same
// instance.
const Veltra4Driver& Driver() {
  static const Veltra4Driver d;
  return d;
}

}  // namespace veltra4screen
