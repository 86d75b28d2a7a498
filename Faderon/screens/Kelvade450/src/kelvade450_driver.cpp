/*
 * Forwards each Kelvade450Driver method to the entry of the same name in the bound Kelvade450
 * driver table. The lookup is repeated on every call through E, which makes sure the drivers are
 * bound before it asks for the entry. Each method passes its arguments through and returns the
 * entry's int16_t code unchanged. Driver() hands every caller the same const instance, so this
 * class adds no state of its own between calls.
 */
#include "kelvade450_screen/kelvade450_driver.h"

#include "faderon_device/binding.h"

namespace kelvade450screen {
namespace {

using faderon::device::DriverId;

// Fn is the plain function type of the entry, for example int16_t(int16_t). The entry is looked up
// by name on each call, with nothing cached here.
template <class Fn>
Fn* E(const char* name) {
  faderon::device::EnsureDriversBound();
  return faderon::device::Entry<Fn>(DriverId::Kelvade450, name);
}

using Call0 = int16_t();
using Call1 = int16_t(int16_t);

}  // namespace

int16_t Kelvade450Driver::InitializeDriver() const { return E<Call0>("InitializeDriver")(); }
int16_t Kelvade450Driver::Close() const { return E<Call0>("Close")(); }
int16_t Kelvade450Driver::Set_interface_type(int16_t t) const { return E<Call1>("Set_interface_type")(t); }
int16_t Kelvade450Driver::Set_RL_channel(int16_t s) const { return E<Call1>("Set_RL_channel")(s); }
int16_t Kelvade450Driver::Detect(Kelvade450_Detect_data* r) const {
  return E<int16_t(Kelvade450_Detect_data*)>("Detect")(r);
}
int16_t Kelvade450Driver::Read() const { return E<Call0>("Read")(); }
int16_t Kelvade450Driver::Lock() const { return E<Call0>("Lock")(); }
// The first argument is passed to the entry as given; the screen's callers pass 1.
int16_t Kelvade450Driver::Get_params(int16_t v, Kelvade450_Params* p) const {
  return E<int16_t(int16_t, Kelvade450_Params*)>("Get_params")(v, p);
}
int16_t Kelvade450Driver::Set_params(int16_t v, const Kelvade450_Params* p) const {
  return E<int16_t(int16_t, const Kelvade450_Params*)>("Set_params")(v, p);
}
int16_t Kelvade450Driver::Get_config(int16_t v, Kelvade450_Config* c) const {
  return E<int16_t(int16_t, Kelvade450_Config*)>("Get_config")(v, c);
}
int16_t Kelvade450Driver::Set_config(int16_t v, const Kelvade450_Config* c) const {
  return E<int16_t(int16_t, const Kelvade450_Config*)>("Set_config")(v, c);
}
int16_t Kelvade450Driver::Audio_on(int16_t p) const { return E<Call1>("Audio_on")(p); }
int16_t Kelvade450Driver::Set_active_program(int16_t p) const { return E<Call1>("Set_active_program")(p); }
int16_t Kelvade450Driver::Get_active_program(int16_t* p) const {
  return E<int16_t(int16_t*)>("Get_active_program")(p);
}
int16_t Kelvade450Driver::Set_mic_response(const Kelvade450_Response* r) const {
  return E<int16_t(const Kelvade450_Response*)>("Set_mic_response")(r);
}
int16_t Kelvade450Driver::Set_rec_response(const Kelvade450_Response* r) const {
  return E<int16_t(const Kelvade450_Response*)>("Set_rec_response")(r);
}
int16_t Kelvade450Driver::Get_FR_array(int16_t l, Kelvade450_Response* r) const {
  return E<int16_t(int16_t, Kelvade450_Response*)>("Get_FR_array")(l, r);
}
// Reports whether the Kelvade450 driver is installed, without looking up any entry.
bool Kelvade450Driver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Kelvade450);
}

// The function-local static is built once, on first use; C++ makes that first initialisation run
// only once even across threads.
const Kelvade450Driver& Driver() {
  static const Kelvade450Driver d;
  return d;
}

}  // namespace kelvade450screen
