/*
 * Each BriskoDriver method looks up its named entry point through the device layer's binding under
 * the Brisko driver id, calls it with the arguments unchanged and returns its int16_t answer. The
 * lookup runs again on each call, so the struct holds no state of its own. loaded() binds the
 * drivers first and then asks whether the Brisko library is installed. Driver() hands every caller
 * the same const instance.
 */
#include "brisko_screen/brisko_driver.h"

#include "faderon_device/binding.h"

namespace briskoscreen {
namespace {

using faderon::device::DriverId;

// Fn is the entry's function type. The call goes through that type, so each caller's template
// argument has to match the signature the library exports.
template <class Fn>
Fn* E(const char* name) {
  return faderon::device::BoundEntry<Fn>(DriverId::Brisko, name);
}

using Call0 = int16_t();
using Call1 = int16_t(int16_t);

}  // namespace

// Call0 and Call1 cover the entries taking nothing or one int16_t. The entries with pointer
// arguments spell out their full types inline.
int16_t BriskoDriver::Initialize() const { return E<Call0>("Brisko_Initialize")(); }
int16_t BriskoDriver::Close() const { return E<Call0>("Brisko_Close")(); }
int16_t BriskoDriver::Set_interface_type(int16_t t) const { return E<Call1>("Brisko_Set_interface_type")(t); }
int16_t BriskoDriver::Set_RL_channel(int16_t s) const { return E<Call1>("Brisko_Set_RL_channel")(s); }
int16_t BriskoDriver::Detect(Brisko_Detect_data* r) const {
  return E<int16_t(Brisko_Detect_data*)>("Brisko_Detect")(r);
}
int16_t BriskoDriver::Read(int16_t pages) const { return E<Call1>("Brisko_Read")(pages); }
int16_t BriskoDriver::Load(int16_t pages) const { return E<Call1>("Brisko_Load")(pages); }
int16_t BriskoDriver::Lock() const { return E<Call0>("Brisko_Lock")(); }
int16_t BriskoDriver::Get_params(int16_t v, Brisko_Params* p) const {
  return E<int16_t(int16_t, Brisko_Params*)>("Brisko_Get_params")(v, p);
}
int16_t BriskoDriver::Set_params(int16_t v, const Brisko_Params* p) const {
  return E<int16_t(int16_t, const Brisko_Params*)>("Brisko_Set_params")(v, p);
}
int16_t BriskoDriver::Get_config(int16_t v, Brisko_Config* c) const {
  return E<int16_t(int16_t, Brisko_Config*)>("Brisko_Get_config")(v, c);
}
int16_t BriskoDriver::Set_config(int16_t v, const Brisko_Config* c) const {
  return E<int16_t(int16_t, const Brisko_Config*)>("Brisko_Set_config")(v, c);
}
int16_t BriskoDriver::Audio_on() const { return E<Call0>("Brisko_Audio_on")(); }
int16_t BriskoDriver::Set_active_program(int16_t p) const { return E<Call1>("Brisko_Set_active_program")(p); }
int16_t BriskoDriver::Get_active_program(int16_t* p) const {
  return E<int16_t(int16_t*)>("Brisko_Get_active_program")(p);
}
int16_t BriskoDriver::Set_mic_response(const Brisko_Response* r) const {
  return E<int16_t(const Brisko_Response*)>("Brisko_Set_mic_response")(r);
}
int16_t BriskoDriver::Set_rec_response(const Brisko_Response* r) const {
  return E<int16_t(const Brisko_Response*)>("Brisko_Set_rec_response")(r);
}
int16_t BriskoDriver::Get_FR_array(int16_t l, Brisko_Response* r) const {
  return E<int16_t(int16_t, Brisko_Response*)>("Brisko_Get_FR_array")(l, r);
}
bool BriskoDriver::loaded() const {
  // Binding comes first so that loaded() gives a real answer even when no entry point has been
  // called yet.
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::Brisko);
}

const BriskoDriver& Driver() {
  // A function-local static is built once, on the first call, and that initialisation is
  // thread-safe. Since the struct is empty, sharing it costs nothing.
  static const BriskoDriver d;
  return d;
}

}  // namespace briskoscreen
