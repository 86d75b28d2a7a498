// Audio on, re-detect and the load sequences.
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "platforms.h"
#include "sysclock/clock.h"

namespace faderon {

using device::Call0;
using device::Call1;
using device::CallRecord;
using device::CallVersioned;
using device::DriverId;

namespace {

// The pause between load and lock, taken only when lock is -1, both in LoadSequence and in
// LoadToAid_Veltra6.
constexpr uint32_t kLockPauseMs = 750;

// Writes the answer into the shared LastResult and returns it. LoadSequence relies on this to make
// the re-detect's verdict the current result.
int16_t Store(int16_t result) {
  State().LastResult = result;
  return result;
}

// The common re-detect: the aid detected into the scratch identity and compared with the
// side's, and the side's configuration handed back to the driver exactly as it was. The saved
// copies are left alone: they are the copy tool's undo.
template <class Config, class Identity>
int16_t Redetect(DriverId driver, const char* detect, const char* set_config, Config& config,
                 Identity& side_identity, Identity& scratch, bool no_answer_is_98) {
  // The copy taken here is written back before set_config, so the driver receives the record as it
  // stood when Redetect began. The manufacturer is compared before the platform, so a change in
  // both reports kManfChanged. set_config runs in every outcome, including a failed detect. Its
  // answer goes into LastResult but never into the returned verdict.
  const Config before = config;
  int16_t result = 0;
  if (Store(CallRecord(driver, detect, &scratch)) != 0) {
    // This flag is true only in Redetect_ZK12. There a silent aid shows kMsgNoAid and returns
    // kNoAidAnswered.
    if (no_answer_is_98) {
      ShowMessage(kMsgNoAid);
      result = kNoAidAnswered;
    } else {
      // No answer refuses the load with the detection's error: an aid that cannot be
      // identified is not known to be the one that was detected.
      result = State().LastResult;
    }
  } else if (scratch.MANF_ID != side_identity.MANF_ID) {
    result = kManfChanged;
  } else if (scratch.Platform_ID != side_identity.Platform_ID) {
    result = kPlatformChanged;
  }
  config = before;
  Store(CallVersioned(driver, set_config, &config));
  return result;
}

// Any nonzero ActiveEar counts as side 1, so record indexes stay within the two sides.
int Ear() { return State().ActiveEar == 0 ? 0 : 1; }

// The load sequence of a platform code after its re-detect.
int16_t LoadSequence(int16_t platform, int16_t (*redetect)(), int16_t page, int16_t lock,
                     bool audio_counts) {
  ProcessState& s = State();
  // Dereferenced unchecked. Every caller passes a fixed code that DriverOf covers.
  const device::PlatformDriver& d = *device::DriverOf(platform);
  // Storing the verdict replaces the answer set_config left in LastResult, so a successful
  // re-detect starts the load at 0.
  const int16_t changed = Store(redetect());
  if (changed != 0) {
    // Only identity changes and a silent aid show a message. Any other detect error ends the load
    // quietly with that error.
    if (changed == kManfChanged || changed == kPlatformChanged || changed == kNoAidAnswered)
      ShowMessage(kMsgAidChanged);
    return changed;
  }
  // Worked case: the load answers 0, lock is -1, and the lock answers 5. Audio is then skipped and
  // 5 is returned.
  Store(Call1(d.driver, d.load, page));
  if (lock == -1) {
    sysclock::sleep_ms(kLockPauseMs);
    if (s.LastResult != 0) return s.LastResult;
    // In DriverOf only Veltra6 and Veltra4 set lock_takes_page. They get -1; every other driver's
    // lock takes no argument.
    Store(d.lock_takes_page ? Call1(d.driver, d.lock, -1) : Call0(d.driver, d.lock));
  }
  if (s.LastResult == 0) {
    Store(d.audio_takes_program ? Call1(d.driver, d.audio_on, s.CurrentProgram)
                                : Call0(d.driver, d.audio_on));
    // Ferrin and Veltra8 pass false, so an audio failure there does not fail the load.
    if (!audio_counts) Store(0);
  }
  return s.LastResult;
}

}  // namespace

// Uses the active side's platform. Codes 0 and 10 have no driver, so 0 is returned without a call.
int16_t AudioOn() {
  ProcessState& s = State();
  Store(0);
  const device::PlatformDriver* d = device::DriverOf(s.PlatformCode[Ear()]);
  if (d == nullptr) return s.LastResult;
  return Store(d->audio_takes_program ? Call1(d->driver, d->audio_on, s.CurrentProgram)
                                      : Call0(d->driver, d->audio_on));
}

// ---- Re-detect ------------------------------------------------------------------------------

int16_t Redetect_ZK12() {
  RecordSets& r = Records();
  const int e = Ear();
  // Platforms 1 and 2 share the ZK1Detect records and scratch slot but keep separate
  // configurations and config entries.
  if (State().PlatformCode[e] == 2)
    return Redetect(DriverId::ZKdriver, "ZK_detect", "ZK2_set_config", r.ZK2Config[e], r.ZK1Detect[e],
                    r.ZK1Detect[kScratchIdentity], true);
  return Redetect(DriverId::ZKdriver, "ZK_detect", "ZK_set_config", r.ZK1Config[e], r.ZK1Detect[e],
                  r.ZK1Detect[kScratchIdentity], true);
}

int16_t Redetect_ZK3() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::LumeqZK3, "ZK3_detect", "ZK3_set_config", r.ZK3Config[e], r.ZK3Detect[e],
                  r.ZK3Detect[kScratchIdentity], false);
}

int16_t Redetect_Ferrin() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Ferrin, "Ferrin_Detect", "Ferrin_Set_config", r.FerrinConfig[e], r.FerrinDetect[e],
                  r.FerrinDetect[kScratchIdentity], false);
}

int16_t Redetect_Quorl() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Quorl, "Detect", "Set_config", r.QuorlConfig[e], r.QuorlDetect[e], r.QuorlDetect[kScratchIdentity], false);
}

int16_t Redetect_QuorlNR() {
  RecordSets& r = Records();
  const int e = Ear();
  // The major of the side's channel pair, as stored by IdentifyCircuit. Above 1, the second
  // configuration and Set_config2 are used.
  if (State().AmpVersion[2 * e] > 1)
    return Redetect(DriverId::QuorlNR, "Detect", "Set_config2", r.QuorlNRConfig2[e], r.QuorlNRDetect[e],
                    r.QuorlNRDetect[kScratchIdentity], false);
  return Redetect(DriverId::QuorlNR, "Detect", "Set_config", r.QuorlNRConfig[e], r.QuorlNRDetect[e],
                  r.QuorlNRDetect[kScratchIdentity], false);
}

int16_t Redetect_QuorlDP8() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::QuorlDP8, "Detect", "Set_config", r.QuorlDP8Config[e], r.QuorlDP8Detect[e],
                  r.QuorlDP8Detect[kScratchIdentity], false);
}

int16_t Redetect_Kelvade() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Kelvade, "Detect", "Set_config", r.KelvadeConfig[e], r.KelvadeDetect[e],
                  r.KelvadeDetect[kScratchIdentity], false);
}

int16_t Redetect_Brisko() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Brisko, "Brisko_Detect", "Brisko_Set_config", r.BriskoConfig[e], r.BriskoDetect[e],
                  r.BriskoDetect[kScratchIdentity], false);
}

int16_t Redetect_Klvd450() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Kelvade450, "Detect", "Set_config", r.Klvd450Config[e], r.Klvd450Detect[e],
                  r.Klvd450Detect[kScratchIdentity], false);
}

int16_t Redetect_Veltra8() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Veltra8, "Detect", "Set_config", r.Veltra8Config[e], r.Veltra8Detect[e],
                  r.Veltra8Detect[kScratchIdentity], false);
}

int16_t Redetect_Veltra4() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Veltra4, "Detect", "Set_config", r.Veltra4Config[e], r.Veltra4Detect[e],
                  r.Veltra4Detect[kScratchIdentity], false);
}

int16_t Redetect_Veltra6() {
  RecordSets& r = Records();
  const int e = Ear();
  return Redetect(DriverId::Veltra6, "Detect", "Set_config", r.Veltra6Config[e], r.Veltra6Detect[e],
                  r.Veltra6Detect[kScratchIdentity], false);
}

// ---- Load sequences -------------------------------------------------------------------------

int16_t LoadToAid_ZK12(int16_t page, int16_t lock) {
  // Any code other than 2 loads through the code-1 ZK record.
  const int16_t code = State().PlatformCode[Ear()] == 2 ? 2 : 1;
  return LoadSequence(code, &Redetect_ZK12, page, lock, true);
}
int16_t LoadToAid_ZK3(int16_t page, int16_t lock) { return LoadSequence(3, &Redetect_ZK3, page, lock, true); }
int16_t LoadToAid_Ferrin(int16_t page, int16_t lock) { return LoadSequence(6, &Redetect_Ferrin, page, lock, false); }
int16_t LoadToAid_QuorlNR(int16_t page, int16_t lock) { return LoadSequence(7, &Redetect_QuorlNR, page, lock, true); }
int16_t LoadToAid_QuorlDP8(int16_t page, int16_t lock) { return LoadSequence(8, &Redetect_QuorlDP8, page, lock, true); }
int16_t LoadToAid_Quorl(int16_t page, int16_t lock) { return LoadSequence(5, &Redetect_Quorl, page, lock, true); }
int16_t LoadToAid_Kelvade(int16_t page, int16_t lock) { return LoadSequence(9, &Redetect_Kelvade, page, lock, true); }
int16_t LoadToAid_Klvd450(int16_t page, int16_t lock) { return LoadSequence(11, &Redetect_Klvd450, page, lock, true); }
int16_t LoadToAid_Veltra8(int16_t page, int16_t lock) { return LoadSequence(14, &Redetect_Veltra8, page, lock, false); }
int16_t LoadToAid_Brisko(int16_t page, int16_t lock) { return LoadSequence(4, &Redetect_Brisko, page, lock, true); }

int16_t LoadToAid_Veltra4(int16_t page, int16_t lock) {
  // In simulation the aid is not detected again.
  auto redetect = +[]() -> int16_t { return State().SimulationMode ? int16_t{0} : Redetect_Veltra4(); };
  return LoadSequence(13, redetect, page, lock, true);
}

// The three load steps are chosen by their own flags, and each later step runs only if the earlier
// ones answered 0. The lock steps after the pause follow the same rule.
int16_t LoadToAid_Veltra6(int16_t params, int16_t config, int16_t mda, int16_t lock) {
  ProcessState& s = State();
  const int16_t changed = Store(Redetect_Veltra6());
  if (changed == 0) {
    if (params != 0) Store(Call0(DriverId::Veltra6, "LoadParams"));
    if (config != 0 && s.LastResult == 0) Store(Call0(DriverId::Veltra6, "LoadConfig"));
    if (mda != 0 && s.LastResult == 0) Store(Call0(DriverId::Veltra6, "LoadMDA"));
    if (lock == -1) {
      sysclock::sleep_ms(kLockPauseMs);
      if (params != 0 && s.LastResult == 0) Store(Call0(DriverId::Veltra6, "LockParams"));
      if (config != 0 && s.LastResult == 0) Store(Call0(DriverId::Veltra6, "LockConfig"));
      if (mda != 0) {
        // With an earlier failure it returns at once, so neither LockMDA nor Audio_on runs.
        if (s.LastResult != 0) return s.LastResult;
        Store(Call0(DriverId::Veltra6, "LockMDA"));
      }
    }
    if (s.LastResult == 0) Store(Call1(DriverId::Veltra6, "Audio_on", s.CurrentProgram));
  } else if (changed == kManfChanged) {
    ShowMessage(kMsgManfChanged);
  } else if (changed == kPlatformChanged) {
    ShowMessage(kMsgTypeChanged);
  }
  return s.LastResult;
}

}  // namespace faderon
