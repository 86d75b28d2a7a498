/*
 * Looks up a platform code in kTonePlatforms and calls that row's driver entries by name after
 * binding the drivers. Every answer is copied into State().LastResult before it is returned. A
 * code with no row calls nothing and returns 0, leaving LastResult alone.
 */
#include "tones_tool/tone_calls.h"

#include "faderon/state.h"
#include "faderon_device/binding.h"

namespace faderon::tools {
namespace {

using device::DriverId;

struct TonePlatform {
  int16_t code;
  DriverId driver;
  const char* validationMode;  // int16_t(int16_t mode)
  const char* playTone;        // int16_t(int16_t frequency, int16_t level, int16_t duration)
};

// Veltra6 and Veltra8 share the mode entry name but use different tone entries, and codes 6, 12
// and 14 are the only ones PlaysTones accepts.
constexpr TonePlatform kTonePlatforms[] = {
    {6, DriverId::Ferrin, "Ferrin_SetValidationMode", "Ferrin_PlayTone"},
    {12, DriverId::Veltra6, "SetValidationMode", "PlayValidationTone"},
    {14, DriverId::Veltra8, "SetValidationMode", "PlayTone"},
};

const TonePlatform* platformOf(int16_t code) {
  for (const TonePlatform& p : kTonePlatforms)
    if (p.code == code) return &p;
  return nullptr;
}

int16_t store(int16_t result) {
  State().LastResult = result;
  return result;
}

}  // namespace

ToneCheckerValues& ToneValues() {
  static ToneCheckerValues values;
  return values;
}

bool PlaysTones(int16_t code) { return platformOf(code) != nullptr; }

int16_t SetToneValidationMode(int16_t code, int16_t mode) {
  const TonePlatform* p = platformOf(code);
  if (p == nullptr) return 0;
  device::EnsureDriversBound();
  return store(device::Entry<int16_t(int16_t)>(p->driver, p->validationMode)(mode));
}

int16_t PlayValidationToneOn(int16_t code, int16_t frequency, int16_t level, int16_t duration) {
  const TonePlatform* p = platformOf(code);
  if (p == nullptr) return 0;
  device::EnsureDriversBound();
  auto play = device::Entry<int16_t(int16_t, int16_t, int16_t)>(p->driver, p->playTone);
  return store(play(frequency, level, duration));
}

}  // namespace faderon::tools
