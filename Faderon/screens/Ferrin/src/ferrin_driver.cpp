/*
 * Each member looks up a named entry of the Ferrin library through the device layer's binding and
 * calls it at once with its arguments, returning the library's int16_t result unchanged. The
 * lookup runs again on every call, so no pointer is cached in the struct, which holds no state at
 * all. The template argument given with each name is the signature the bound pointer is called
 * through. Only loaded() differs: it asks the device layer to bind the drivers and then reports
 * whether Ferrin's is installed. Driver() hands out the one shared instance.
 */
#include "ferrin_screen/ferrin_driver.h"

#include "faderon_device/binding.h"

namespace ferrinscreen {
namespace {

using namespace ferrin;
using faderon::device::DriverId;

// Fn is the full function type, for example int16_t(int16_t, Ferrin_Params*). The returned pointer
// is called as that type, so it has to match the library's own signature for the entry name.
template <class Fn>
Fn* E(const char* name) {
  return faderon::device::BoundEntry<Fn>(DriverId::Ferrin, name);
}

}  // namespace

int16_t FerrinDriver::Set_interface_type(int16_t t) const {
  return E<int16_t(int16_t)>("Ferrin_Set_interface_type")(t);
}
int16_t FerrinDriver::Initialize() const { return E<int16_t()>("Ferrin_Initialize")(); }
int16_t FerrinDriver::Close() const { return E<int16_t()>("Ferrin_Close")(); }
int16_t FerrinDriver::Set_RL_channel(int16_t s) const { return E<int16_t(int16_t)>("Ferrin_Set_RL_channel")(s); }
int16_t FerrinDriver::Detect(Ferrin_Detect_data* r) const {
  return E<int16_t(Ferrin_Detect_data*)>("Ferrin_Detect")(r);
}
int16_t FerrinDriver::Read(int16_t p) const { return E<int16_t(int16_t)>("Ferrin_Read")(p); }
int16_t FerrinDriver::Get_params(int16_t v, Ferrin_Params* p) const {
  return E<int16_t(int16_t, Ferrin_Params*)>("Ferrin_Get_params")(v, p);
}
int16_t FerrinDriver::Set_params(int16_t v, const Ferrin_Params* p) const {
  return E<int16_t(int16_t, const Ferrin_Params*)>("Ferrin_Set_params")(v, p);
}
int16_t FerrinDriver::Get_config(int16_t v, Ferrin_Config* c) const {
  return E<int16_t(int16_t, Ferrin_Config*)>("Ferrin_Get_config")(v, c);
}
int16_t FerrinDriver::Set_config(int16_t v, const Ferrin_Config* c) const {
  return E<int16_t(int16_t, const Ferrin_Config*)>("Ferrin_Set_config")(v, c);
}
int16_t FerrinDriver::GetVC_Start(int16_t* p) const { return E<int16_t(int16_t*)>("Ferrin_GetVC_Start")(p); }
int16_t FerrinDriver::SetVC_Start(int16_t p) const { return E<int16_t(int16_t)>("Ferrin_SetVC_Start")(p); }
int16_t FerrinDriver::Get_AutoSave(int16_t* f) const { return E<int16_t(int16_t*)>("Ferrin_Get_AutoSave")(f); }
int16_t FerrinDriver::Set_AutoSave(int16_t f) const { return E<int16_t(int16_t)>("Ferrin_Set_AutoSave")(f); }
int16_t FerrinDriver::Set_mic_response(const float* r) const {
  return E<int16_t(const float*)>("Ferrin_Set_mic_response")(r);
}
int16_t FerrinDriver::Set_rec_response(const float* r) const {
  return E<int16_t(const float*)>("Ferrin_Set_rec_response")(r);
}
int16_t FerrinDriver::Get_FR_array(int16_t l, float* r) const {
  return E<int16_t(int16_t, float*)>("Ferrin_Get_FR_array")(l, r);
}
int16_t FerrinDriver::Load(int16_t p) const { return E<int16_t(int16_t)>("Ferrin_Load")(p); }
int16_t FerrinDriver::Lock() const { return E<int16_t()>("Ferrin_Lock")(); }
int16_t FerrinDriver::Audio_on(int16_t p) const { return E<int16_t(int16_t)>("Ferrin_Audio_on")(p); }
int16_t FerrinDriver::Set_active_program(int16_t p) const {
  return E<int16_t(int16_t)>("Ferrin_Set_active_program")(p);
}
// Binding is requested first, so this query also works before any entry has been called.
bool FerrinDriver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Ferrin);
}

// A function-local static is built on first use, and C++ makes that start-up thread-safe. Every
// caller gets the same stateless object.
const FerrinDriver& Driver() {
  static const FerrinDriver d;
  return d;
}

}  // namespace ferrinscreen
