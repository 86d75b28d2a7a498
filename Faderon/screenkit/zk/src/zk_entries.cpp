/*
 * Implements every member of both driver tables the same way: look up the entry by its exported
 * name in the device layer's binding for that driver, call it with the member's arguments and
 * return its status unchanged. Two helpers select the driver, and a few aliases spell out the
 * entry types. Out-parameters and curve buffers pass straight through to the library. The tables
 * hold no state; one static instance of each is handed out, and loaded() ensures the binding
 * before asking whether the library is installed.
 */
#include "screenkit/zk/zk_entries.h"

#include "faderon_device/binding.h"

namespace screenkit {
namespace {

using faderon::device::DriverId;

// Fn is the entry's function type; the returned Fn* is called at once, and the lookup is repeated
// on every member call. Fn must match the library's real signature, because calling through a
// mismatched function-pointer type is undefined behaviour.
template <class Fn>
Fn* Zk(const char* name) {
  return faderon::device::BoundEntry<Fn>(DriverId::ZKdriver, name);
}
// The same lookup for LumeqZK3. ZK3_ names must go through this helper; passed to Zk they would be
// looked up in the other library.
template <class Fn>
Fn* Zk3(const char* name) {
  return faderon::device::BoundEntry<Fn>(DriverId::LumeqZK3, name);
}

using Call0 = int16_t();
using Call1 = int16_t(int16_t);
// Setters instantiate this with a const record type, so the entry gets a pointer to const and the
// caller's record is passed as read-only.
template <class R>
using WithVersion = int16_t(int16_t, R*);
using Curve = int16_t(const float*);

}  // namespace

// ---- ZKdriver ----------------------------------------------------------------------------

int16_t ZkDriver::ZK_set_interface_type(int16_t t) const { return Zk<Call1>("ZK_set_interface_type")(t); }
int16_t ZkDriver::ZK_initialize() const { return Zk<Call0>("ZK_initialize")(); }
int16_t ZkDriver::ZK_close() const { return Zk<Call0>("ZK_close")(); }
int16_t ZkDriver::ZK_set_RL_channel(int16_t s) const { return Zk<Call1>("ZK_set_RL_channel")(s); }
int16_t ZkDriver::ZK_set_platform_id(int16_t id) const { return Zk<Call1>("ZK_set_platform_id")(id); }
// The caller's record is passed as is, and the entry fills it.
int16_t ZkDriver::ZK_detect(zk::ZK_Detect_data* d) const {
  return Zk<int16_t(zk::ZK_Detect_data*)>("ZK_detect")(d);
}
int16_t ZkDriver::ZK_read(int16_t page) const { return Zk<Call1>("ZK_read")(page); }
int16_t ZkDriver::ZK_get_params(int16_t v, zk::ZK_Params* p) const {
  return Zk<WithVersion<zk::ZK_Params>>("ZK_get_params")(v, p);
}
int16_t ZkDriver::ZK_set_params(int16_t v, const zk::ZK_Params* p) const {
  return Zk<WithVersion<const zk::ZK_Params>>("ZK_set_params")(v, p);
}
int16_t ZkDriver::ZK_get_config(int16_t v, zk::ZK_Config* c) const {
  return Zk<WithVersion<zk::ZK_Config>>("ZK_get_config")(v, c);
}
int16_t ZkDriver::ZK_set_config(int16_t v, const zk::ZK_Config* c) const {
  return Zk<WithVersion<const zk::ZK_Config>>("ZK_set_config")(v, c);
}
int16_t ZkDriver::ZK2_get_params(int16_t v, zk::ZK2_Params* p) const {
  return Zk<WithVersion<zk::ZK2_Params>>("ZK2_get_params")(v, p);
}
int16_t ZkDriver::ZK2_set_params(int16_t v, const zk::ZK2_Params* p) const {
  return Zk<WithVersion<const zk::ZK2_Params>>("ZK2_set_params")(v, p);
}
int16_t ZkDriver::ZK2_get_config(int16_t v, zk::ZK2_Config* c) const {
  return Zk<WithVersion<zk::ZK2_Config>>("ZK2_get_config")(v, c);
}
int16_t ZkDriver::ZK2_set_config(int16_t v, const zk::ZK2_Config* c) const {
  return Zk<WithVersion<const zk::ZK2_Config>>("ZK2_set_config")(v, c);
}
int16_t ZkDriver::ZK_load(int16_t page) const { return Zk<Call1>("ZK_load")(page); }
int16_t ZkDriver::ZK_lock() const { return Zk<Call0>("ZK_lock")(); }
int16_t ZkDriver::ZK_audio_on() const { return Zk<Call0>("ZK_audio_on")(); }
int16_t ZkDriver::ZK_set_active_program(int16_t p) const { return Zk<Call1>("ZK_set_active_program")(p); }
// The program number comes back through the pointer; the return value is only the status.
int16_t ZkDriver::ZK_get_active_program(int16_t* p) const {
  return Zk<int16_t(int16_t*)>("ZK_get_active_program")(p);
}
// Only the pointer is passed, with no length, so the caller must size the buffer for the entry.
int16_t ZkDriver::ZK_get_FR_array(int16_t level, float* r) const {
  return Zk<int16_t(int16_t, float*)>("ZK_get_FR_array")(level, r);
}
int16_t ZkDriver::ZK_set_mic_response(const float* r) const { return Zk<Curve>("ZK_set_mic_response")(r); }
int16_t ZkDriver::ZK_set_rec_response(const float* r) const { return Zk<Curve>("ZK_set_rec_response")(r); }
// The first argument goes through unchanged, as the version here and as the platform in
// ZK3_SetToTest.
int16_t ZkDriver::ZK_SetToTest(int16_t v, int16_t mode) const {
  return Zk<int16_t(int16_t, int16_t)>("ZK_SetToTest")(v, mode);
}
int16_t ZkDriver::ZK_get_last_interface_error() const { return Zk<Call0>("ZK_get_last_interface_error")(); }
// Binding is ensured first, so the check gives an answer even before any entry has been called.
bool ZkDriver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::ZKdriver);
}

// ---- LumeqZK3 ----------------------------------------------------------------------------

int16_t Zk3Driver::ZK3_set_interface_type(int16_t t) const { return Zk3<Call1>("ZK3_set_interface_type")(t); }
int16_t Zk3Driver::ZK3_initialize() const { return Zk3<Call0>("ZK3_initialize")(); }
int16_t Zk3Driver::ZK3_close() const { return Zk3<Call0>("ZK3_close")(); }
int16_t Zk3Driver::ZK3_set_RL_channel(int16_t s) const { return Zk3<Call1>("ZK3_set_RL_channel")(s); }
int16_t Zk3Driver::ZK3_set_platform_id(int16_t id) const { return Zk3<Call1>("ZK3_set_platform_id")(id); }
int16_t Zk3Driver::ZK3_detect(zk3::ZK3_Detect_data* d) const {
  return Zk3<int16_t(zk3::ZK3_Detect_data*)>("ZK3_detect")(d);
}
int16_t Zk3Driver::ZK3_read(int16_t page) const { return Zk3<Call1>("ZK3_read")(page); }
int16_t Zk3Driver::ZK3_get_params(int16_t v, zk3::ZK3_Params* p) const {
  return Zk3<WithVersion<zk3::ZK3_Params>>("ZK3_get_params")(v, p);
}
int16_t Zk3Driver::ZK3_set_params(int16_t v, const zk3::ZK3_Params* p) const {
  return Zk3<WithVersion<const zk3::ZK3_Params>>("ZK3_set_params")(v, p);
}
int16_t Zk3Driver::ZK3_get_config(int16_t v, zk3::ZK3_Config* c) const {
  return Zk3<WithVersion<zk3::ZK3_Config>>("ZK3_get_config")(v, c);
}
int16_t Zk3Driver::ZK3_set_config(int16_t v, const zk3::ZK3_Config* c) const {
  return Zk3<WithVersion<const zk3::ZK3_Config>>("ZK3_set_config")(v, c);
}
int16_t Zk3Driver::ZK3_load(int16_t page) const { return Zk3<Call1>("ZK3_load")(page); }
int16_t Zk3Driver::ZK3_lock() const { return Zk3<Call0>("ZK3_lock")(); }
int16_t Zk3Driver::ZK3_audio_on() const { return Zk3<Call0>("ZK3_audio_on")(); }
int16_t Zk3Driver::ZK3_set_active_program(int16_t p) const { return Zk3<Call1>("ZK3_set_active_program")(p); }
int16_t Zk3Driver::ZK3_get_active_program(int16_t* p) const {
  return Zk3<int16_t(int16_t*)>("ZK3_get_active_program")(p);
}
int16_t Zk3Driver::ZK3_get_FR_array(int16_t level, float* r) const {
  return Zk3<int16_t(int16_t, float*)>("ZK3_get_FR_array")(level, r);
}
int16_t Zk3Driver::ZK3_set_mic_response(const float* r) const { return Zk3<Curve>("ZK3_set_mic_response")(r); }
int16_t Zk3Driver::ZK3_set_rec_response(const float* r) const { return Zk3<Curve>("ZK3_set_rec_response")(r); }
int16_t Zk3Driver::ZK3_SetToTest(int16_t platform, int16_t mode) const {
  return Zk3<int16_t(int16_t, int16_t)>("ZK3_SetToTest")(platform, mode);
}
int16_t Zk3Driver::ZK3_get_last_interface_error() const { return Zk3<Call0>("ZK3_get_last_interface_error")(); }
bool Zk3Driver::loaded() const {
  faderon::device::EnsureDriversBound();
  return faderon::device::DriverInstalled(DriverId::LumeqZK3);
}

// A function-local static is built once, on first call, with thread-safe initialisation. The table
// has no fields, so every caller shares this one object through const members.
const ZkDriver& zkDriver() {
  static const ZkDriver d;
  return d;
}

// The same single shared instance for LumeqZK3.
const Zk3Driver& zk3Driver() {
  static const Zk3Driver d;
  return d;
}

}  // namespace screenkit
