// The platform table of the Quorl-family screen: one row per platform, its driver calls typed
// by the platform's records through the device layer's binding.
#include "quorl_screen/quorl_platform.h"

#include "faderon/file_utilities.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "programfiles/defaults.h"

#include <cstring>
#include <set>

namespace quorlscreen {
namespace {

using faderon::Records;
using faderon::State;
using faderon::device::DriverId;

// ---- Where the fields lie ------------------------------------------------------------------

#define QS_OFFSET(f)                                             \
  template <class R>                                             \
  constexpr int16_t off_##f() {                                  \
    if constexpr (requires(R r) { r.f; })                        \
      return static_cast<int16_t>(offsetof(R, f));               \
    else                                                         \
      return -1;                                                 \
  }
// Each QS_OFFSET(f) defines off_f<R>(), a compile-time byte offset of member f in record type R.
// When R has no such member, the requires-expression fails and the function yields -1. That lets
// one table describe records that lack some fields.
QS_OFFSET(number_of_programs)
QS_OFFSET(VC_MAP)
QS_OFFSET(VC_Mode)
QS_OFFSET(VC_Range)
QS_OFFSET(VC_pos)
QS_OFFSET(SW_Mode)
QS_OFFSET(TK_MAP)
QS_OFFSET(HC_MAP)
QS_OFFSET(LC_MAP)
QS_OFFSET(MPO_MAP)
QS_OFFSET(TG_MAP)
QS_OFFSET(FBN_MAP)
QS_OFFSET(T1_DIR)
QS_OFFSET(T2_DIR)
QS_OFFSET(T3_DIR)
QS_OFFSET(T4_DIR)
QS_OFFSET(CoilPGM)
QS_OFFSET(MANF_ID)
QS_OFFSET(OutMode)
QS_OFFSET(Switch_Tone)
QS_OFFSET(Low_Batt_Warning)
QS_OFFSET(VC_Tone_Beep)
QS_OFFSET(Tone_Frequency)
QS_OFFSET(Tone_Level)
QS_OFFSET(ATC)
QS_OFFSET(TimeConstants)
QS_OFFSET(Mic_Expansion)
QS_OFFSET(AutoSave)
QS_OFFSET(test)
QS_OFFSET(T1_POS)
QS_OFFSET(T2_POS)
QS_OFFSET(T3_POS)
QS_OFFSET(T4_POS)
#undef QS_OFFSET

template <class R>
constexpr ConfigLayout layoutOf() {
  // ConfigRecord::field indexes this array by the Field value, so the entries must keep the Field
  // enum's order. The second member is the offset of MANF_reserve_1, which has no -1 fallback: a
  // record type without it does not compile.
  return {{off_number_of_programs<R>(), off_VC_MAP<R>(),   off_VC_Mode<R>(),     off_VC_Range<R>(),
           off_VC_pos<R>(),             off_SW_Mode<R>(),  off_TK_MAP<R>(),      off_HC_MAP<R>(),
           off_LC_MAP<R>(),             off_MPO_MAP<R>(),  off_TG_MAP<R>(),      off_FBN_MAP<R>(),
           off_T1_DIR<R>(),             off_T2_DIR<R>(),   off_T3_DIR<R>(),      off_T4_DIR<R>(),
           off_CoilPGM<R>(),            off_MANF_ID<R>(),  off_OutMode<R>(),     off_Switch_Tone<R>(),
           off_Low_Batt_Warning<R>(),   off_VC_Tone_Beep<R>(), off_Tone_Frequency<R>(), off_Tone_Level<R>(),
           off_ATC<R>(),                off_TimeConstants<R>(), off_Mic_Expansion<R>(), off_AutoSave<R>(),
           off_test<R>(),               off_T1_POS<R>(),   off_T2_POS<R>(),      off_T3_POS<R>(),
           off_T4_POS<R>()},
          static_cast<int16_t>(offsetof(R, MANF_reserve_1))};
}

// One layout per record type, built at compile time; recordOf points each ConfigRecord at it.
template <class R>
const ConfigLayout kLayout = layoutOf<R>();

// Parameter indexes by name: the Quorl and QuorlDP8 records, QuorlNR's, Kelvade 150's.
constexpr int8_t N = -1;
// Maps each Param to the index of its 5-word group in the params record, and N marks a parameter
// the platform lacks. The first six indexes are fixed at 0..5, High_Cut always follows Low_Cut,
// and the 12 bands, matrix gain and MPO follow band1. Cal_Input and Mic_Cal come next, one slot
// later when an AFC index exists.
constexpr std::array<int8_t, kParamNames> indexes(int8_t expansion, int8_t lowCut, int8_t noise, int8_t notch,
                                                  int8_t band1, int8_t afc) {
  std::array<int8_t, kParamNames> a{};
  a[static_cast<int>(Param::input_mux)] = 0;
  a[static_cast<int>(Param::preamp_gain0)] = 1;
  a[static_cast<int>(Param::preamp_gain1)] = 2;
  a[static_cast<int>(Param::CRL)] = 3;
  a[static_cast<int>(Param::CRH)] = 4;
  a[static_cast<int>(Param::threshold)] = 5;
  a[static_cast<int>(Param::Mic_Expansion)] = expansion;
  a[static_cast<int>(Param::Low_Cut)] = lowCut;
  a[static_cast<int>(Param::High_Cut)] = static_cast<int8_t>(lowCut + 1);
  a[static_cast<int>(Param::Noise_Reduction)] = noise;
  a[static_cast<int>(Param::FB_Notch)] = notch;
  for (int b = 0; b < 12; ++b) a[static_cast<int>(Param::BEQ1_gain) + b] = static_cast<int8_t>(band1 + b);
  a[static_cast<int>(Param::matrix_gain)] = static_cast<int8_t>(band1 + 12);
  a[static_cast<int>(Param::MPO_level)] = static_cast<int8_t>(band1 + 13);
  a[static_cast<int>(Param::FBC_Enable)] = afc;
  // Quorl: band1 8 puts MPO at 21 and AFC at 22, then Cal_Input at 8+13+2 = 23 and Mic_Cal at 24.
  // Kelvade, with no AFC: band1 10 puts MPO at 23, then Cal_Input at 24 and Mic_Cal at 25.
  a[static_cast<int>(Param::Cal_Input)] = static_cast<int8_t>(band1 + 13 + (afc == N ? 1 : 2));
  a[static_cast<int>(Param::Mic_Cal)] = static_cast<int8_t>(band1 + 13 + (afc == N ? 2 : 3));
  return a;
}
// The last indexes give the parameter counts in the rows: 25 for Quorl (0..24) and 26 for QuorlNR
// and Kelvade 150 (0..25).
constexpr auto kQuorlParams = indexes(N, 6, N, N, 8, 22);
constexpr auto kQuorlNRParams = indexes(N, 6, 8, N, 9, 23);
constexpr auto kKelvadeParams = indexes(6, 7, N, 9, 10, N);

// Each parameter holds 5 int16 words, one per program, or 10 bytes, so index k starts at byte 10k.
// Quorl Mic_Cal at index 24 starts at 240. These checks stop the build if a record no longer
// matches its index table.
static_assert(offsetof(quorl::Quorl_Params, Mic_Cal) == 2 * 5 * 24);
static_assert(offsetof(quorlnr::QuorlNR_Params, Mic_Cal) == 2 * 5 * 25);
static_assert(offsetof(kelvade::Kelvade150_Params, FB_Notch) == 2 * 5 * 9);
static_assert(offsetof(kelvade::Kelvade150_Params, Mic_Cal) == 2 * 5 * 25);

// ---- Typed driver calls --------------------------------------------------------------------

template <DriverId Id, class P, class C, class D, class Resp>
struct Calls {
  // Looks the entry up by name through the device layer's binding for this driver id on every
  // call, typed as Fn.
  template <class Fn>
  static Fn* E(const char* name) {
    return faderon::device::BoundEntry<Fn>(Id, name);
  }
  static int16_t setSide(int16_t s) { return E<int16_t(int16_t)>("Set_RL_channel")(s); }
  static int16_t read(int16_t page) { return E<int16_t(int16_t)>("Read")(page); }
  // Get and set calls for params and config pass 1 as their first argument. They take void* so
  // callers can treat all four platforms alike, then cast to this platform's record type.
  static int16_t getParams(void* p) { return E<int16_t(int16_t, P*)>("Get_params")(1, static_cast<P*>(p)); }
  static int16_t setParams(const void* p) {
    return E<int16_t(int16_t, const P*)>("Set_params")(1, static_cast<const P*>(p));
  }
  static int16_t getConfig(void* c) { return E<int16_t(int16_t, C*)>("Get_config")(1, static_cast<C*>(c)); }
  static int16_t setConfig(const void* c) {
    return E<int16_t(int16_t, const C*)>("Set_config")(1, static_cast<const C*>(c));
  }
  static int16_t audioOn(int16_t p) { return E<int16_t(int16_t)>("Audio_on")(p); }
  static int16_t getActive(int16_t* p) { return E<int16_t(int16_t*)>("Get_active_program")(p); }
  static int16_t setActive(int16_t p) { return E<int16_t(int16_t)>("Set_active_program")(p); }
  static int16_t lock() { return E<int16_t()>("Lock")(); }
  // The driver fills a value-initialised local response. Its elements are copied out whatever the
  // result code, so out must hold sizeof r.element bytes.
  static int16_t frArray(int16_t level, float* out) {
    Resp r{};
    const int16_t code = E<int16_t(int16_t, Resp*)>("Get_FR_array")(level, &r);
    std::memcpy(out, r.element, sizeof r.element);
    return code;
  }
  // mic and rec copy the caller's curve into a zeroed response before the call; the curve must
  // have as many floats as the element array.
  static int16_t mic(const float* curve) {
    Resp r{};
    std::memcpy(r.element, curve, sizeof r.element);
    return E<int16_t(const Resp*)>("Set_mic_response")(&r);
  }
  static int16_t rec(const float* curve) {
    Resp r{};
    std::memcpy(r.element, curve, sizeof r.element);
    return E<int16_t(const Resp*)>("Set_rec_response")(&r);
  }
  static int16_t vcMode(int16_t m) { return E<int16_t(int16_t)>("Set_VC_Mode")(m); }
  // The version fields are read back from the record after the call, whatever code the driver
  // returned.
  static int16_t detectInto(D* record, int16_t& major, int16_t& minor) {
    const int16_t code = E<int16_t(D*)>("Detect")(record);
    major = record->AlgVer_Major;
    minor = record->AlgVer_Minor;
    return code;
  }
};

using QuorlCalls = Calls<DriverId::Quorl, quorl::Quorl_Params, quorl::Quorl_Config, quorl::Quorl_Detect_data,
                         quorl::Quorl_Response>;
using QuorlNRCalls = Calls<DriverId::QuorlNR, quorlnr::QuorlNR_Params, quorlnr::QuorlNR_Config,
                           quorlnr::QuorlNR_Detect_data, quorlnr::QuorlNR_Response>;
using QuorlDP8Calls = Calls<DriverId::QuorlDP8, quorldp8::QuorlDP8_Params, quorldp8::QuorlDP8_Config,
                            quorldp8::QuorlDP8_Detect_data, quorldp8::QuorlDP8_Response>;
using KelvadeCalls = Calls<DriverId::Kelvade, kelvade::Kelvade150_Params, kelvade::Kelvade150_Config,
                           kelvade::Kelvade150_Detect_data, kelvade::Kelvade150_Response>;

// The second config record exists only for QuorlNR, so these calls use QuorlNR's driver id and
// record type.
int16_t getConfig2(void* c) {
  return QuorlNRCalls::E<int16_t(int16_t, quorlnr::QuorlNR_Config2*)>("Get_config2")(
      1, static_cast<quorlnr::QuorlNR_Config2*>(c));
}
int16_t setConfig2(const void* c) {
  return QuorlNRCalls::E<int16_t(int16_t, const quorlnr::QuorlNR_Config2*)>("Set_config2")(
      1, static_cast<const quorlnr::QuorlNR_Config2*>(c));
}

// Only 1 selects the second slot; 0 and any other value select the first.
int sideIndex(int side) { return side == 1 ? 1 : 0; }

// Bundles the record's address, its compile-time layout, its get and set calls and its size. The
// layout is chosen by the record's type.
template <class Rec, class GetFn, class SetFn>
ConfigRecord recordOf(Rec& r, GetFn get, SetFn set) {
  return {&r, &kLayout<Rec>, get, set, sizeof(Rec)};
}

// An empty record for rows with no second config; its field and reserve return nullptr because its
// record is null.
ConfigRecord noRecord(int) { return {}; }

// ---- The four rows -------------------------------------------------------------------------

const QuorlFamilyPlatform kQuorl{
    Family::Quorl, 5, "Quorl", DriverId::Quorl, kQuorlParams, 25,
    [](int side) { return &Records().QuorlParams[sideIndex(side)].input_mux[0]; },
    [](int side) {
      // Each row's config call returns the side's record wrapped with its layout and typed driver
      // calls.
      return recordOf(Records().QuorlConfig[sideIndex(side)], &QuorlCalls::getConfig, &QuorlCalls::setConfig);
    },
    &noRecord, &QuorlCalls::setSide, &QuorlCalls::read, &QuorlCalls::getParams, &QuorlCalls::setParams,
    &QuorlCalls::audioOn, &QuorlCalls::getActive, &QuorlCalls::setActive, &QuorlCalls::lock,
    &QuorlCalls::frArray, &QuorlCalls::mic, &QuorlCalls::rec, &QuorlCalls::vcMode,
    [](int slot, int16_t& major, int16_t& minor) {
      // The slot indexes the detect records directly, with no side mapping; showAbout passes
      // kScratchIdentity.
      return QuorlCalls::detectInto(&Records().QuorlDetect[slot], major, minor);
    },
    &faderon::LoadToAid_Quorl, &programfiles::ReadPgm_Quorl, &programfiles::WritePgm_Quorl, nullptr, nullptr,
    "Save a Quorl Program file", false,
    [](int side) {
      // Default params first, then the config with the side passed as an int16.
      programfiles::DefaultParams_Quorl(Records().QuorlParams[sideIndex(side)]);
      programfiles::DefaultConfig_Quorl(Records().QuorlConfig[sideIndex(side)], static_cast<int16_t>(side));
    },
    &faderon::ProcessState::QuorlMic, &faderon::ProcessState::QuorlRec, true,
    " - Quorl Programmer", "Quorl Programmer", false, true, false, false, "Expansion (all programs)", 0};

// QuorlNR, code 7, has 26 parameters, a second config record, and second program-file functions
// chosen when the side's firmware major is above 1. Among the rows' flags, only QuorlNR has a
// Noise_Reduction index, and only Kelvade 150 has FB_Notch and Mic_Expansion indexes while lacking
// FBC_Enable.
const QuorlFamilyPlatform kQuorlNR{
    Family::QuorlNR, 7, "QuorlNR", DriverId::QuorlNR, kQuorlNRParams, 26,
    [](int side) { return &Records().QuorlNRParams[sideIndex(side)].input_mux[0]; },
    [](int side) {
      return recordOf(Records().QuorlNRConfig[sideIndex(side)], &QuorlNRCalls::getConfig,
                      &QuorlNRCalls::setConfig);
    },
    [](int side) { return recordOf(Records().QuorlNRConfig2[sideIndex(side)], &getConfig2, &setConfig2); },
    &QuorlNRCalls::setSide, &QuorlNRCalls::read, &QuorlNRCalls::getParams, &QuorlNRCalls::setParams,
    &QuorlNRCalls::audioOn, &QuorlNRCalls::getActive, &QuorlNRCalls::setActive, &QuorlNRCalls::lock,
    &QuorlNRCalls::frArray, &QuorlNRCalls::mic, &QuorlNRCalls::rec, &QuorlNRCalls::vcMode,
    [](int slot, int16_t& major, int16_t& minor) {
      return QuorlNRCalls::detectInto(&Records().QuorlNRDetect[slot], major, minor);
    },
    &faderon::LoadToAid_QuorlNR, &programfiles::ReadPgm_QuorlNR, &programfiles::WritePgm_QuorlNR,
    &programfiles::ReadPgm_QuorlNR2, &programfiles::WritePgm_QuorlNR2, "Save a QuorlNR Program file", true,
    [](int side) {
      auto& r = Records();
      const int i = sideIndex(side);
      programfiles::DefaultParams_QuorlNR(r.QuorlNRParams[i]);
      programfiles::DefaultConfig_QuorlNR(r.QuorlNRConfig[i], static_cast<int16_t>(side));
      // The second config record gets its defaults too, so switching to it later finds filled
      // data.
      programfiles::DefaultConfig_QuorlNR2(r.QuorlNRConfig2[i], static_cast<int16_t>(side));
    },
    &faderon::ProcessState::QuorlNrMic, &faderon::ProcessState::QuorlNrRec, true,
    " - Quorl NR Programmer", "Quorl NR Programmer", true, true, false, false, "Expansion (all programs)", 1};

// QuorlDP8 reuses Quorl's index table and count of 25. It has no VC-mode call, and a null caption
// suffix and title, so onActivate leaves the caption as it was. It uses the QuorlNr mic and
// receiver state members.
const QuorlFamilyPlatform kQuorlDP8{
    Family::QuorlDP8, 8, "QuorlDP8", DriverId::QuorlDP8, kQuorlParams, 25,
    [](int side) { return &Records().QuorlDP8Params[sideIndex(side)].input_mux[0]; },
    [](int side) {
      return recordOf(Records().QuorlDP8Config[sideIndex(side)], &QuorlDP8Calls::getConfig,
                      &QuorlDP8Calls::setConfig);
    },
    &noRecord, &QuorlDP8Calls::setSide, &QuorlDP8Calls::read, &QuorlDP8Calls::getParams,
    &QuorlDP8Calls::setParams, &QuorlDP8Calls::audioOn, &QuorlDP8Calls::getActive, &QuorlDP8Calls::setActive,
    &QuorlDP8Calls::lock, &QuorlDP8Calls::frArray, &QuorlDP8Calls::mic, &QuorlDP8Calls::rec, nullptr,
    [](int slot, int16_t& major, int16_t& minor) {
      return QuorlDP8Calls::detectInto(&Records().QuorlDP8Detect[slot], major, minor);
    },
    &faderon::LoadToAid_QuorlDP8, &programfiles::ReadPgm_QuorlDP8, &programfiles::WritePgm_QuorlDP8, nullptr,
    nullptr, "Save a Program", false,
    [](int side) {
      programfiles::DefaultParams_QuorlDP8(Records().QuorlDP8Params[sideIndex(side)]);
      programfiles::DefaultConfig_QuorlDP8(Records().QuorlDP8Config[sideIndex(side)], static_cast<int16_t>(side));
    },
    &faderon::ProcessState::QuorlNrMic, &faderon::ProcessState::QuorlNrRec, false,
    nullptr, nullptr, false, true, false, false, "Expansion (all programs)", 0};

// Kelvade 150, code 9, uses picture 2 and its own expansion caption.
const QuorlFamilyPlatform kKelvade150{
    Family::Kelvade150, 9, "Kelvade 150", DriverId::Kelvade, kKelvadeParams, 26,
    [](int side) { return &Records().KelvadeParams[sideIndex(side)].input_mux[0]; },
    [](int side) {
      return recordOf(Records().KelvadeConfig[sideIndex(side)], &KelvadeCalls::getConfig,
                      &KelvadeCalls::setConfig);
    },
    &noRecord, &KelvadeCalls::setSide, &KelvadeCalls::read, &KelvadeCalls::getParams, &KelvadeCalls::setParams,
    &KelvadeCalls::audioOn, &KelvadeCalls::getActive, &KelvadeCalls::setActive, &KelvadeCalls::lock,
    &KelvadeCalls::frArray, &KelvadeCalls::mic, &KelvadeCalls::rec, nullptr,
    [](int slot, int16_t& major, int16_t& minor) {
      return KelvadeCalls::detectInto(&Records().KelvadeDetect[slot], major, minor);
    },
    &faderon::LoadToAid_Kelvade, &programfiles::ReadPgm_Kelvade, &programfiles::WritePgm_Kelvade, nullptr,
    nullptr, "Save an Kelvade Program file", false,
    [](int side) {
      programfiles::DefaultParams_Kelvade150(Records().KelvadeParams[sideIndex(side)]);
      programfiles::DefaultConfig_Kelvade150(Records().KelvadeConfig[sideIndex(side)], static_cast<int16_t>(side));
    },
    &faderon::ProcessState::Kvd150Mic, &faderon::ProcessState::Kvd150Rec, true,
    " - Kelvade Programmer", "Kelvade 150 Programmer", false, false, true, true, "Enable Expansion", 2};

}  // namespace

// Returns the address of the int16 field inside the record. It returns nullptr when the record is
// absent, as with noRecord, or when the record type lacks the field (offset -1). Callers in the
// screen then fall back to a scratch word.
int16_t* ConfigRecord::field(Field f) const {
  if (!record || !layout) return nullptr;
  const int16_t off = layout->offset[static_cast<size_t>(f)];
  if (off < 0) return nullptr;
  return reinterpret_cast<int16_t*>(static_cast<char*>(record) + off);
}

int32_t* ConfigRecord::reserve(int k) const {
  // k is 1-based and limited to 1..10.
  if (!record || !layout || k < 1 || k > 10) return nullptr;
  // Returns the k-th int32 from MANF_reserve_1; k = 3 lies reserveOffset + 8 bytes into the
  // record.
  return reinterpret_cast<int32_t*>(static_cast<char*>(record) + layout->reserveOffset) + (k - 1);
}

// Codes 7, 8 and 9 select their own rows, and every other code selects Quorl.
const QuorlFamilyPlatform& platform_for(int16_t code) {
  switch (code) {
    case 7: return kQuorlNR;
    case 8: return kQuorlDP8;
    case 9: return kKelvade150;
    default: break;
  }
  if (code != 5) {
    // Noted once per code in the program's log.
    static std::set<int16_t> noted;
    auto& files = faderon::TheFileUtilities();
    // The set records the code even when logging is off, so a code first met with logging off is
    // never logged later.
    if (noted.insert(code).second && files.DoLogging())
      files.AppendAppMainLogFile("Quorl screen: platform code " + std::to_string(code) + " served as Quorl");
  }
  return kQuorl;
}

const QuorlFamilyPlatform& active_platform() {
  const auto& s = State();
  // Reads the platform code stored for the active ear's slot, mapped through sideIndex.
  return platform_for(s.ScreenPlatformCode[sideIndex(s.ActiveEar)]);
}

// AmpVersion holds two words per side, and this takes the first of the pair: side 1 reads
// AmpVersion[2].
int16_t firmware_major(int side) { return State().AmpVersion[sideIndex(side) * 2]; }

ConfigRecord live_config(const QuorlFamilyPlatform& p, int side) {
  // Only QuorlNR with firmware major above 1 uses the second record; other families always use
  // config, whatever their firmware.
  if (p.family == Family::QuorlNR && firmware_major(side) > 1) return p.config2(side);
  return p.config(side);
}

ConfigRecord live_config(int side) { return live_config(active_platform(), side); }

int16_t* param_word(const QuorlFamilyPlatform& p, int side, Param name, int program) {
  const int8_t index = p.param[static_cast<size_t>(name)];
  if (index < 0 || program < 0 || program > 4) return nullptr;
  // Words are grouped by parameter, then program. Quorl CRL (index 3) in program 2 is word 5*3+2 =
  // 17 of the side's params. A missing parameter or a program outside 0..4 gives nullptr.
  return p.paramWords(side) + 5 * index + program;
}

std::optional<QuorlVcKind> quorl_vc_kind(int16_t major, int16_t vcMode, bool rocker, bool chip22) {
  using T = screenkit::QuorlVcTable;
  // For firmware major 2 and above, only vcMode counts: 0 and 1 or 2 choose the table, with modes
  // 1 and 2 sharing one table and differing only in text, and any other mode yields no kind.
  if (major >= 2) {
    switch (vcMode) {
      case 0: return QuorlVcKind{T::LinearA, "Linear"};
      case 1: return QuorlVcKind{T::SteppedB, "Digital"};
      case 2: return QuorlVcKind{T::SteppedB, "Rocker"};
      default: return std::nullopt;
    }
  }
  // On older firmware a rocker wins; otherwise chip22 picks LinearD over LinearA.
  if (rocker) return QuorlVcKind{T::RockerC, "Rocker"};
  return QuorlVcKind{chip22 ? T::LinearD : T::LinearA, "Linear"};
}

}  // namespace quorlscreen
