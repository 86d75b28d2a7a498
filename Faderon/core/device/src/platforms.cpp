/*
 * Maps each platform code to its driver library and the entry names the device layer calls, and
 * names the library file a platform lacks. DriverOf builds its records once as function-local
 * statics and returns pointers that stay valid for the whole run. Codes 1 and 2 share the ZK
 * driver and differ only in the config entry. The eight records built by the plain helper share
 * generic entry names and all pass the program to audio on; they differ only in driver and
 * lock_takes_page.
 */
#include "platforms.h"

#include <string>

#include "faderon_device/device.h"

namespace faderon::device {

const PlatformDriver* DriverOf(int16_t code) {
  static const PlatformDriver kZk = {DriverId::ZKdriver, "ZK_set_RL_channel", "ZK_detect",
                                     "ZK_audio_on", false, "ZK_load", "ZK_lock", false,
                                     "ZK_set_config"};
  static const PlatformDriver kZk2 = {DriverId::ZKdriver, "ZK_set_RL_channel", "ZK_detect",
                                      "ZK_audio_on", false, "ZK_load", "ZK_lock", false,
                                      "ZK2_set_config"};
  static const PlatformDriver kZk3 = {DriverId::LumeqZK3, "ZK3_set_RL_channel", "ZK3_detect",
                                      "ZK3_audio_on", false, "ZK3_load", "ZK3_lock", false,
                                      "ZK3_set_config"};
  static const PlatformDriver kBrisko = {DriverId::Brisko, "Brisko_Set_RL_channel",
                                         "Brisko_Detect", "Brisko_Audio_on", false, "Brisko_Load",
                                         "Brisko_Lock", false, "Brisko_Set_config"};
  static const PlatformDriver kFerrin = {DriverId::Ferrin, "Ferrin_Set_RL_channel",
                                         "Ferrin_Detect", "Ferrin_Audio_on", true, "Ferrin_Load",
                                         "Ferrin_Lock", false, "Ferrin_Set_config"};
  // lock_takes_page is true only for Veltra6 and Veltra4, whose lock entry then receives -1 from
  // LoadSequence.
  auto plain = [](DriverId d, bool lock_page) {
    return PlatformDriver{d, "Set_RL_channel", "Detect", "Audio_on", true, "Load", "Lock",
                          lock_page, "Set_config"};
  };
  static const PlatformDriver kQuorl = plain(DriverId::Quorl, false);
  static const PlatformDriver kQuorlNR = plain(DriverId::QuorlNR, false);
  static const PlatformDriver kQuorlDP8 = plain(DriverId::QuorlDP8, false);
  static const PlatformDriver kKelvade = plain(DriverId::Kelvade, false);
  static const PlatformDriver kKelvade450 = plain(DriverId::Kelvade450, false);
  static const PlatformDriver kVeltra6 = plain(DriverId::Veltra6, true);
  static const PlatformDriver kVeltra4 = plain(DriverId::Veltra4, true);
  static const PlatformDriver kVeltra8 = plain(DriverId::Veltra8, false);
  // Code 10 has no case, so like any code outside the table it gives null.
  switch (code) {
    case 1: return &kZk;
    case 2: return &kZk2;
    case 3: return &kZk3;
    case 4: return &kBrisko;
    case 5: return &kQuorl;
    case 6: return &kFerrin;
    case 7: return &kQuorlNR;
    case 8: return &kQuorlDP8;
    case 9: return &kKelvade;
    case 11: return &kKelvade450;
    case 12: return &kVeltra6;
    case 13: return &kVeltra4;
    case 14: return &kVeltra8;
    default: return nullptr;
  }
}

}  // namespace faderon::device

namespace faderon {

// Gives an empty string for an unknown code or an installed driver. Otherwise it gives "lib", the
// driver's library name, and ".so" joined together.
std::string MissingDriverLibrary(int16_t platform_code) {
  const device::PlatformDriver* d = device::DriverOf(platform_code);
  if (!d) return {};
  // Binding is ensured before the installed check, so the check answers for the bound driver set.
  device::EnsureDriversBound();
  if (device::DriverInstalled(d->driver)) return {};
  return std::string("lib") + device::LibraryName(d->driver) + ".so";
}

}  // namespace faderon
