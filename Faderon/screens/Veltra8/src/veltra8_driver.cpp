#include "veltra8_screen/veltra8_driver.h"

#include "screenkit/driver_library.h"

namespace veltra8screen {
namespace {

using namespace veltra8;

struct Entries {
  screenkit::DriverLibrary lib{"Veltra8"};
  int16_t (*InitializeDriver)() = lib.entry<int16_t (*)()>("InitializeDriver");
  int16_t (*Close)() = lib.entry<int16_t (*)()>("Close");
  int16_t (*Set_interface_type)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Set_interface_type");
  int16_t (*Set_RL_channel)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Set_RL_channel");
  int16_t (*Detect)(Generic_Detect_data*) = lib.entry<int16_t (*)(Generic_Detect_data*)>("Detect");
  int16_t (*Read)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Read");
  int16_t (*Load)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Load");
  int16_t (*Lock)() = lib.entry<int16_t (*)()>("Lock");
  int16_t (*Get_params)(int16_t, Veltra8_Params*) =
      lib.entry<int16_t (*)(int16_t, Veltra8_Params*)>("Get_params");
  int16_t (*Set_params)(int16_t, const Veltra8_Params*) =
      lib.entry<int16_t (*)(int16_t, const Veltra8_Params*)>("Set_params");
  int16_t (*Get_config)(int16_t, Veltra8_Config*) =
      lib.entry<int16_t (*)(int16_t, Veltra8_Config*)>("Get_config");
  int16_t (*Set_config)(int16_t, const Veltra8_Config*) =
      lib.entry<int16_t (*)(int16_t, const Veltra8_Config*)>("Set_config");
  int16_t (*Get_Voice_Prompt_Language)(int16_t*) =
      lib.entry<int16_t (*)(int16_t*)>("Get_Voice_Prompt_Language");
  int16_t (*Audio_on)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Audio_on");
  int16_t (*Set_active_program)(int16_t) = lib.entry<int16_t (*)(int16_t)>("Set_active_program");
  int16_t (*Mute)() = lib.entry<int16_t (*)()>("Mute");
  int16_t (*Set_mic_response)(const Veltra8_Response*) =
      lib.entry<int16_t (*)(const Veltra8_Response*)>("Set_mic_response");
  int16_t (*Set_rec_response)(const Veltra8_Response*) =
      lib.entry<int16_t (*)(const Veltra8_Response*)>("Set_rec_response");
  int16_t (*Get_FR_array)(int16_t, Veltra8_Response*) =
      lib.entry<int16_t (*)(int16_t, Veltra8_Response*)>("Get_FR_array");
};

const Entries& E() {
  static const Entries e;
  return e;
}

constexpr int16_t kNotInitialised = 4;

template <class F, class... A>
int16_t call(F f, A... a) {
  return f ? f(a...) : kNotInitialised;
}

}  // namespace

int16_t Veltra8Driver::InitializeDriver() const { return call(E().InitializeDriver); }
int16_t Veltra8Driver::Close() const { return call(E().Close); }
int16_t Veltra8Driver::Set_interface_type(int16_t t) const { return call(E().Set_interface_type, t); }
int16_t Veltra8Driver::Set_RL_channel(int16_t s) const { return call(E().Set_RL_channel, s); }
int16_t Veltra8Driver::Detect(Generic_Detect_data* r) const { return call(E().Detect, r); }
int16_t Veltra8Driver::Read(int16_t p) const { return call(E().Read, p); }
int16_t Veltra8Driver::Load(int16_t p) const { return call(E().Load, p); }
int16_t Veltra8Driver::Lock() const { return call(E().Lock); }
int16_t Veltra8Driver::Get_params(int16_t v, Veltra8_Params* p) const { return call(E().Get_params, v, p); }
int16_t Veltra8Driver::Set_params(int16_t v, const Veltra8_Params* p) const {
  return call(E().Set_params, v, p);
}
int16_t Veltra8Driver::Get_config(int16_t v, Veltra8_Config* c) const { return call(E().Get_config, v, c); }
int16_t Veltra8Driver::Set_config(int16_t v, const Veltra8_Config* c) const {
  return call(E().Set_config, v, c);
}
int16_t Veltra8Driver::Get_Voice_Prompt_Language(int16_t* l) const {
  return call(E().Get_Voice_Prompt_Language, l);
}
int16_t Veltra8Driver::Audio_on(int16_t p) const { return call(E().Audio_on, p); }
int16_t Veltra8Driver::Set_active_program(int16_t p) const { return call(E().Set_active_program, p); }
int16_t Veltra8Driver::Mute() const { return call(E().Mute); }
int16_t Veltra8Driver::Set_mic_response(const Veltra8_Response* r) const {
  return call(E().Set_mic_response, r);
}
int16_t Veltra8Driver::Set_rec_response(const Veltra8_Response* r) const {
  return call(E().Set_rec_response, r);
}
int16_t Veltra8Driver::Get_FR_array(int16_t l, Veltra8_Response* r) const {
  return call(E().Get_FR_array, l, r);
}
bool Veltra8Driver::loaded() const { return E().lib.loaded(); }

const Veltra8Driver& Driver() {
  static const Veltra8Driver d;
  return d;
}

}  // namespace veltra8screen
