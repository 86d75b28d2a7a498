/*
 * Exposes the Veltra6 driver's entry points as const methods. Each method makes sure the drivers
 * are bound, looks up the entry by its name and a function type for DriverId::Veltra6, then calls
 * it with the arguments unchanged and returns the driver's int16 status. Nothing is cached or kept
 * between calls. Driver() hands out one shared instance, and loaded() reports whether the driver
 * is installed. The name string and the function type written at each call are exactly what the
 * lookup receives, so they must match the driver's export.
 */
#include "veltra6_screen/veltra6_driver.h"

#include "faderon_device/binding.h"

namespace veltra6screen {
namespace {

using faderon::device::DriverId;

// Binding runs on every lookup, so any method can be the first call made to the driver. The lookup
// is repeated on each call rather than stored.
template <class Fn>
Fn* E(const char* name) {
  faderon::device::EnsureDriversBound();
  return faderon::device::Entry<Fn>(DriverId::Veltra6, name);
}

using Call0 = int16_t();
using Call1 = int16_t(int16_t);

}  // namespace

// Calls pass straight through. The tests treat a return of 0 as success.
int16_t Veltra6Driver::InitializeDriver() const { return E<Call0>("InitializeDriver")(); }
int16_t Veltra6Driver::Close() const { return E<Call0>("Close")(); }
int16_t Veltra6Driver::Set_interface_type(int16_t t) const { return E<Call1>("Set_interface_type")(t); }
int16_t Veltra6Driver::Set_RL_channel(int16_t s) const { return E<Call1>("Set_RL_channel")(s); }
// The driver fills the caller's struct.
int16_t Veltra6Driver::Detect(Veltra6_Detect_data* r) const {
  return E<int16_t(Veltra6_Detect_data*)>("Detect")(r);
}
int16_t Veltra6Driver::ReadParams() const { return E<Call0>("ReadParams")(); }
int16_t Veltra6Driver::ReadConfig() const { return E<Call0>("ReadConfig")(); }
int16_t Veltra6Driver::ReadMDA() const { return E<Call0>("ReadMDA")(); }
int16_t Veltra6Driver::LockParams() const { return E<Call0>("LockParams")(); }
int16_t Veltra6Driver::LockConfig() const { return E<Call0>("LockConfig")(); }
int16_t Veltra6Driver::LockMDA() const { return E<Call0>("LockMDA")(); }
// The Get and Set pairs for records take a pointer to the caller's record. Every Set form except
// Set_MDA takes a non-const pointer.
int16_t Veltra6Driver::Get_paramsClassic(int16_t v, Veltra6_ParamsClassic* p) const {
  return E<int16_t(int16_t, Veltra6_ParamsClassic*)>("Get_paramsClassic")(v, p);
}
int16_t Veltra6Driver::Set_paramsClassic(int16_t v, Veltra6_ParamsClassic* p) const {
  return E<int16_t(int16_t, Veltra6_ParamsClassic*)>("Set_paramsClassic")(v, p);
}
int16_t Veltra6Driver::Get_paramsHighLowGain(int16_t v, Veltra6_ParamsHighLowGain* p) const {
  return E<int16_t(int16_t, Veltra6_ParamsHighLowGain*)>("Get_paramsHighLowGain")(v, p);
}
int16_t Veltra6Driver::Set_paramsHighLowGain(int16_t v, Veltra6_ParamsHighLowGain* p) const {
  return E<int16_t(int16_t, Veltra6_ParamsHighLowGain*)>("Set_paramsHighLowGain")(v, p);
}
int16_t Veltra6Driver::Get_config(int16_t v, Veltra6_Config* c) const {
  return E<int16_t(int16_t, Veltra6_Config*)>("Get_config")(v, c);
}
int16_t Veltra6Driver::Set_config(int16_t v, Veltra6_Config* c) const {
  return E<int16_t(int16_t, Veltra6_Config*)>("Set_config")(v, c);
}
int16_t Veltra6Driver::Get_Auto_Save_Flag(int16_t* f) const {
  return E<int16_t(int16_t*)>("Get_Auto_Save_Flag")(f);
}
int16_t Veltra6Driver::Set_Auto_Save_Flag(int16_t f) const { return E<Call1>("Set_Auto_Save_Flag")(f); }
// Arguments go in the order pass, then v, then the record.
int16_t Veltra6Driver::Get_MDA(int16_t pass, int16_t v, Veltra6_MDA* m) const {
  return E<int16_t(int16_t, int16_t, Veltra6_MDA*)>("Get_MDA")(pass, v, m);
}
int16_t Veltra6Driver::Set_MDA(int16_t v, const Veltra6_MDA* m) const {
  return E<int16_t(int16_t, const Veltra6_MDA*)>("Set_MDA")(v, m);
}
// The current code comes before the next one.
int16_t Veltra6Driver::Set_PassCode(int16_t current, int16_t next) const {
  return E<int16_t(int16_t, int16_t)>("Set_PassCode")(current, next);
}
int16_t Veltra6Driver::Audio_on(int16_t p) const { return E<Call1>("Audio_on")(p); }
int16_t Veltra6Driver::Set_active_program(int16_t p) const { return E<Call1>("Set_active_program")(p); }
int16_t Veltra6Driver::Get_active_program(int16_t* p) const {
  return E<int16_t(int16_t*)>("Get_active_program")(p);
}
int16_t Veltra6Driver::Set_mic_response(const Veltra6_Response* r) const {
  return E<int16_t(const Veltra6_Response*)>("Set_mic_response")(r);
}
int16_t Veltra6Driver::Set_rec_response(const Veltra6_Response* r) const {
  return E<int16_t(const Veltra6_Response*)>("Set_rec_response")(r);
}
// The tests call it with levels 30, 50 and 80 and with the screen's InputLevel. They compare 65
// filled elements against the screen's curves.
int16_t Veltra6Driver::Get_FR_array(int16_t l, Veltra6_Response* r) const {
  return E<int16_t(int16_t, Veltra6_Response*)>("Get_FR_array")(l, r);
}
// Binds first, like every entry call, so the installed check sees the drivers already bound.
bool Veltra6Driver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Veltra6);
}

// A function-local static, built once on the first call, with initialisation that C++11 makes
// thread-safe. Its methods are const and keep no state.
const Veltra6Driver& Driver() {
  static const Veltra6Driver d;
  return d;
}

}  // namespace veltra6screen
