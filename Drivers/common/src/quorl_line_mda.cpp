// The manufacturer data area of the drivers that keep one apart (MdaTraits): its record, its
// load layout in pages 0..3 of the image, and the page table of Read, Load and Lock.
#include <cstring>

#include "driver_api/write_guard.h"
#include "drivers_common/quorl_line.h"
#include "identity/identity.h"
#include "sysclock/clock.h"

namespace dcommon::quorl {
namespace {
constexpr int16_t kOK = 0, kBadArgument = 3, kNotInitialized = 4, kNotRead = 5, kInvalidVersion = 7;
}  // namespace

uint16_t Engine::mda_record_checksum(const void* record) const {
  const identity::RecordLayout& rl = detect_layout();
  return static_cast<uint16_t>(identity::header_checksum(record, rl) +
                               static_cast<uint16_t>(identity::get_field(record, rl, identity::Platform_ID)));
}

// Words 0..2 reserved1, reserved2, MANF_ID; 3..12 the low halves of MANF_reserve_1..10; 13, 14
// zero; 15 the sum of the others.
void Engine::pack_mda_image() {
  const int s = side();
  const identity::RecordLayout& rl = detect_layout();
  uint16_t* w = image_.side(s);
  auto field = [&](identity::Field f) { return static_cast<uint16_t>(identity::get_field(&detect[s], rl, f)); };
  w[0] = field(identity::reserved1);
  w[1] = field(identity::reserved2);
  w[2] = field(identity::MANF_ID);
  for (int n = 0; n < 10; ++n) w[3 + n] = field(static_cast<identity::Field>(identity::MANF_reserve_1 + n));
  w[13] = w[14] = 0;
  uint16_t sum = 0;
  for (int n = 0; n < 15; ++n) sum = static_cast<uint16_t>(sum + w[n]);
  w[15] = sum;
}

int16_t Engine::get_mda(int16_t version, void* record) {
  if (version != kVersion) return kInvalidVersion;
  if (record == nullptr) return kBadArgument;
  std::memcpy(record, &detect[side()], detect_layout().size);
  return kOK;
}

// The identity fields come only from the aid; MANF_ID, reserved1 and reserved2 change only with
// the write-guard value; the reserve words are always taken. The version is not looked at.
int16_t Engine::set_mda(const void* record) {
  if (record == nullptr || t_.mda == nullptr) return kBadArgument;
  const int s = side();
  const identity::RecordLayout& rl = detect_layout();
  using identity::Field;
  constexpr Field kIdentity[] = {identity::Platform_ID, identity::AlgVer_Major, identity::AlgVer_Minor};
  constexpr Field kGuarded[] = {identity::MANF_ID, identity::reserved1, identity::reserved2};
  int32_t kept_id[3], kept_guarded[3];
  for (int i = 0; i < 3; ++i) {
    kept_id[i] = identity::get_field(&detect[s], rl, kIdentity[i]);
    kept_guarded[i] = identity::get_field(&detect[s], rl, kGuarded[i]);
  }
  uint16_t test;
  std::memcpy(&test, static_cast<const uint8_t*>(record) + t_.mda->test_offset, 2);
  std::memcpy(&detect[s], record, rl.size);
  for (int i = 0; i < 3; ++i) {
    if (test != DRIVER_CAL_WRITE_GUARD)
      identity::set_field(&detect[s], rl, kGuarded[i], static_cast<uint32_t>(kept_guarded[i]));
    identity::set_field(&detect[s], rl, kIdentity[i], static_cast<uint32_t>(kept_id[i]));
  }
  std::memset(reinterpret_cast<uint8_t*>(&detect[s]) + t_.mda->test_offset, 0, 2);
  mda_known[s] = true;
  return kOK;
}

// Read: 0 the parameter image, 1 the area, any other page both (the area only when the image
// was read).
int16_t Engine::read_mda_page(int16_t page) {
  if (page == 1) return read_identity(platform_id[side()]);
  const int16_t r = read_and_clamp();
  if (r != kOK || page == 0) return r;
  return read_identity(platform_id[side()]);
}

// Load: 0 the parameter image, 1 the area, -1 both. The area goes out only once the driver
// holds the aid's (read, detected or set): a load of the zero record would wipe it.
int16_t Engine::load_mda_page(int16_t page) {
  const int s = side();
  if (page != -1 && page != 0 && page != 1) return kBadArgument;
  if (page != 0 && !mda_known[s]) return kNotRead;
  if (page != 1) {
    pack_image();
    const int16_t r = send_command(kLoad, kLoadAll);
    if (r != kOK) return r;
    image_.remember_loaded_params(s);
    if (page == 0) return kOK;
  }
  pack_mda_image();
  return send_command(kLoadMda, -1);
}

// Lock: 0 the parameter image, 1 the area, -1 both; each lock command that succeeded is
// followed by the driver's pause.
int16_t Engine::lock(int16_t page) {
  if (!open_side()) return kNotInitialized;
  if (page != -1 && page != 0 && page != 1) return kBadArgument;
  const uint32_t pause = t_.mda != nullptr ? t_.mda->lock_pause_ms : 0;
  if (page != 1) {
    if (page == 0) pack_image();
    const int16_t r = send_command(kLock, -1);
    if (r != kOK) return r;
    sysclock::sleep_ms(pause);
    if (page == 0) return kOK;
  }
  const int16_t r = send_command(kLockMda, -1);
  if (r == kOK) sysclock::sleep_ms(pause);
  return r;
}

}  // namespace dcommon::quorl
