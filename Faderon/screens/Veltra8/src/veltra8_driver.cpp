/*
 * Each Veltra8Driver method looks up its named entry in the device layer's binding for the Veltra8
 * driver id, typed by its function signature. It calls that entry at once with the arguments
 * unchanged and returns its int16_t code. The struct keeps no state, and Driver() hands out one
 * static instance of it. loaded() first makes sure the drivers are bound, then asks whether the
 * Veltra8 driver is installed.
 */
#include "veltra8_screen/veltra8_driver.h"

#include "faderon_device/binding.h"

namespace veltra8screen {
namespace {

using namespace veltra8;
using faderon::device::DriverId;

// The template argument is the entry's function type; the pointer returned for that name is called
// directly by each method.
template <class Fn>
Fn* E(const char* name) {
  return faderon::device::BoundEntry<Fn>(DriverId::Veltra8, name);
}

}  // namespace

// Every wrapper repeats the lookup on each call and keeps no pointer between calls.
int16_t Veltra8Driver::InitializeDriver() const { return E<int16_t()>("InitializeDriver")(); }
int16_t Veltra8Driver::Close() const { return E<int16_t()>("Close")(); }
int16_t Veltra8Driver::Set_interface_type(int16_t t) const {
  return E<int16_t(int16_t)>("Set_interface_type")(t);
}
int16_t Veltra8Driver::Set_RL_channel(int16_t s) const { return E<int16_t(int16_t)>("Set_RL_channel")(s); }
int16_t Veltra8Driver::Detect(Generic_Detect_data* r) const {
  return E<int16_t(Generic_Detect_data*)>("Detect")(r);
}
int16_t Veltra8Driver::Read(int16_t p) const { return E<int16_t(int16_t)>("Read")(p); }
int16_t Veltra8Driver::Load(int16_t p) const { return E<int16_t(int16_t)>("Load")(p); }
int16_t Veltra8Driver::Lock() const { return E<int16_t()>("Lock")(); }
int16_t Veltra8Driver::Get_params(int16_t v, Veltra8_Params* p) const {
  return E<int16_t(int16_t, Veltra8_Params*)>("Get_params")(v, p);
}
int16_t Veltra8Driver::Set_params(int16_t v, const Veltra8_Params* p) const {
  return E<int16_t(int16_t, const Veltra8_Params*)>("Set_params")(v, p);
}
int16_t Veltra8Driver::Get_config(int16_t v, Veltra8_Config* c) const {
  return E<int16_t(int16_t, Veltra8_Config*)>("Get_config")(v, c);
}
int16_t Veltra8Driver::Set_config(int16_t v, const Veltra8_Config* c) const {
  return E<int16_t(int16_t, const Veltra8_Config*)>("Set_config")(v, c);
}
int16_t Veltra8Driver::Get_Voice_Prompt_Language(int16_t* l) const {
  return E<int16_t(int16_t*)>("Get_Voice_Prompt_Language")(l);
}
int16_t Veltra8Driver::Audio_on(int16_t p) const { return E<int16_t(int16_t)>("Audio_on")(p); }
int16_t Veltra8Driver::Set_active_program(int16_t p) const {
  return E<int16_t(int16_t)>("Set_active_program")(p);
}
int16_t Veltra8Driver::Mute() const { return E<int16_t()>("Mute")(); }
int16_t Veltra8Driver::Set_mic_response(const Veltra8_Response* r) const {
  return E<int16_t(const Veltra8_Response*)>("Set_mic_response")(r);
}
int16_t Veltra8Driver::Set_rec_response(const Veltra8_Response* r) const {
  return E<int16_t(const Veltra8_Response*)>("Set_rec_response")(r);
}
int16_t Veltra8Driver::Get_FR_array(int16_t l, Veltra8_Response* r) const {
  return E<int16_t(int16_t, Veltra8_Response*)>("Get_FR_array")(l, r);
}
// Binding happens before the installed check, so the check can be made before any entry is called.
bool Veltra8Driver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Veltra8);
}

// A function-local static, built on first use and shared by every caller.
const Veltra8Driver& Driver() {
  static const Veltra8Driver d;
  return d;
}

}  // namespace veltra8screen
