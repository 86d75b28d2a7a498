// Programming-interface set-up, detection and identification.
#include <algorithm>
#include <string>
#include <vector>

#include "faderon/error_text.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "platforms.h"

namespace faderon {

using device::Call0;
using device::Call1;
using device::CallRecord;
using device::DriverId;

namespace {

// Writes the answer into the shared LastResult and passes it back, so one call both reports to the
// caller and leaves the answer that later `s.LastResult == 0` checks read.
int16_t Store(int16_t result) {
  State().LastResult = result;
  return result;
}

// Pairs a driver with an entry name in its library. The three tables list the same twelve drivers
// but in different orders and with different names; for example, Kelvade450 and the Veltra drivers
// initialise through "InitializeDriver" while Quorl uses "Initialize".
struct Named {
  DriverId driver;
  const char* entry;
};

// Interface-type entries, in the order they are given the interface.
constexpr Named kInterfaceOrder[] = {
    {DriverId::LumeqZK3, "ZK3_set_interface_type"}, {DriverId::ZKdriver, "ZK_set_interface_type"},
    {DriverId::Brisko, "Brisko_Set_interface_type"}, {DriverId::Ferrin, "Ferrin_Set_interface_type"},
    {DriverId::Quorl, "Set_interface_type"},        {DriverId::Kelvade, "Set_interface_type"},
    {DriverId::QuorlNR, "Set_interface_type"},      {DriverId::Kelvade450, "Set_interface_type"},
    {DriverId::Veltra6, "Set_interface_type"},      {DriverId::Veltra4, "Set_interface_type"},
    {DriverId::Veltra8, "Set_interface_type"},      {DriverId::QuorlDP8, "Set_interface_type"}};

// InitAllDrivers stops at the first nonzero answer, so the drivers after a failing one in this
// list are never initialised. ZKdriver comes before LumeqZK3 here, which is the reverse of the
// interface order.
constexpr Named kInitialiseOrder[] = {
    {DriverId::ZKdriver, "ZK_initialize"},   {DriverId::LumeqZK3, "ZK3_initialize"},
    {DriverId::Brisko, "Brisko_Initialize"}, {DriverId::Ferrin, "Ferrin_Initialize"},
    {DriverId::Quorl, "Initialize"},         {DriverId::Kelvade, "Initialize"},
    {DriverId::QuorlNR, "Initialize"},       {DriverId::Kelvade450, "InitializeDriver"},
    {DriverId::Veltra6, "InitializeDriver"}, {DriverId::Veltra4, "InitializeDriver"},
    {DriverId::Veltra8, "InitializeDriver"}, {DriverId::QuorlDP8, "Initialize"}};

// CloseAllDrivers does not stop on failure, so every installed driver is closed and only the last
// close's answer remains in LastResult.
constexpr Named kCloseOrder[] = {
    {DriverId::ZKdriver, "ZK_close"},  {DriverId::LumeqZK3, "ZK3_close"},
    {DriverId::Brisko, "Brisko_Close"}, {DriverId::QuorlNR, "Close"},
    {DriverId::Quorl, "Close"},         {DriverId::Kelvade, "Close"},
    {DriverId::Ferrin, "Ferrin_Close"}, {DriverId::Kelvade450, "Close"},
    {DriverId::Veltra6, "Close"},       {DriverId::Veltra4, "Close"},
    {DriverId::Veltra8, "Close"},       {DriverId::QuorlDP8, "Close"}};

// Circuit type from chip code and firmware version; sets the side's plus flag and the
// second-QuorlNR-chip flag on the way.
int16_t CircuitOf(int16_t side, int16_t chip, int16_t major, int16_t minor) {
  // Taken only for the flag writes. Worked cases: chip 6 with major 3 gives 60, with major 4 and
  // minor 12 gives 61, and with major 4 and minor 5 gives 6. Chip 10 or 14 with major 5 gives 70
  // and sets PlusVariant, while major 4 gives 70 without the flag. Any unlisted chip passes
  // through unchanged, and PlatformOf then decides whether it is known.
  ProcessState& s = State();
  switch (chip) {
    case 2:
      // Only minor matters here: chip 2 with minor 18 is circuit 50 for any major, and both 2 and
      // 50 map to platform 1.
      return minor == 18 ? 50 : 2;
    case 6:
      if (major < 4) return 60;
      return minor >= 10 ? 61 : 6;
    case 9:
    case 11:
    case 15:
      return 9;
    case 10:
    case 14:
      if (major < 4) return 10;
      if (major >= 5) s.PlusVariant[side] = true;
      return 70;
    case 20:
      // Both tests must hold: major 2 with minor 5 leaves the flag clear even though the major is
      // higher.
      if (major >= 1 && minor >= 9) s.PlusVariant[side] = true;
      return 20;
    case 22:
      // Chip 22 is reported as circuit 16 (platform 7) with this flag set. IdentifyCircuit clears
      // the flag before each call, so it marks only the latest detection.
      s.QuorlNRChip22 = true;
      return 16;
    default:
      return chip;
  }
}

// Platform code of a circuit type, 0 when it has none.
int16_t PlatformOf(int16_t circuit) {
  // Several circuits share a platform (0, 1, 2 and 50 all give 1). No circuit gives platform 10. A
  // 0 result, for example for circuit 3, makes IdentifyCircuit leave the side unidentified.
  switch (circuit) {
    case 0: case 1: case 2: case 50: return 1;
    case 5: case 60: return 2;
    case 6: case 61: return 3;
    case 7: return 4;
    case 9: return 5;
    case 10: case 70: return 6;
    case 16: return 7;
    case 13: return 8;
    case 18: return 9;
    case 8: return 11;
    case 20: return 12;
    case 21: return 13;
    case 23: return 14;
    default: return 0;
  }
}

// The side's record of the platform's identity array.
void* IdentityRecord(int16_t platform, int side) {
  // Platforms 1 and 2 share the ZK1Detect array. Any code without a case, including 10, gives
  // null.
  RecordSets& r = Records();
  switch (platform) {
    case 1: case 2: return &r.ZK1Detect[side];
    case 3: return &r.ZK3Detect[side];
    case 4: return &r.BriskoDetect[side];
    case 5: return &r.QuorlDetect[side];
    case 6: return &r.FerrinDetect[side];
    case 7: return &r.QuorlNRDetect[side];
    case 8: return &r.QuorlDP8Detect[side];
    case 9: return &r.KelvadeDetect[side];
    case 11: return &r.Klvd450Detect[side];
    case 12: return &r.Veltra6Detect[side];
    case 13: return &r.Veltra4Detect[side];
    case 14: return &r.Veltra8Detect[side];
    default: return nullptr;
  }
}

}  // namespace

int16_t SetSideChannel(int32_t channel, int16_t platform_code) {
  // An unknown code makes no call and returns LastResult unchanged. Otherwise the channel is
  // narrowed to int16_t and given to the platform's side-select entry.
  const device::PlatformDriver* d = device::DriverOf(platform_code);
  if (d == nullptr) return State().LastResult;
  return Store(Call1(d->driver, d->side, static_cast<int16_t>(channel)));
}

// Runs two passes over the installed drivers: first it hands each one the Active_Programmer
// interface number, then it initialises the drivers that accepted it. InterfaceReady is true only
// if the final answer is 0. With no driver installed, both loops skip everything and the result is
// 0.
int16_t InitAllDrivers() {
  ProcessState& s = State();
  Store(0);
  // A driver that refuses the interface number keeps its earlier one (not reported) and
  // cannot serve that interface: it takes no part in opening it, so one platform without
  // (say) a card back-end does not keep the others from using the card.
  std::vector<DriverId> refused;
  for (const Named& n : kInterfaceOrder) {
    if (!device::DriverInstalled(n.driver)) continue;
    // Only zkBadArgument counts as a refusal. Any other nonzero answer stays in LastResult only
    // until the next reset, so it changes nothing.
    if (Store(Call1(n.driver, n.entry, static_cast<int16_t>(s.Active_Programmer))) == zkBadArgument)
      refused.push_back(n.driver);
  }
  // Clears the interface pass's answers so they cannot decide InterfaceReady. If every driver
  // refused, the result stays 0.
  Store(0);
  for (const Named& n : kInitialiseOrder) {
    if (!device::DriverInstalled(n.driver)) continue;  // named at start-up
    if (std::find(refused.begin(), refused.end(), n.driver) != refused.end()) continue;
    // The failing driver's answer becomes the result, and the drivers later in kInitialiseOrder
    // are left uninitialised.
    if (Store(Call0(n.driver, n.entry)) != 0) break;
  }
  // CheckAndDetect reads this flag to skip initialising again.
  s.InterfaceReady = s.LastResult == 0;
  return s.LastResult;
}

void CloseAllDrivers() {
  for (const Named& n : kCloseOrder)
    if (device::DriverInstalled(n.driver)) Store(Call0(n.driver, n.entry));
}

// The channel and the record come from RLChannel and ActiveEar, not from side, while
// IdentifyCircuit reads Veltra8Detect[side]. The caller must therefore set both to the side first,
// as DetectBothSides does. If the side-select or detect call fails, the side's platform code is
// zeroed and the failing answer is returned.
int16_t DetectSide(int16_t side) {
  ProcessState& s = State();
  if (side != 0 && side != 1) return Store(zkBadArgument);
  s.PlusVariant[side] = false;
  Store(0);
  // The generic detect always runs through the Veltra8 driver (platform 14). When that library is
  // missing, the call answers zkNotInitialized.
  if (SetSideChannel(s.RLChannel, 14) == 0 &&
      Store(CallRecord(DriverId::Veltra8, "Detect", &Records().Veltra8Detect[s.ActiveEar])) == 0)
    return Store(IdentifyCircuit(side));
  s.PlatformCode[side] = 0;
  return s.LastResult;
}

// Reads chip and version from the generic Veltra8 record, maps them to a circuit and a platform,
// then runs the platform's own detect into its identity record. The two version flags are cleared
// first so an earlier aid's flags do not survive.
int16_t IdentifyCircuit(int16_t side) {
  ProcessState& s = State();
  s.RockerVC = false;
  s.FerrinExtendedVC = false;
  const veltra8::Generic_Detect_data& id = Records().Veltra8Detect[side];
  const int16_t chip = id.Platform_ID, major = id.AlgVer_Major, minor = id.AlgVer_Minor;
  // Channel 0 stores major/minor in AmpVersion[0..1] and any other channel in [2..3].
  // Redetect_QuorlNR later reads AmpVersion[2*e] as the side's major.
  const int pair = s.RLChannel == 0 ? 0 : 2;
  s.AmpVersion[pair] = major;
  s.AmpVersion[pair + 1] = minor;
  s.QuorlNRChip22 = false;
  const int16_t circuit = CircuitOf(side, chip, major, minor);
  s.CircuitType[side] = circuit;
  const int16_t platform = PlatformOf(circuit);
  // An unknown circuit leaves PlatformCode[side] untouched, and DetectBothSides has already
  // cleared it to 0. The returned answer is the earlier successful detect's.
  if (platform == 0) return s.LastResult;
  s.PlatformCode[side] = platform;
  s.ScreenPlatformCode[side] = platform;

  if (platform == 14) {
    // The generic detect already filled Veltra8's identity, so platform 14 only reads the
    // voice-prompt language, into slot 0 or 1 by channel.
    Store(device::Entry<int16_t(int16_t*)>(DriverId::Veltra8, "Get_Voice_Prompt_Language")(
        &s.VoicePromptLanguage[s.RLChannel == 0 ? 0 : 1]));
  } else {
    // Never null here: PlatformOf returns only 0, which has already returned, or a code that
    // DriverOf covers.
    const device::PlatformDriver* d = device::DriverOf(platform);
    // If the side select fails, the second detect is skipped and its error is returned, even
    // though PlatformCode is already set.
    if (Store(Call1(d->driver, d->side, static_cast<int16_t>(s.RLChannel))) == 0)
      Store(CallRecord(d->driver, d->detect, IdentityRecord(platform, s.ActiveEar)));
  }

  // Version flags, whatever the second detection answered.
  switch (platform) {
    case 3:
      // For example, major 4 with minor 25 sets RockerVC, while minor 31 does not.
      if (major == 4 && minor >= 20 && minor <= 30) s.RockerVC = true;
      break;
    case 5:
      if (major == 1 && minor >= 10 && minor <= 20) s.RockerVC = true;
      break;
    case 7:
      // Any major of 2 or more qualifies; major 1 needs a minor from 9 to 20.
      if ((major == 1 && minor >= 9 && minor <= 20) || major >= 2) s.RockerVC = true;
      break;
    case 6:
      // Circuit 10 comes only from majors below 4, so in practice this holds for major 2 or 3.
      if (circuit == 10 && major >= 2) s.FerrinExtendedVC = true;
      break;
    default:
      break;
  }
  return s.LastResult;
}

int16_t CheckAndDetect(const DetectionCalls& calls) {
  ProcessState& s = State();
  Store(0);
  // In simulation no driver is called. The message is shown and 0 is returned.
  if (s.SimulationMode) {
    calls.Message(kMsgSimulationDetect, false);
    return s.LastResult;
  }
  // Initialisation runs only when the interface is not ready. Its failure ends detection with a
  // message.
  if (!s.InterfaceReady && calls.InitAllDrivers() != 0) {
    calls.Message(kMsgNoProgrammer, false);
    return s.LastResult;
  }
  DetectBothSides(calls);
  return s.LastResult;
}

// Detects the left side and then the right, each with ActiveEar and RLChannel set to that side
// first. It then classifies the pair, turns audio on for the sides present, and finally shows any
// error.
void DetectBothSides(const DetectionCalls& calls) {
  ProcessState& s = State();
  s.PlatformCode = {0, 0};
  // -1 means no circuit was read. IdentifyCircuit overwrites it only for a side whose generic
  // detect answered.
  s.CircuitType = {-1, -1};
  Store(0);
  s.ActiveEar = 0;
  s.RLChannel = 0;
  calls.DetectSide(0);
  Store(0);  // the left side's result is not reported
  s.ActiveEar = 1;
  s.RLChannel = 1;
  Store(calls.DetectSide(1));
  // The present flags are set only by the classification below, so a failed side stays absent.
  s.LeftPresent = s.RightPresent = false;
  s.ForgetReads();

  const int16_t left = s.PlatformCode[0], right = s.PlatformCode[1];
  // For example, left 5 with right 0 counts as left only, while left 5 with right 7 is a mismatch.
  if (left == 0 && right == 0) {
    s.DetectState = kDetectNone;
    Store(zkNoInstrument);
  } else if (right == 0) {
    s.DetectState = kDetectLeftOnly;
    s.AidDetected = s.LeftPresent = true;
  } else if (left == 0) {
    s.DetectState = kDetectRightOnly;
    s.AidDetected = s.RightPresent = true;
  } else if (left == right) {
    s.DetectState = kDetectBoth;
    s.AidDetected = s.LeftPresent = s.RightPresent = true;
  } else {
    s.DetectState = kDetectMismatch;
    // Both codes are cleared and the present flags stay false, so no audio is turned on and
    // AidDetected is not set.
    s.PlatformCode = {0, 0};
    calls.Message(kMsgMismatch, true);
    Store(zkNoInstrument);
  }
  if (s.RightPresent) Store(calls.AudioOn());  // the right side is still the active one
  // The left side is handled last so that ActiveEar ends at 0 whenever the left is present. With
  // only the right present, it stays at 1.
  if (s.LeftPresent) {
    s.ActiveEar = 0;
    s.RLChannel = 0;
    Store(calls.SetSideChannel(s.RLChannel, s.PlatformCode[0]));
    Store(calls.AudioOn());
  }
  if (s.LastResult != 0)
    calls.Message("Error #" + std::to_string(s.LastResult) + " - " + ErrorText(s.LastResult), false);
}

}  // namespace faderon
