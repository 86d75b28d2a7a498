// Record copies: every field of every configuration copy lands in its group, program copies
// move exactly one slot and refuse bad slots, ear copies combine both, and the Ferrin check
// names the last differing field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "faderon_records/copy_tables.h"
#include "faderon_records/record_copies.h"

namespace faderon {
namespace {

namespace t = copy_tables;

// A destination fill that source_bytes never produces, so an untouched field can be told apart
// from a copied one.
constexpr std::byte kDstPattern{0xA5};

// Source bytes: 1..150 repeating, never the destination pattern.
std::vector<std::byte> source_bytes(std::size_t n) {
  std::vector<std::byte> v(n);
  // For example, byte 0 is 1, byte 149 is 150 and byte 150 is 1 again; 0xA5, which is 165, lies
  // outside that range.
  for (std::size_t i = 0; i < n; ++i) v[i] = std::byte((i % 150) + 1);
  return v;
}

// The groups a copy is specified to put fields in; every field not named is copied always.
struct ConfigCase {
  // The copy's name, printed by PrintTo and used to build the test name.
  const char* copy;
  std::span<const FieldRule> layout;  // field names and places of the record
  // Byte size of the record the copy works on.
  std::size_t size;
  // Runs the copy on raw buffers; the third argument is the calibration flag, which no-flag copies
  // drop.
  std::function<void(const std::byte*, std::byte*, int16_t)> run;
  // Fields copied only when the flag is nonzero.
  std::vector<std::string> with_flag;
  // Fields that the copy must leave as they are in the destination.
  std::vector<std::string> never;
  // Fields whose destination must hold the given 16-bit value, whatever the source holds.
  std::map<std::string, int16_t> forced;
};

// Lets the test drive a typed copy with byte buffers: both records are loaded from the buffers,
// copied, and only the destination is written back.
template <class R, class F>
std::function<void(const std::byte*, std::byte*, int16_t)> with_flag_copy(F f) {
  return [f](const std::byte* s, std::byte* d, int16_t flag) {
    R src, dst;
    std::memcpy(&src, s, sizeof(R));
    std::memcpy(&dst, d, sizeof(R));
    f(src, dst, flag);
    std::memcpy(d, &dst, sizeof(R));
  };
}
// Gives a copy without a flag the same signature by dropping the flag, so the flag loop cannot
// change its results.
template <class R, class F>
std::function<void(const std::byte*, std::byte*, int16_t)> no_flag_copy(F f) {
  return with_flag_copy<R>([f](const R& s, R& d, int16_t) { f(s, d); });
}

// Builds the names MANF_reserve_1 through MANF_reserve_n; n of 4 gives four names.
std::vector<std::string> manf_reserve(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("MANF_reserve_" + std::to_string(i));
  return v;
}
// Returns a with b's names appended.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One case per configuration copy, each with the groups that copy is specified to use.
std::vector<ConfigCase> config_cases() {
  // Fifteen with-flag names, shared by the Kelvade, Klvd450, Quorl, QuorlNR and QuorlNR2 cases.
  const auto quorl_flag = join({"MANF_ID", "reserved1", "reserved2", "reserved3", "reserved4"},
                               manf_reserve(10));
  // The Quorl and QuorlNR cases cast CopyConfig_Quorl to pick its overload for each record type,
  // and every case that lists CoilPGM expects it forced to 4.
  return {
      {"CopyConfig_ZK1", t::zk1::config, sizeof(zk::ZK_Config),
       with_flag_copy<zk::ZK_Config>(CopyConfig_ZK1),
       join({"MANF_ID", "KVO_reserve_1", "KVO_reserve_2", "reserved_word"}, manf_reserve(4)),
       {"trim_pos_1", "trim_pos_2", "trim_pos_3", "trim_pos_4", "VC_pos_4", "unused66",
        "unused76", "AlgVer_Major", "AlgVer_Minor", "unused82"},
       {}},
      {"CopyConfig_ZK2", t::zk2::config, sizeof(zk::ZK2_Config),
       with_flag_copy<zk::ZK2_Config>(CopyConfig_ZK2),
       {"Mic_Cal", "Cal_Input", "MANF_ID", "MANF_reserve_1", "MANF_reserve_3", "KVO_reserve_2",
        "reserved_word", "MANF_reserve_2", "MANF_reserve_4", "KVO_reserve_1"},
       {"VC_pos", "write_guard", "spare1", "spare2"},
       {}},
      {"CopyConfig_ZK3", t::zk3::config, sizeof(zk3::ZK3_Config),
       with_flag_copy<zk3::ZK3_Config>(CopyConfig_ZK3),
       join({"Mic_Cal", "MANF_ID", "KVO_reserve_1", "KVO_reserve_2", "reserved_word"},
            manf_reserve(10)),
       {"VC_pos", "spare1", "spare2", "write_guard"},
       {}},
      {"CopyConfig_Ferrin", t::ferrin::config, sizeof(ferrin::Ferrin_Config),
       with_flag_copy<ferrin::Ferrin_Config>(CopyConfig_Ferrin),
       join({"MANF_ID", "Mic_Cal", "reserved1", "reserved2"}, manf_reserve(10)),
       {"VC_pos", "reserved0", "AlgVer_Major", "AlgVer_Minor", "WriteGuard"},
       {}},
      {"CopyConfig_Veltra8", t::veltra8::config, sizeof(veltra8::Veltra8_Config),
       with_flag_copy<veltra8::Veltra8_Config>(CopyConfig_Veltra8),
       join({"MANF_ID", "reserved1", "reserved2"}, manf_reserve(10)),
       {"VC_pos", "AlgVer_Major", "AlgVer_Minor", "PlatformID", "test"},
       {}},
      {"CopyConfig_Kelvade", t::kelvade::config, sizeof(kelvade::Kelvade150_Config),
       with_flag_copy<kelvade::Kelvade150_Config>(CopyConfig_Kelvade), quorl_flag,
       {"VC_pos", "SW_Mode", "FBN_MAP", "test", "T1_POS", "T2_POS", "T3_POS"},
       {{"CoilPGM", 4}}},
      {"CopyConfig_Klvd450", t::klvd450::config, sizeof(kelvade450::Kelvade450_Config),
       with_flag_copy<kelvade450::Kelvade450_Config>(CopyConfig_Klvd450), quorl_flag,
       {"VC_Pos", "TG_MAP", "test", "T1_POS", "T2_POS", "T3_POS", "T4_POS"},
       {}},
      {"CopyConfig_Veltra4", t::veltra4::config, sizeof(veltra4::Veltra4_Config),
       no_flag_copy<veltra4::Veltra4_Config>(CopyConfig_Veltra4),
       {},
       {"test"},
       {}},
      {"CopyConfig_Brisko", t::brisko::config, sizeof(brisko::Brisko_Config),
       with_flag_copy<brisko::Brisko_Config>(CopyConfig_Brisko),
       join({"Mic_Cal", "MANF_ID", "reserved1", "reserved2", "reserved3", "reserved4"},
            manf_reserve(10)),
       {"VC_pos", "AlgVer_Major", "AlgVer_Minor", "test"},
       {}},
      {"CopyConfig_Quorl (Quorl)", t::quorl::config, sizeof(quorl::Quorl_Config),
       with_flag_copy<quorl::Quorl_Config>(
           static_cast<void (*)(const quorl::Quorl_Config&, quorl::Quorl_Config&, int16_t)>(
               CopyConfig_Quorl)),
       quorl_flag,
       {"VC_pos", "test", "T1_POS", "T2_POS", "T3_POS", "gap58"},
       {{"CoilPGM", 4}}},
      {"CopyConfig_Quorl (QuorlNR)", t::quorlnr::config, sizeof(quorlnr::QuorlNR_Config),
       with_flag_copy<quorlnr::QuorlNR_Config>(
           static_cast<void (*)(const quorlnr::QuorlNR_Config&, quorlnr::QuorlNR_Config&,
                                int16_t)>(CopyConfig_Quorl)),
       quorl_flag,
       {"VC_pos", "test", "T1_POS", "T2_POS", "T3_POS", "gap58"},
       {{"CoilPGM", 4}}},
      {"CopyConfig_QuorlNR2", t::quorlnr2::config, sizeof(quorlnr::QuorlNR_Config2),
       with_flag_copy<quorlnr::QuorlNR_Config2>(CopyConfig_QuorlNR2), quorl_flag,
       {"VC_pos", "test", "T1_POS", "T2_POS", "T3_POS"},
       {{"CoilPGM", 4}}},
      {"CopyConfig_QuorlDP8", t::quorldp8::config, sizeof(quorldp8::QuorlDP8_Config),
       no_flag_copy<quorldp8::QuorlDP8_Config>(CopyConfig_QuorlDP8),
       {},
       {"VC_pos", "TG_MAP", "MANF_ID", "reserved4", "test", "T1_POS", "T2_POS", "T3_POS",
        "T4_POS"},
       {{"CoilPGM", 4}}},
      {"CopyConfig_Veltra6", t::veltra6::config, sizeof(Veltra6_Config),
       no_flag_copy<Veltra6_Config>(CopyConfig_Veltra6),
       {},
       {},
       {}},
      {"CopyMDA_Veltra6", t::veltra6_mda::config, sizeof(Veltra6_MDA),
       no_flag_copy<Veltra6_MDA>(CopyMDA_Veltra6),
       {},
       {"AlgVer_Major", "AlgVer_Minor", "PassCode", "Platform_ID"},
       {}},
  };
}

// Lets googletest print a case by its copy name rather than by its bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.copy; }

// Linear search by name; returns nullptr when the layout has no such field.
const FieldRule* find_field(std::span<const FieldRule> layout, const std::string& name) {
  for (const FieldRule& f : layout)
    if (name == f.name) return &f;
  return nullptr;
}

class ConfigCopy : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigCopy, EveryFieldLandsInItsGroup) {
  const ConfigCase& c = GetParam();
  // A misspelled name would be treated as an always-copied field and pass unnoticed, so every
  // named field must first be found in the layout.
  for (const auto& name : c.with_flag) ASSERT_NE(find_field(c.layout, name), nullptr) << name;
  for (const auto& name : c.never) ASSERT_NE(find_field(c.layout, name), nullptr) << name;
  for (const auto& [name, v] : c.forced) ASSERT_NE(find_field(c.layout, name), nullptr) << name;

  const auto src = source_bytes(c.size);
  // Any nonzero flag counts as set, and -1 checks that its sign makes no difference.
  for (int16_t flag : {int16_t(0), int16_t(1), int16_t(-1)}) {
    // A fresh destination for each flag keeps one run's writes out of the next.
    std::vector<std::byte> dst(c.size, kDstPattern);
    c.run(src.data(), dst.data(), flag);
    // Each field's expected bytes are the source bytes unless the field is forced, never copied,
    // or with-flag under flag 0.
    for (const FieldRule& f : c.layout) {
      const std::string name = f.name;
      std::vector<std::byte> want(src.begin() + f.offset, src.begin() + f.offset + f.size);
      const auto is = [&](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
      };
      if (auto it = c.forced.find(name); it != c.forced.end()) {
        // Forced values are 16-bit, so only the first two bytes of the field are replaced.
        std::memcpy(want.data(), &it->second, 2);
      } else if (is(c.never) || (is(c.with_flag) && flag == 0)) {
        // Never fields, and with-flag fields under flag 0, must still hold the destination fill.
        want.assign(f.size, kDstPattern);
      }
      const std::vector<std::byte> got(dst.begin() + f.offset, dst.begin() + f.offset + f.size);
      EXPECT_EQ(got, want) << c.copy << " field " << name << " flag " << flag;
    }
  }
}

// Test names may hold only letters, digits and underscores, so "CopyConfig_Quorl (Quorl)" becomes
// CopyConfig_Quorl__Quorl_.
INSTANTIATE_TEST_SUITE_P(AllCopies, ConfigCopy, ::testing::ValuesIn(config_cases()),
                         [](const auto& info) {
                           std::string n = info.param.copy;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// ---- Program copies ---------------------------------------------------------------------------

struct ProgramCase {
  const char* copy;
  std::size_t size;
  ProgramShape shape;  // as specified: first parameter word, parameters, slots
  std::function<bool(const std::byte*, std::byte*, int16_t, int16_t)> run;
};

// The same byte-buffer wrapper as with_flag_copy, for copies that take two slots and report
// whether they copied.
template <class R, class F>
std::function<bool(const std::byte*, std::byte*, int16_t, int16_t)> program_copy(F f) {
  return [f](const std::byte* s, std::byte* d, int16_t from, int16_t to) {
    R src, dst;
    std::memcpy(&src, s, sizeof(R));
    std::memcpy(&dst, d, sizeof(R));
    const bool ok = f(src, dst, from, to);
    std::memcpy(d, &dst, sizeof(R));
    return ok;
  };
}

// ZK records have 4 slots and the others 5; the Veltra6 Classic parameters start at byte 2, one
// word in, because the test halves first_offset to get a word index.
std::vector<ProgramCase> program_cases() {
  using V8 = veltra8::Veltra8_Params;
  using FP = ferrin::Ferrin_Params;
  return {
      {"ZK1", sizeof(zk::ZK_Params), {0, 29, 4}, program_copy<zk::ZK_Params>(CopyProgram_ZK1)},
      {"ZK2", sizeof(zk::ZK2_Params), {0, 27, 4}, program_copy<zk::ZK2_Params>(CopyProgram_ZK2)},
      {"ZK3", sizeof(zk3::ZK3_Params), {0, 27, 4},
       program_copy<zk3::ZK3_Params>(CopyProgram_ZK3)},
      {"Veltra8", sizeof(V8), {0, 43, 5},
       program_copy<V8>(static_cast<bool (*)(const V8&, V8&, int16_t, int16_t)>(CopyProgram_8ch))},
      {"Ferrin", sizeof(FP), {0, 43, 5},
       program_copy<FP>(static_cast<bool (*)(const FP&, FP&, int16_t, int16_t)>(CopyProgram_8ch))},
      {"Kelvade", sizeof(kelvade::Kelvade150_Params), {0, 26, 5},
       program_copy<kelvade::Kelvade150_Params>(CopyProgram_Kelvade)},
      {"Klvd450", sizeof(kelvade450::Kelvade450_Params), {0, 28, 5},
       program_copy<kelvade450::Kelvade450_Params>(CopyProgram_Klvd450)},
      {"Veltra4", sizeof(veltra4::Veltra4_Params), {0, 27, 5},
       program_copy<veltra4::Veltra4_Params>(CopyProgram_Veltra4)},
      {"Brisko", sizeof(brisko::Brisko_Params), {0, 27, 5},
       program_copy<brisko::Brisko_Params>(CopyProgram_Brisko)},
      {"Quorl", sizeof(quorl::Quorl_Params), {0, 25, 5},
       program_copy<quorl::Quorl_Params>(CopyProgram_Quorl)},
      {"QuorlNR", sizeof(quorlnr::QuorlNR_Params), {0, 26, 5},
       program_copy<quorlnr::QuorlNR_Params>(CopyProgram_QuorlNR)},
      {"Veltra6", sizeof(Veltra6_ParamsClassic), {2, 53, 5},
       program_copy<Veltra6_ParamsClassic>(CopyProgram_Veltra6)},
  };
}

// Reads a byte buffer as 16-bit words and drops an odd trailing byte.
std::vector<int16_t> words(const std::vector<std::byte>& b) {
  std::vector<int16_t> w(b.size() / 2);
  std::memcpy(w.data(), b.data(), w.size() * 2);
  return w;
}
// Turns words back into bytes in the same memory order, so the pair round-trips exactly.
std::vector<std::byte> bytes(const std::vector<int16_t>& w) {
  std::vector<std::byte> b(w.size() * 2);
  std::memcpy(b.data(), w.data(), b.size());
  return b;
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.copy; }

class ProgramCopy : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCopy, CopiesEveryParameterOfOneSlotOnly) {
  const ProgramCase& c = GetParam();
  const std::size_t n = c.size / 2;
  std::vector<int16_t> src(n), dst(n, 0x5555);
  // Source word i holds 1000+i and every destination word holds 0x5555, so each copied word shows
  // which source word it came from.
  for (std::size_t i = 0; i < n; ++i) src[i] = int16_t(1000 + i);
  // Copies from the last slot into slot 1, for example slot 3 into slot 1 for a ZK record.
  const int16_t from = int16_t(c.shape.slots - 1), to = 1;

  auto out = bytes(dst);
  ASSERT_TRUE(c.run(bytes(src).data(), out.data(), from, to));
  const auto got = words(out);
  const std::size_t first = c.shape.first_offset / 2;
  for (std::size_t i = 0; i < n; ++i) {
    // Parameter words run from first up to first+params*slots; any words after them must keep
    // 0x5555.
    const bool in_params = i >= first && i < first + std::size_t(c.shape.params) * c.shape.slots;
    // Only slot to of each parameter changes, and it must hold the same parameter's slot from. For
    // example, in ZK1 with first 0, word 5 is parameter 1 slot 1, so it must equal src[7], which
    // is 1007.
    if (in_params && (i - first) % c.shape.slots == std::size_t(to)) {
      EXPECT_EQ(got[i], src[i - to + from]) << c.copy << " word " << i;
    } else {
      EXPECT_EQ(got[i], 0x5555) << c.copy << " word " << i;
    }
  }
}

TEST_P(ProgramCopy, RefusesSlotsOutsideTheRecordAndChangesNothing) {
  const ProgramCase& c = GetParam();
  const std::size_t n = c.size / 2;
  std::vector<int16_t> src(n, 7), dst(n, 0x5555);
  const int16_t slots = int16_t(c.shape.slots);
  // Slot 4 of a ZK record, slot 5 elsewhere, and negative slots, on either side of the copy.
  const std::pair<int16_t, int16_t> bad[] = {{slots, 0}, {0, slots}, {-1, 0}, {0, -1}};
  // Each refused copy must return false and leave every destination word as it was.
  for (auto [from, to] : bad) {
    auto out = bytes(dst);
    EXPECT_FALSE(c.run(bytes(src).data(), out.data(), from, to)) << c.copy;
    EXPECT_EQ(words(out), dst) << c.copy << " " << from << "->" << to;
  }
}

TEST_P(ProgramCopy, CopyOntoItselfLeavesTheRecordUnchanged) {
  const ProgramCase& c = GetParam();
  std::vector<int16_t> rec(c.size / 2);
  for (std::size_t i = 0; i < rec.size(); ++i) rec[i] = int16_t(3 * i + 1);
  auto out = bytes(rec);
  // With one buffer as both source and destination, slot 2 is copied onto itself; the distinct
  // words 3i+1 would show any shifted or mixed-up word.
  ASSERT_TRUE(c.run(out.data(), out.data(), 2, 2));
  EXPECT_EQ(words(out), rec);
}

INSTANTIATE_TEST_SUITE_P(AllCopies, ProgramCopy, ::testing::ValuesIn(program_cases()),
                         [](const auto& info) { return std::string(info.param.copy); });

// Passing one record as both sides copies slot 0 into slot 3 of every parameter and leaves slot 0
// as it was.
TEST(ProgramCopy, CopiesWithinOneRecord) {
  quorl::Quorl_Params p{};
  p.matrix_gain[0] = 11;
  p.matrix_gain[3] = 33;
  p.BEQ12_gain[0] = 5;
  ASSERT_TRUE(CopyProgram_Quorl(p, p, 0, 3));
  EXPECT_EQ(p.matrix_gain[3], 11);
  EXPECT_EQ(p.BEQ12_gain[3], 5);
  EXPECT_EQ(p.matrix_gain[0], 11);
}

// ---- Ear copies -------------------------------------------------------------------------------

template <class C, class P>
void expect_ear_copy(void (*ear)(const C&, C&, const P&, P&, int16_t),
                     void (*config)(const C&, C&, int16_t), int16_t flag, const char* name) {
  C sc, dc, want;
  P sp, dp;
  // The configuration and parameter records get different fills, so copied bytes can be told from
  // untouched ones.
  std::memset(&sc, 0x21, sizeof sc);
  std::memset(&dc, 0x5A, sizeof dc);
  std::memset(&sp, 0x33, sizeof sp);
  std::memset(&dp, 0x5A, sizeof dp);
  // The expected configuration is the plain configuration copy, with the same flag, applied to a
  // copy of the destination.
  want = dc;
  config(sc, want, flag);
  ear(sc, dc, sp, dp, flag);
  EXPECT_EQ(std::memcmp(&dc, &want, sizeof dc), 0) << name << " configuration, flag " << flag;
  // Every byte of the parameter record must match the source.
  EXPECT_EQ(std::memcmp(&dp, &sp, sizeof dp), 0) << name << " parameters, flag " << flag;
}

// Covers each ear copy that takes the flag, with the flag both clear and set; the Quorl and
// QuorlNR lines cast to pick the overload.
TEST(EarCopy, IsTheConfigurationCopyWithTheFlagPlusEverySlot) {
  for (int16_t flag : {int16_t(0), int16_t(1)}) {
    expect_ear_copy(CopyEar_ZK1, CopyConfig_ZK1, flag, "ZK1");
    expect_ear_copy(CopyEar_ZK2, CopyConfig_ZK2, flag, "ZK2");
    expect_ear_copy(CopyEar_ZK3, CopyConfig_ZK3, flag, "ZK3");
    expect_ear_copy(CopyEar_Veltra8, CopyConfig_Veltra8, flag, "Veltra8");
    expect_ear_copy(CopyEar_Ferrin, CopyConfig_Ferrin, flag, "Ferrin");
    expect_ear_copy(CopyEar_Kelvade, CopyConfig_Kelvade, flag, "Kelvade");
    expect_ear_copy(CopyEar_Klvd450, CopyConfig_Klvd450, flag, "Klvd450");
    expect_ear_copy(CopyEar_Brisko, CopyConfig_Brisko, flag, "Brisko");
    expect_ear_copy(CopyEar_Quorl,
                    static_cast<void (*)(const quorl::Quorl_Config&, quorl::Quorl_Config&,
                                         int16_t)>(CopyConfig_Quorl),
                    flag, "Quorl");
    expect_ear_copy(CopyEar_QuorlNR,
                    static_cast<void (*)(const quorlnr::QuorlNR_Config&,
                                         quorlnr::QuorlNR_Config&, int16_t)>(CopyConfig_Quorl),
                    flag, "QuorlNR");
  }
}

// Even with flag 0, test stays 0 while parameter slot 4 of the matrix gain is copied.
TEST(EarCopy, Veltra4IgnoresTheFlag) {
  veltra4::Veltra4_Config sc{}, dc{};
  veltra4::Veltra4_Params sp{}, dp{};
  sc.VC_Pos = 9;
  sc.test = 77;
  sp.matrix_gain[4] = 12;
  CopyEar_Veltra4(sc, dc, sp, dp, 0);
  EXPECT_EQ(dc.VC_Pos, 9);  // the Veltra4 copy takes the volume-control position too
  EXPECT_EQ(dc.test, 0);
  EXPECT_EQ(dp.matrix_gain[4], 12);
}

TEST(EarCopy, Veltra6CopiesTheMdaOnlyWithItsFlag) {
  Veltra6_Config sc{}, dc{};
  Veltra6_MDA sm{}, dm{};
  Veltra6_ParamsClassic sp{}, dp{};
  sc.Mic_Cal = 5;
  sm.ModelID = 42;
  sm.PassCode = 1234;
  sp.ActiveProgram = 3;
  sp.VcPosition = 20;
  sp.input_mux[4] = 2;

  // Under flag 0, the configuration and input_mux are copied, the MDA is left alone, and
  // ActiveProgram and VcPosition stay 0.
  CopyEar_Veltra6(sc, dc, sm, dm, sp, dp, 0);
  EXPECT_EQ(dc.Mic_Cal, 5);
  EXPECT_EQ(dm.ModelID, 0);
  EXPECT_EQ(dp.input_mux[4], 2);
  EXPECT_EQ(dp.ActiveProgram, 0);
  EXPECT_EQ(dp.VcPosition, 0);

  // Flag 1 copies the MDA record, but PassCode, a never-copied MDA field, stays 0.
  CopyEar_Veltra6(sc, dc, sm, dm, sp, dp, 1);
  EXPECT_EQ(dm.ModelID, 42);
  EXPECT_EQ(dm.PassCode, 0);
}

// ---- Ferrin configuration check -----------------------------------------------------------

TEST(CompareConfigFerrin, EqualRecordsAreGood) {
  // Equal records match whatever the calibration setting, and nonzero fields show that this does
  // not depend on zeroed records.
  ferrin::Ferrin_Config a{};
  a.VC_MAP = 2;
  a.MANF_reserve_10 = -1;
  const auto v = CompareConfig_Ferrin(a, a, true);
  EXPECT_TRUE(v.matched);
  EXPECT_STREQ(v.verdict, "Good");
  EXPECT_EQ(v.message, "Write Config matches Read Config = Good");
}

TEST(CompareConfigFerrin, NamesTheLastDifferingFieldInCompareOrder) {
  ferrin::Ferrin_Config read{}, written{};
  // In both halves two fields differ, and the verdict names the later one in compare order:
  // Tone_Level after VC_MAP, then MANF_reserve_10 after AD_Sens.
  read.VC_MAP = 1;
  read.Tone_Level = 3;
  auto v = CompareConfig_Ferrin(read, written, false);
  EXPECT_FALSE(v.matched);
  EXPECT_EQ(v.message, "Last Config unmatched field = Tone_Level");

  read = written;
  read.MANF_reserve_10 = 0x10000;  // differs only in the upper half of the 32-bit word
  read.AD_Sens = 1;
  EXPECT_EQ(CompareConfig_Ferrin(read, written, false).message,
            "Last Config unmatched field = MANF_reserve_10");
}

// Only what a write sets is compared: never the words the aid or the driver keep, the
// calibration words only when the write guard let them through.
TEST(CompareConfigFerrin, ComparesOnlyWhatTheWriteSet) {
  // One change to the read-back record per case, with the calibration setting and the expected
  // verdict string.
  struct Case {
    const char* what;
    void (*differ)(ferrin::Ferrin_Config&);
    bool calibrationWritten;
    const char* verdict;
  };
  // Switch mode, high-power mode, reserved0, the guard, the firmware version and VC_pos are not
  // compared; the calibration words are compared only when calibration was written, and then the
  // verdict names the field.
  const Case cases[] = {
      {"switch mode", [](ferrin::Ferrin_Config& c) { c.Switch_Mode = 1; }, true, "Good"},
      {"high-power mode", [](ferrin::Ferrin_Config& c) { c.EnableHPmode = 1; }, true, "Good"},
      {"reserved0 and guard",
       [](ferrin::Ferrin_Config& c) {
         c.reserved0 = 9;
         c.WriteGuard = 9;
       },
       true, "Good"},
      {"the aid's firmware",
       [](ferrin::Ferrin_Config& c) {
         c.AlgVer_Major = 2;
         c.AlgVer_Minor = 1;
       },
       true, "Good"},
      {"calibration kept by the guard",
       [](ferrin::Ferrin_Config& c) {
         c.Dir_Spacing = 3;
         c.Cal_Input = 1;
         c.Mic_Cal = 7;
       },
       false, "Good"},
      {"calibration written", [](ferrin::Ferrin_Config& c) { c.Cal_Input = 1; }, true, "Cal_Input"},
      {"spacing written", [](ferrin::Ferrin_Config& c) { c.Dir_Spacing = 2; }, true, "Dir_Spacing"},
      {"the wearer's volume position", [](ferrin::Ferrin_Config& c) { c.VC_pos = 12; }, true, "Good"},
  };
  // Each case starts from fresh zeroed records and changes only the read-back side, so the verdict
  // reflects that one change.
  for (const Case& c : cases) {
    ferrin::Ferrin_Config read{}, written{};
    c.differ(read);
    EXPECT_STREQ(CompareConfig_Ferrin(read, written, c.calibrationWritten).verdict, c.verdict) << c.what;
  }
}

}  // namespace
}  // namespace faderon
