/*
 * Carries out the copy dialog's record work from one table, kRows, which has a row per platform
 * code. Slots binds a platform's working and saved per-side records in Records() through member
 * pointers, so one template yields its bank-to-bank side copy and its in-place program copy.
 * copySide moves a side between banks for the undo snapshot and restore. CopyWholeSide and
 * CopyProgramWithinSide copy within the working bank, put the kept bytes back, then cut the target
 * side to its file limits. Quorl DP8 and codes missing from the table answer only the caption and
 * setup queries.
 */
#include "copy_tool/copy_engine.h"

#include "faderon/state.h"
#include "faderon_records/record_copies.h"
#include "faderon_records/record_sets.h"
#include "programfiles/program_files.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace faderon::tools {
namespace {

// This selects which of a platform's two record sets a routine reads or writes. Working is what
// the copies change, and Saved is what SnapshotSides fills and RestoreSides reads back.
enum class Bank { Working, Saved };

// A platform's working records and saved copies, and the copy routines over them.
template <class C, class P, PerSide<C> RecordSets::*Config, PerSide<C> RecordSets::*ConfigSaved,
          PerSide<P> RecordSets::*Params, PerSide<P> RecordSets::*ParamsSaved>
struct Slots {
  // The bank's PerSide array is chosen first, then the side. Every caller has checked that side is
  // 0 or 1 with validSide.
  static C& config(Bank b, int side) {
    return (b == Bank::Working ? Records().*Config : Records().*ConfigSaved)[side];
  }
  static P& params(Bank b, int side) {
    return (b == Bank::Working ? Records().*Params : Records().*ParamsSaved)[side];
  }
  // The side copy with the manufacturer-words flag False.
  template <void (*Ear)(const C&, C&, const P&, P&, int16_t)>
  static void ear(Bank from, int fromSide, Bank to, int toSide) {
    // Every side copy made through ear passes 0, including snapshot and restore. So these routines
    // never move manufacturer words; the second configuration's -1 flag is separate.
    Ear(config(from, fromSide), config(to, toSide), params(from, fromSide), params(to, toSide), 0);
  }
  template <bool (*Program)(const P&, P&, int16_t, int16_t)>
  static bool program(int side, int16_t from, int16_t to) {
    // Source and target are the same working record, so one program slot moves over another inside
    // it. The saved bank is untouched and the undo snapshot survives.
    P& p = (Records().*Params)[side];
    return Program(p, p, from, to);
  }
};

// A configuration record copied on its own (the second QuorlNR configuration).
template <class C, PerSide<C> RecordSets::*Config, PerSide<C> RecordSets::*ConfigSaved,
          void (*Copy)(const C&, C&, int16_t)>
void configCopy(Bank from, int fromSide, Bank to, int toSide, int16_t flag) {
  // The flag passes straight through. copySide gives -1 (every word), and CopyWholeSide gives 0
  // (the target keeps its manufacturer words).
  auto& working = Records().*Config;
  auto& saved = Records().*ConfigSaved;
  Copy((from == Bank::Working ? working : saved)[fromSide],
       (to == Bank::Working ? working : saved)[toSide], flag);
}

// Program count and ATC flag of a side's configuration; Atc is nullptr on records without one.
template <class C, PerSide<C> RecordSets::*Config, auto Atc>
CopySideSetup setupOf(int side) {
  // Only the working configuration is read, and number_of_programs is passed on as stored.
  const C& c = (Records().*Config)[side];
  CopySideSetup s;
  s.programs = c.number_of_programs;
  // When Atc is nullptr this branch is dropped at compile time and atc stays 0. So ZK1-ZK3 and
  // Kelvade 450 never offer ATC.
  if constexpr (!std::is_same_v<decltype(Atc), std::nullptr_t>) s.atc = c.*Atc;
  return s;
}

// The Veltra6 side copy never takes the manufacturer data area.
void earVeltra6(const Veltra6_Config& fromConfig, Veltra6_Config& toConfig,
                const Veltra6_ParamsClassic& fromParams, Veltra6_ParamsClassic& toParams, int16_t) {
  // These are local, default-built data areas, so whatever CopyEar_Veltra6 does with them stays
  // inside this call and no stored data area changes.
  const Veltra6_MDA unusedFrom{};
  Veltra6_MDA unusedTo{};
  CopyEar_Veltra6(fromConfig, toConfig, unusedFrom, unusedTo, fromParams, toParams, 0);
}

// Veltra6: the High/Low-view record goes with the Classic one while the screen shows that
// view (the view's High and Low gains live only there, and its program files store it).
Veltra6_ParamsHighLowGain& highLow(Bank b, int side) {
  return (b == Bank::Working ? Records().Veltra6HighLowParams : Records().Veltra6HighLowParamsSaved)[side];
}

using ZK1 = Slots<zk::ZK_Config, zk::ZK_Params, &RecordSets::ZK1Config, &RecordSets::ZK1ConfigSaved,
                  &RecordSets::ZK1Params, &RecordSets::ZK1ParamsSaved>;
using ZK2 = Slots<zk::ZK2_Config, zk::ZK2_Params, &RecordSets::ZK2Config, &RecordSets::ZK2ConfigSaved,
                  &RecordSets::ZK2Params, &RecordSets::ZK2ParamsSaved>;
using ZK3 = Slots<zk3::ZK3_Config, zk3::ZK3_Params, &RecordSets::ZK3Config,
                  &RecordSets::ZK3ConfigSaved, &RecordSets::ZK3Params, &RecordSets::ZK3ParamsSaved>;
using Brisko = Slots<brisko::Brisko_Config, brisko::Brisko_Params, &RecordSets::BriskoConfig,
                     &RecordSets::BriskoConfigSaved, &RecordSets::BriskoParams,
                     &RecordSets::BriskoParamsSaved>;
using Quorl = Slots<quorl::Quorl_Config, quorl::Quorl_Params, &RecordSets::QuorlConfig,
                    &RecordSets::QuorlConfigSaved, &RecordSets::QuorlParams,
                    &RecordSets::QuorlParamsSaved>;
using Ferrin = Slots<ferrin::Ferrin_Config, ferrin::Ferrin_Params, &RecordSets::FerrinConfig,
                     &RecordSets::FerrinConfigSaved, &RecordSets::FerrinParams,
                     &RecordSets::FerrinParamsSaved>;
using QuorlNR = Slots<quorlnr::QuorlNR_Config, quorlnr::QuorlNR_Params, &RecordSets::QuorlNRConfig,
                      &RecordSets::QuorlNRConfigSaved, &RecordSets::QuorlNRParams,
                      &RecordSets::QuorlNRParamsSaved>;
using Kelvade = Slots<kelvade::Kelvade150_Config, kelvade::Kelvade150_Params,
                      &RecordSets::KelvadeConfig, &RecordSets::KelvadeConfigSaved,
                      &RecordSets::KelvadeParams, &RecordSets::KelvadeParamsSaved>;
using Klvd450 = Slots<kelvade450::Kelvade450_Config, kelvade450::Kelvade450_Params,
                      &RecordSets::Klvd450Config, &RecordSets::Klvd450ConfigSaved,
                      &RecordSets::Klvd450Params, &RecordSets::Klvd450ParamsSaved>;
using Veltra6 = Slots<Veltra6_Config, Veltra6_ParamsClassic, &RecordSets::Veltra6Config,
                      &RecordSets::Veltra6ConfigSaved, &RecordSets::Veltra6Params,
                      &RecordSets::Veltra6ParamsSaved>;
using Veltra4 = Slots<veltra4::Veltra4_Config, veltra4::Veltra4_Params, &RecordSets::Veltra4Config,
                      &RecordSets::Veltra4ConfigSaved, &RecordSets::Veltra4Params,
                      &RecordSets::Veltra4ParamsSaved>;
using Veltra8 = Slots<veltra8::Veltra8_Config, veltra8::Veltra8_Params, &RecordSets::Veltra8Config,
                      &RecordSets::Veltra8ConfigSaved, &RecordSets::Veltra8Params,
                      &RecordSets::Veltra8ParamsSaved>;

void earVeltra6Views(Bank from, int fromSide, Bank to, int toSide) {
  Veltra6::ear<earVeltra6>(from, fromSide, to, toSide);
  // The High/Low record follows only while useHighLowParadigm is set at the moment of the call. A
  // snapshot taken with the flag clear leaves that record's saved copy as it was, and a restore
  // with it clear does not bring it back.
  if (!State().useHighLowParadigm) return;
  // Slots 0-4 are each copied onto the same slot, covering programs 1-4 and ATC.
  for (int16_t slot = 0; slot < 5; ++slot)
    CopyProgram_Veltra6HighLow(highLow(from, fromSide), highLow(to, toSide), slot, slot);
}

bool programVeltra6Views(int side, int16_t from, int16_t to) {
  // When the Classic copy refuses, the High/Low record is left alone, so the two views stay
  // matched.
  if (!Veltra6::program<CopyProgram_Veltra6>(side, from, to)) return false;
  if (State().useHighLowParadigm) {
    Veltra6_ParamsHighLowGain& h = highLow(Bank::Working, side);
    // Source and target are the same High/Low working record, as in Slots::program.
    CopyProgram_Veltra6HighLow(h, h, from, to);
  }
  return true;
}

// Codes should be unique, because rowOf returns the first match.
struct CopyRow {
  int16_t code;
  AmpType type;
  // Every row supplies setup, and CopySetupOf calls it without a null check.
  CopySideSetup (*setup)(int side);
  // Side copy (configuration and every program) between banks and sides; null: none.
  void (*ear)(Bank from, int fromSide, Bank to, int toSide) = nullptr;
  // copyRowOf tests only ear, so a row with ear needs program too, as each row here has.
  bool (*program)(int side, int16_t from, int16_t to) = nullptr;
  // A second configuration record copied after the side copy, and the firmware major from
  // which a side's program count and ATC flag come from it.
  void (*config2)(Bank from, int fromSide, Bank to, int toSide, int16_t flag) = nullptr;
  CopySideSetup (*setup2)(int side) = nullptr;
  // This is compared with the side's AmpVersion entry, and it matters only when setup2 is set.
  int16_t setup2FromMajor = 0;
};

// Lookups scan by code, so row order does not matter. The trailing 2 in row 7 is setup2FromMajor.
// Row 8 has no copy routines, and code 10 has no row, so it shows "Unknown Amp".
const CopyRow kRows[] = {
    {1, {"Mirabel 2C or 2CT", 10}, setupOf<zk::ZK_Config, &RecordSets::ZK1Config, nullptr>,
     ZK1::ear<CopyEar_ZK1>, ZK1::program<CopyProgram_ZK1>},
    {2, {"Mirabel AFC", 10}, setupOf<zk::ZK2_Config, &RecordSets::ZK2Config, nullptr>,
     ZK2::ear<CopyEar_ZK2>, ZK2::program<CopyProgram_ZK2>},
    {3, {"Mirabel NR or NR+", 10}, setupOf<zk3::ZK3_Config, &RecordSets::ZK3Config, nullptr>,
     ZK3::ear<CopyEar_ZK3>, ZK3::program<CopyProgram_ZK3>},
    {4, {"Brisko", 12},
     setupOf<brisko::Brisko_Config, &RecordSets::BriskoConfig, &brisko::Brisko_Config::Auto_Tcoil>,
     Brisko::ear<CopyEar_Brisko>, Brisko::program<CopyProgram_Brisko>},
    {5, {"Quorl", 12},
     setupOf<quorl::Quorl_Config, &RecordSets::QuorlConfig, &quorl::Quorl_Config::ATC>,
     Quorl::ear<CopyEar_Quorl>, Quorl::program<CopyProgram_Quorl>},
    {6, {"Ferrin", 12},
     setupOf<ferrin::Ferrin_Config, &RecordSets::FerrinConfig, &ferrin::Ferrin_Config::ATC>,
     Ferrin::ear<CopyEar_Ferrin>, Ferrin::program<CopyProgram_8ch>},
    {7, {"Quorl NR", 12},
     setupOf<quorlnr::QuorlNR_Config, &RecordSets::QuorlNRConfig, &quorlnr::QuorlNR_Config::ATC>,
     QuorlNR::ear<CopyEar_QuorlNR>, QuorlNR::program<CopyProgram_QuorlNR>,
     configCopy<quorlnr::QuorlNR_Config2, &RecordSets::QuorlNRConfig2,
                &RecordSets::QuorlNRConfig2Saved, CopyConfig_QuorlNR2>,
     setupOf<quorlnr::QuorlNR_Config2, &RecordSets::QuorlNRConfig2,
             &quorlnr::QuorlNR_Config2::ATC>,
     2},
    {8, {"Quorl DP8", 12},
     setupOf<quorldp8::QuorlDP8_Config, &RecordSets::QuorlDP8Config,
             &quorldp8::QuorlDP8_Config::ATC>},
    {9, {"Kelvade", 12},
     setupOf<kelvade::Kelvade150_Config, &RecordSets::KelvadeConfig,
             &kelvade::Kelvade150_Config::ATC>,
     Kelvade::ear<CopyEar_Kelvade>, Kelvade::program<CopyProgram_Kelvade>},
    {11, {"Kelvade 450", 12},
     setupOf<kelvade450::Kelvade450_Config, &RecordSets::Klvd450Config, nullptr>,
     Klvd450::ear<CopyEar_Klvd450>, Klvd450::program<CopyProgram_Klvd450>},
    {12, {"Veltra 6", 12},
     setupOf<Veltra6_Config, &RecordSets::Veltra6Config, &Veltra6_Config::Auto_Telecoil_Enable>,
     earVeltra6Views, programVeltra6Views},
    {13, {"Veltra 4", 12},
     setupOf<veltra4::Veltra4_Config, &RecordSets::Veltra4Config, &veltra4::Veltra4_Config::ATC>,
     Veltra4::ear<CopyEar_Veltra4>, Veltra4::program<CopyProgram_Veltra4>},
    {14, {"Veltra 8", 12},
     setupOf<veltra8::Veltra8_Config, &RecordSets::Veltra8Config, &veltra8::Veltra8_Config::ATC>,
     Veltra8::ear<CopyEar_Veltra8>, Veltra8::program<CopyProgram_8ch>},
};

constexpr int16_t kFerrinCode = 6;
constexpr int16_t kTamselCircuit = 70;
constexpr AmpType kTamsel{"Tamsel", 12};
constexpr AmpType kUnknownAmp{"Unknown Amp", 12};

// This is a linear search over the table. It returns null for a code with no row.
const CopyRow* rowOf(int16_t code) {
  for (const CopyRow& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

// Rows without a side copy count as absent here, so Quorl DP8 and unknown codes copy, snapshot and
// restore nothing.
const CopyRow* copyRowOf(int16_t code) {
  const CopyRow* r = rowOf(code);
  return r != nullptr && r->ear != nullptr ? r : nullptr;
}

bool validSide(int side) { return side == 0 || side == 1; }

// The kept bytes' values, put back by restore().
class KeptValues {
 public:
  // The constructor copies each span's bytes before the copy writes over them. kept_ is a
  // reference, so the KeptBytes passed in must outlive this object; in both callers it is a
  // parameter of the enclosing call.
  explicit KeptValues(const KeptBytes& kept) : kept_(kept) {
    for (const std::span<uint8_t> b : kept_) values_.emplace_back(b.begin(), b.end());
  }
  void restore() const {
    // Each span points into the target's records, so this undoes whatever the copy wrote there.
    // For example, a span holding 01 02 03 04 is saved, the copy writes the source's bytes, and
    // restore writes 01 02 03 04 back.
    for (size_t i = 0; i < kept_.size(); ++i) std::copy(values_[i].begin(), values_[i].end(), kept_[i].begin());
  }

 private:
  const KeptBytes& kept_;
  std::vector<std::vector<uint8_t>> values_;
};

// A side from one bank into the other; a second configuration is always copied onto its own
// side with every word.
void copySide(int16_t code, int side, Bank from, Bank to) {
  // Source and target are the same side in the two banks. An invalid code or side does nothing and
  // reports nothing.
  const CopyRow* r = copyRowOf(code);
  if (r == nullptr || !validSide(side)) return;
  r->ear(from, side, to, side);
  // -1 copies the second configuration with every word, so snapshot and restore give it back
  // exactly.
  if (r->config2 != nullptr) r->config2(from, side, to, side, -1);
}

// The side within its own limits after a copy (the read's table: the two sides of a pair may
// differ in them); `corrected` names what was set.
void cutToSideLimits(int16_t code, int side, std::string* corrected) {
  // The cut runs whether or not `corrected` is given. cut.named replaces the caller's text
  // outright.
  const programfiles::FileLimitCut cut = programfiles::CutToFileLimits(code, static_cast<int16_t>(side));
  if (corrected != nullptr) *corrected = cut.named;
}

}  // namespace

AmpType CopyAmpType(int16_t code, int16_t circuitType) {
  // This check comes before the table, so a Ferrin side with circuit 70 shows "Tamsel" instead of
  // the row's "Ferrin".
  if (code == kFerrinCode && circuitType == kTamselCircuit) return kTamsel;
  const CopyRow* r = rowOf(code);
  return r != nullptr ? r->type : kUnknownAmp;
}

CopySideSetup CopySetupOf(int16_t code, int side) {
  const CopyRow* r = rowOf(code);
  if (r == nullptr || !validSide(side)) return {};
  // AmpVersion is indexed at 2 × side, so side 0 reads entry 0 and side 1 reads entry 2. For
  // example, a QuorlNR right side with AmpVersion[2] = 3 reads Config2; with 1 it reads the first
  // configuration.
  if (r->setup2 != nullptr && State().AmpVersion[2 * side] >= r->setup2FromMajor) return r->setup2(side);
  return r->setup(side);
}

std::array<bool, 5> CopyOptionsEnabled(bool present, CopySideSetup setup) {
  std::array<bool, 5> enabled{};
  if (!present) return enabled;
  // programs 0 enables Pgm 1 only, and 3 enables all four. A count above 3 still enables just
  // four, and a negative one enables none.
  for (int i = 0; i < 4; ++i) enabled[i] = i <= setup.programs;
  // Only exactly 1 offers ATC; 0, 2 or any other value leaves it off.
  enabled[4] = setup.atc == 1;
  return enabled;
}

bool HasCopyRoutines(int16_t code) { return copyRowOf(code) != nullptr; }

void SnapshotSides(int16_t code) {
  // Both sides are saved. For a code without copy routines this does nothing.
  for (int side = 0; side < 2; ++side) copySide(code, side, Bank::Working, Bank::Saved);
}

void SnapshotSide(int16_t code, int side) { copySide(code, side, Bank::Working, Bank::Saved); }

void RestoreSides(int16_t code) {
  for (int side = 0; side < 2; ++side) copySide(code, side, Bank::Saved, Bank::Working);
}

bool CopyWholeSide(int16_t code, int source, int target, const KeptBytes& kept, std::string* corrected) {
  // `corrected` is cleared first, so it is empty on every false return.
  if (corrected != nullptr) corrected->clear();
  const CopyRow* r = copyRowOf(code);
  // A copy from a side onto itself is refused and returns false.
  if (r == nullptr || !validSide(source) || !validSide(target) || source == target) return false;
  const KeptValues values(kept);
  // Both source and target are working records. The saved bank keeps the undo snapshot.
  r->ear(Bank::Working, source, Bank::Working, target);
  // Like the first, the second configuration keeps the target aid's manufacturer words.
  if (r->config2 != nullptr) r->config2(Bank::Working, source, Bank::Working, target, 0);
  // The kept bytes are restored before the cut, so the limits are applied to the side as it will
  // stay, calibration included.
  values.restore();
  cutToSideLimits(code, target, corrected);
  return true;
}

bool CopyProgramWithinSide(int16_t code, int side, int16_t from, int16_t to, const KeptBytes& kept,
                           std::string* corrected) {
  if (corrected != nullptr) corrected->clear();
  const CopyRow* r = copyRowOf(code);
  if (r == nullptr || !validSide(side)) return false;
  const KeptValues values(kept);
  // The program routine may refuse; a refusal comes back as false to the caller.
  const bool copied = r->program(side, from, to);
  // The kept bytes are restored even after a refused copy. The limits cut runs only when something
  // was copied.
  values.restore();
  if (copied) cutToSideLimits(code, side, corrected);
  return copied;
}

}  // namespace faderon::tools
