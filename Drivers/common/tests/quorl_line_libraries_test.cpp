// The four Quorl-line driver libraries (QuorlNR, Quorl, QuorlDP8, Kelvade), each loaded with
// dlopen(RTLD_LOCAL) as the programs load them: their export sets, separate state, and one
// behaviour table over all four in simulation. Expected values are those of the drivers'
// record and limit tables, written out here independently of the engine's traits.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#define QUORLNR_TYPES_ONLY
#include "QuorlNR.h"
#define QUORL_TYPES_ONLY
#include "Quorl.h"
#define QUORLDP8_TYPES_ONLY
#include "QuorlDP8.h"
#define KELVADE_TYPES_ONLY
#include "Kelvade.h"
#include "quorl_line_api.h"

// ---- A stand-in for the NOAHlink bridge's callback registration ------------------------------
// The test program exports these names, so the drivers' calls reach them before the bridge.
namespace {
// Records one call to a bridge setter, as the name of the setter and the pointer it was given. The
// defaulted equality lets a whole sequence of calls be checked against an expected vector in one
// EXPECT_EQ.
struct Registration {
  std::string kind;
  const void* callback;
  bool operator==(const Registration&) const = default;
};
// A function-local static, so the vector exists before any driver calls an exported setter,
// whatever the order of static initialisation. It is shared by every library; the callback test
// clears it before each driver.
std::vector<Registration>& registrations() {
  static std::vector<Registration> r;
  return r;
}
template <class F>
F record(const char* kind, F callback) {
  // The setter hands back the pointer it was given, not an earlier registration.
  registrations().push_back({kind, reinterpret_cast<const void*>(callback)});
  return callback;
}
}  // namespace

using PlainCallback = void (*)(void);
using BatteryCallback = void (*)(int32_t, int32_t, int32_t);
using PowerOffCallback = void (*)(int32_t);

// extern "C" keeps the names unmangled, and default visibility keeps them in the program's dynamic
// symbol table even where hidden visibility is the default.
#define BRIDGE_EXPORT extern "C" __attribute__((visibility("default")))
BRIDGE_EXPORT PlainCallback nl_setSystemErrorCallback(PlainCallback cb) { return record("system", cb); }
BRIDGE_EXPORT BatteryCallback nl_setBatteryStatusCallback(BatteryCallback cb) { return record("battery", cb); }
BRIDGE_EXPORT PowerOffCallback nl_setPowerOffCallback(PowerOffCallback cb) { return record("power", cb); }
BRIDGE_EXPORT PlainCallback nl_setChannelErrorCallback(PlainCallback cb) { return record("channel", cb); }

namespace {

using quorl_line_testing::Api;
using quorl_line_testing::api;
using quorl_line_testing::library_path;

// ---- What each driver is, from its record and limit tables -----------------------------------
std::vector<int16_t> limits(std::vector<int16_t> before, std::vector<int16_t> after) {
  // Builds the upper limit of each parameter field in record order: the driver's own leading
  // limits, twelve fields limited to 15, then its trailing limits. For QuorlNR, 9 + 12 + 5 = 26
  // fields, and at 10 bytes a field that is 260, which ParameterLimits checks against params_size.
  std::vector<int16_t> v = std::move(before);
  v.insert(v.end(), 12, 15);
  v.insert(v.end(), after.begin(), after.end());
  return v;
}

// Compile-time offsets of the four reserved words of configuration type C, so that CONFIG_OFFSETS
// can brace-initialise Driver::reserved.
template <class C>
struct Offsets {
  static constexpr uint16_t reserved[4] = {offsetof(C, reserved1), offsetof(C, reserved2), offsetof(C, reserved3),
                                           offsetof(C, reserved4)};
};

// The expected behaviour of one library, filled positionally in drivers(), so the order of fields
// here must match each row there.
struct Driver {
  std::string name;
  // params_size is 10 bytes per parameter field (five programs of two bytes each).
  size_t params_size, config_size;  // config: the layout of Get_config
  // The value Initialize writes into reserved1 of the configuration record.
  int16_t default_id;
  std::vector<int16_t> ids;  // accepted by Set_platform_id
  std::vector<int16_t> param_limits;
  // Field indices for slot(). The twelve fields limited to 15 start at band1_k, and matrix_k is
  // the first field after them (limit 47).
  int matrix_k, band1_k;  // field numbers
  // Whether Initialize writes its defaults into program 4 as well as programs 0 to 3.
  bool slot4_defaulted;
  // Byte offsets into the configuration record, filled in order by CONFIG_OFFSETS.
  uint16_t reserved[4], test, tk_map, vc_pos, t1_pos, manf1, manf9, manf10;
  // The largest TK_MAP value Set_config accepts; one more is refused with 3.
  int16_t map_limit;
  uint8_t kept;     // reserved words (bit n: reserved n+1) Set_config always keeps
  uint8_t guarded;  // ... keeps unless test holds the guard value
  // What MANF_reserve_10 reads after a second Initialize when MANF_reserve_9 and 10 were both set
  // to -1 beforehand.
  int32_t manf10_after_initialize;  // MANF_reserve_9 and 10 were -1
  // Whether the library also exports Set_VC_Mode, SetProgram, and the Get_config2/Set_config2
  // pair.
  bool vc_mode, set_program, config2;
  // An interface type that Set_interface_type refuses with 3 without closing the open interface.
  int16_t refused_type;
};

// Expands to the reserved brace list followed by seven offsets, which fill Driver from reserved
// through manf10 in declaration order.
#define CONFIG_OFFSETS(C)                                                                            \
  {Offsets<C>::reserved[0], Offsets<C>::reserved[1], Offsets<C>::reserved[2], Offsets<C>::reserved[3]}, \
      offsetof(C, test), offsetof(C, TK_MAP), offsetof(C, VC_pos), offsetof(C, T1_POS),                   \
      offsetof(C, MANF_reserve_1), offsetof(C, MANF_reserve_9), offsetof(C, MANF_reserve_10)

// One row per library. In kept and guarded, bit n stands for reserved word n+1. For example,
// QuorlNR's 0b1011 always keeps reserved1, 2 and 4, and its 0b0100 keeps reserved3 only when the
// guard value is absent.
const std::vector<Driver>& drivers() {
  static const std::vector<Driver> d = {
      {"QuorlNR", 260, 100, 16, {16, 22}, limits({5, 7, 7, 6, 6, 6, 6, 6, 3}, {47, 6, 1, 1, 31}), 21, 9, false,
       CONFIG_OFFSETS(quorlnr::QuorlNR_Config), 3, 0b1011, 0b0100, -1, true, true, true, 1},
      {"Quorl", 250, 100, 9, {9, 11, 15}, limits({5, 7, 7, 6, 6, 6, 6, 6}, {47, 6, 1, 1, 31}), 20, 8, false,
       CONFIG_OFFSETS(quorl::Quorl_Config), 3, 0, 0b0111, -65536, true, true, false, 4},
      {"QuorlDP8", 250, 104, 13, {13}, limits({5, 7, 7, 6, 6, 6, 6, 6}, {47, 6, 1, 1, 31}), 20, 8, false,
       CONFIG_OFFSETS(quorldp8::QuorlDP8_Config), 4, 0, 0b0111, 0, false, false, false, 6},
      // Kelvade takes 18 too, a Kelvade 150 aid's own id, which the bench adapter passes.
      {"Kelvade", 260, 100, 18, {16, 18}, limits({5, 7, 7, 6, 6, 6, 1, 6, 6, 6}, {47, 6, 1, 31}), 22, 10, true,
       CONFIG_OFFSETS(kelvade::Kelvade150_Config), 3, 0, 0b0111, 0, false, true, false, 1},
  };
  return d;
}

// Records are byte arrays read at arbitrary offsets. memcpy avoids unaligned access and aliasing,
// and uses native byte order.
int16_t get16(const uint8_t* r, size_t offset) {
  int16_t v;
  std::memcpy(&v, r + offset, 2);
  return v;
}
void set16(uint8_t* r, size_t offset, int16_t v) { std::memcpy(r + offset, &v, 2); }
int32_t get32(const uint8_t* r, size_t offset) {
  int32_t v;
  std::memcpy(&v, r + offset, 4);
  return v;
}
void set32(uint8_t* r, size_t offset, int32_t v) { std::memcpy(r + offset, &v, 4); }
// Byte offset of field k in a given program: ten bytes per field and two per program. For example,
// slot(21, 4) = 210 + 8 = 218.
size_t slot(int k, int program) { return static_cast<size_t>(10 * k + 2 * program); }

using Record = std::vector<uint8_t>;

// A driver opened in simulation with its records read back.
struct Open {
  // Held by reference: the Driver comes from the static table and the Api from api(), and both
  // outlive every Open.
  const Driver& d;
  const Api& a;
  Record params, config;
  // Both records are sized to the largest layout (260 and 104 bytes), so one Record fits every
  // driver; only the first config_size bytes of config belong to the layout. The interface type is
  // set before Initialize because Initialize answers 1 without one.
  explicit Open(const Driver& driver) : d(driver), a(api(driver.name)), params(260), config(104) {
    EXPECT_EQ(a.Set_interface_type(2), 0);
    EXPECT_EQ(a.Initialize(), 0);
    refresh();
  }
  // Version word 1. CallingOrder and the limit tests show other versions are refused with 7.
  void refresh() {
    EXPECT_EQ(a.Get_params(1, params.data()), 0);
    EXPECT_EQ(a.Get_config(1, config.data()), 0);
  }
  // Ignores the return code and reads back whatever the library holds, so a refused write can be
  // compared against the untouched state.
  Record stored_params() const {
    Record r(260);
    a.Get_params(1, r.data());
    return r;
  }
  Record stored_config() const {
    Record r(104);
    a.Get_config(1, r.data());
    return r;
  }
};

// ---- Export sets -----------------------------------------------------------------------------

// Names a shared library defines in its dynamic symbol table.
std::set<std::string> exported_names(const std::string& path) {
  // Read whole: a library is megabytes, and this code is built unoptimised.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // Opened at the end so tellg gives the size. A failed open yields an empty string and therefore
  // an empty set.
  std::string file(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
  in.seekg(0);
  in.read(file.data(), static_cast<std::streamsize>(file.size()));
  // A short read empties the buffer, so the header size check below returns no names.
  if (!in) file.clear();
  std::set<std::string> names;
  // The file is parsed as 64-bit ELF; anything shorter than its header gives an empty set.
  if (file.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr eh;
  std::memcpy(&eh, file.data(), sizeof eh);
  auto section = [&](size_t i) {
    Elf64_Shdr sh;
    std::memcpy(&sh, file.data() + eh.e_shoff + i * eh.e_shentsize, sizeof sh);
    return sh;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    const Elf64_Shdr sh = section(i);
    // Only the dynamic symbol table counts, since that is what dlsym resolves against; .symtab
    // entries are ignored.
    if (sh.sh_type != SHT_DYNSYM) continue;
    // sh_link of the dynamic symbol section indexes its string table.
    const Elf64_Shdr strtab = section(sh.sh_link);
    for (size_t off = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + sh.sh_offset + off, sizeof sym);
      // Undefined entries are imports (such as the nl_ setters) rather than exports. Entry 0 and
      // other nameless symbols are also skipped.
      if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0) continue;
      // The name is the NUL-terminated string at st_name within the linked string table.
      names.insert(file.data() + strtab.sh_offset + sym.st_name);
    }
  }
  return names;
}

TEST(QuorlLineLibraries, EachExportsExactlyItsSet) {
  // The exports every driver shares. Each driver's extras are added below, and equality is exact,
  // so an unexpected extra export fails too.
  const std::set<std::string> common = {
      "Initialize", "Close", "Set_interface_type", "Get_interface_type", "Get_last_interface_error",
      "Set_RL_channel", "Get_RL_channel", "Detect", "Connected", "Read", "Load", "Lock", "Audio_on", "Mute",
      "TestTone", "GetEEPROMData", "ResetBootStatus", "Get_params", "Set_params", "Get_config", "Set_config",
      "Get_refused_value", "SetToTest", "Set_platform_id", "Get_active_program", "Set_active_program", "Get_FR_array",
      "Get_IntFR_array", "Set_mic_response", "Set_mic_response_Int", "Set_rec_response", "Set_rec_response_Int",
      "AutoFit", "SetSystemErrorCallback", "SetBatteryStatusCallback", "SetPowerOffCallback",
      "SetChannelErrorCallback"};
  // Catches an edit that duplicates a name, since the set would silently drop it.
  ASSERT_EQ(common.size(), 37u);
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    std::set<std::string> expected = common;
    if (d.set_program) expected.insert("SetProgram");
    if (d.vc_mode) expected.insert("Set_VC_Mode");
    if (d.config2) expected.insert({"Get_config2", "Set_config2"});
    EXPECT_EQ(exported_names(library_path(d.name)), expected);
    // A non-null handle shows api() actually loaded this library.
    EXPECT_NE(api(d.name).handle, nullptr);
  }
}

// Only QuorlNR is initialised. Quorl still shows side 0 and interface type -1, and Read answers 4,
// so the two copies share no globals.
TEST(QuorlLineLibraries, TwoLoadedAtOnceKeepSeparateState) {
  const Api& nr = api("QuorlNR");
  const Api& q = api("Quorl");
  ASSERT_EQ(nr.Set_interface_type(2), 0);
  ASSERT_EQ(nr.Initialize(), 0);
  ASSERT_EQ(nr.Set_RL_channel(1), 0);
  int16_t v = -1;
  ASSERT_EQ(q.Get_RL_channel(&v), 0);
  EXPECT_EQ(v, 0);
  ASSERT_EQ(q.Get_interface_type(&v), 0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(q.Read(-1), 4) << "Quorl was never initialised";
  EXPECT_EQ(nr.Read(-1), 0);
  ASSERT_EQ(q.Set_interface_type(2), 0);
  ASSERT_EQ(q.Initialize(), 0);
  Record a(104), b(104);
  nr.Get_config(1, a.data());
  q.Get_config(1, b.data());
  // reserved1 holds each driver's own default id, 16 against 9, so each read came from its own
  // library.
  EXPECT_EQ(get16(a.data(), offsetof(quorlnr::QuorlNR_Config, reserved1)), 16);
  EXPECT_EQ(get16(b.data(), offsetof(quorl::Quorl_Config, reserved1)), 9);
}

// ---- Behaviour table over the four drivers, in simulation ----------------------------------

TEST(QuorlLineLibraries, DefaultsAfterInitialize) {
  // Checks a sample of fields, not the whole record.
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    const uint8_t* p = o.params.data();
    for (int program = 0; program < 5; ++program) {
      SCOPED_TRACE(program);
      // Programs 0 to 3 always get defaults; program 4 does only for Kelvade, and otherwise stays
      // 0.
      const bool written = program < 4 || d.slot4_defaulted;
      EXPECT_EQ(get16(p, slot(0, program)), written ? 1 : 0);            // input_mux
      EXPECT_EQ(get16(p, slot(2, program)), written ? 4 : 0);            // preamp_gain1
      EXPECT_EQ(get16(p, slot(5, program)), written ? 6 : 0);            // threshold
      // band1_k + 11 is the last of the twelve fields limited to 15.
      EXPECT_EQ(get16(p, slot(d.band1_k + 11, program)), written ? 12 : 0);
      EXPECT_EQ(get16(p, slot(d.matrix_k, program)), written ? 15 : 0);
      EXPECT_EQ(get16(p, slot(d.matrix_k + 1, program)), written ? 1 : 0);  // MPO_level
    }
    // The configuration record is zero except reserved1, which holds the default id. Only
    // config_size bytes are compared, so QuorlDP8's 104 bytes are included and the others'
    // trailing bytes are not.
    Record zero(d.config_size, 0);
    set16(zero.data(), d.reserved[0], d.default_id);
    EXPECT_EQ(Record(o.config.begin(), o.config.begin() + static_cast<long>(d.config_size)), zero);

    // The defaults step keeps what it does not write: the cut fields, and per driver the end
    // of the configuration record.
    set16(o.params.data(), slot(d.band1_k - 2, 1), 5);  // Low_Cut or High_Cut
    set32(o.config.data(), d.manf9, -1);
    set32(o.config.data(), d.manf10, -1);
    ASSERT_EQ(o.a.Set_params(1, o.params.data()), 0);
    ASSERT_EQ(o.a.Set_config(1, o.config.data()), 0);
    ASSERT_EQ(o.a.Initialize(), 0);
    o.refresh();
    EXPECT_EQ(get32(o.config.data(), d.manf10), d.manf10_after_initialize);
    EXPECT_EQ(get16(o.params.data(), slot(d.band1_k - 2, 1)), 5);
  }
}

TEST(QuorlLineLibraries, CallingOrder) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    const Api& a = api(d.name);
    int16_t v = 0;
    // 4 means the interface is not open.
    EXPECT_EQ(a.Read(-1), 4) << "before Initialize";
    EXPECT_EQ(a.Load(-1), 4);
    EXPECT_EQ(a.Lock(), 4);
    EXPECT_EQ(a.Audio_on(0), 4);
    // With no interface type chosen, Initialize answers 1 and the interface stays closed.
    EXPECT_EQ(a.Initialize(), 1) << "no interface type";
    EXPECT_EQ(a.Read(-1), 4);

    ASSERT_EQ(a.Set_interface_type(2), 0);
    ASSERT_EQ(a.Initialize(), 0);
    // A bad type or side changes and closes nothing.
    EXPECT_EQ(a.Set_interface_type(d.refused_type), 3);
    // -1 is refused by every driver, besides each driver's own refused_type.
    EXPECT_EQ(a.Set_interface_type(-1), 3);
    ASSERT_EQ(a.Get_interface_type(&v), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(a.Read(-1), 0) << "the interface stayed open";
    ASSERT_EQ(a.Set_RL_channel(1), 0);
    // Only sides 0 and 1 are accepted; 2 and -1 are refused with 3 and leave side 1 in place.
    EXPECT_EQ(a.Set_RL_channel(2), 3);
    EXPECT_EQ(a.Set_RL_channel(-1), 3);
    ASSERT_EQ(a.Get_RL_channel(&v), 0);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(a.Read(-1), 0) << "the right side is open too";
    // Another accepted type closes the interface.
    ASSERT_EQ(a.Set_interface_type(0), 0);
    EXPECT_EQ(a.Read(-1), 4);
  }
}

TEST(QuorlLineLibraries, ParameterLimits) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    // The limit table must cover the parameter record exactly, at ten bytes per field.
    ASSERT_EQ(d.param_limits.size() * 10, d.params_size);
    for (size_t k = 0; k < d.param_limits.size(); ++k) {
      SCOPED_TRACE(k);
      // Each field is tried in one program, cycling through 0 to 3; program 4 is never validated.
      const int program = static_cast<int>(k % 4);
      // Each field is tried at its limit (accepted), one above (3) and at -1 (3). For QuorlNR
      // field 0, 5 is accepted and 6 refused.
      struct Case { int16_t value; int16_t result; } cases[] = {
          {d.param_limits[k], 0}, {static_cast<int16_t>(d.param_limits[k] + 1), 3}, {-1, 3}};
      for (const Case& c : cases) {
        Record r = o.params;
        set16(r.data(), slot(static_cast<int>(k), program), c.value);
        EXPECT_EQ(o.a.Set_params(1, r.data()), c.result) << c.value;
        // A refused write stores nothing at all, not just the bad field, so the library still
        // holds the baseline.
        EXPECT_EQ(o.stored_params(), c.result == 0 ? r : o.params);
        // Restores the baseline so the next case starts from it.
        o.a.Set_params(1, o.params.data());
      }
    }
    // Program 4 is not validated; a version other than 1 is refused.
    Record r = o.params;
    // 48 is one above the matrix field's limit of 47 and -7 is negative, yet program 4 takes both.
    set16(r.data(), slot(d.matrix_k, 4), 48);
    set16(r.data(), slot(0, 4), -7);
    EXPECT_EQ(o.a.Set_params(1, r.data()), 0);
    EXPECT_EQ(o.stored_params(), r);
    // Version 2 for Set_params and version 0 for Get_params are both refused with 7.
    EXPECT_EQ(o.a.Set_params(2, o.params.data()), 7);
    EXPECT_EQ(o.a.Get_params(0, r.data()), 7);
  }
}

TEST(QuorlLineLibraries, ConfigurationLimits) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    struct Case { uint16_t offset; uint8_t size; int32_t value; int16_t result; };
    // TK_MAP runs from 0 to map_limit and VC_pos from 0 to 31. MANF_reserve_1 is a 32-bit word
    // that accepts -1 and 65535 but refuses 65536 and -32769.
    const Case cases[] = {
        {d.tk_map, 2, d.map_limit, 0},
        {d.tk_map, 2, d.map_limit + 1, 3},
        {d.tk_map, 2, -1, 3},
        {d.vc_pos, 2, 31, 0},
        {d.vc_pos, 2, 32, 3},
        {d.t1_pos, 2, 9, 0},  // not validated
        {d.manf1, 4, -1, 0},
        {d.manf1, 4, 65535, 0},
        {d.manf1, 4, 65536, 3},
        {d.manf1, 4, -32769, 3},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << c.value);
      Record r = o.config;
      if (c.size == 4) set32(r.data(), c.offset, c.value);
      else set16(r.data(), c.offset, static_cast<int16_t>(c.value));
      EXPECT_EQ(o.a.Set_config(1, r.data()), c.result);
      Record stored = o.stored_config();
      // A refused write leaves the whole record unchanged. For T1_POS only the return code is
      // checked, not the stored value.
      if (c.result == 0 && c.offset != d.t1_pos) {
        EXPECT_EQ(c.size == 4 ? get32(stored.data(), c.offset) : get16(stored.data(), c.offset),
                  c.size == 4 ? c.value : static_cast<int16_t>(c.value));
      }
      if (c.result != 0) {
        EXPECT_EQ(stored, o.config);
      }
      // Asserted because later cases compare against this baseline.
      ASSERT_EQ(o.a.Set_config(1, o.config.data()), 0);
    }
    // Version 0 is refused with 7.
    EXPECT_EQ(o.a.Set_config(0, o.config.data()), 7);
  }
}

// The 2-byte gap at 58 of the 100-byte shared layout is carried unchanged.
TEST(QuorlLineLibraries, GapOfTheSharedLayoutIsCarried) {
  // Only the two drivers with the 100-byte shared layout have this gap.
  for (const char* name : {"QuorlNR", "Quorl"}) {
    SCOPED_TRACE(name);
    // Dereferenced directly: both names are rows of drivers().
    const Driver& d = *std::find_if(drivers().begin(), drivers().end(), [&](const Driver& x) { return x.name == name; });
    Open o(d);
    Record r = o.config;
    r[58] = 0xA5;
    r[59] = 0x5C;
    ASSERT_EQ(o.a.Set_config(1, r.data()), 0);
    const Record stored = o.stored_config();
    EXPECT_EQ(stored[58], 0xA5);
    EXPECT_EQ(stored[59], 0x5C);
  }
}

TEST(QuorlLineLibraries, WriteGuard) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    for (bool guard : {false, true}) {
      SCOPED_TRACE(guard);
      Record before = o.stored_config();
      Record r = before;
      // Writes -100 to -103 into reserved1 to 4, so a word the driver wrote is distinguishable
      // from one it kept.
      for (int i = 0; i < 4; ++i) set16(r.data(), d.reserved[i], static_cast<int16_t>(-100 - i));
      set16(r.data(), d.test, guard ? static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD) : 0);
      ASSERT_EQ(o.a.Set_config(1, r.data()), 0);
      const Record stored = o.stored_config();
      for (int i = 0; i < 4; ++i) {
        // A kept bit always keeps the old value. A guarded bit keeps it only without the guard.
        // For Quorl without the guard, reserved1 to 3 stay and reserved4 reads -103; with the
        // guard all four are written.
        const bool kept = (d.kept >> i & 1) != 0 || (!guard && (d.guarded >> i & 1) != 0);
        EXPECT_EQ(get16(stored.data(), d.reserved[i]), kept ? get16(before.data(), d.reserved[i]) : -100 - i)
            << "reserved" << i + 1;
      }
      // The test word never stays set after Set_config, guard or not.
      EXPECT_EQ(get16(stored.data(), d.test), 0);
    }
  }
}

TEST(QuorlLineLibraries, QuorlNRSecondLayoutAndItsProjection) {
  using quorlnr::QuorlNR_Config;
  using quorlnr::QuorlNR_Config2;
  const Api& a = api("QuorlNR");
  ASSERT_EQ(a.Set_interface_type(2), 0);
  ASSERT_EQ(a.Initialize(), 0);
  QuorlNR_Config2 c2{};
  ASSERT_EQ(a.Get_config2(1, &c2), 0);
  c2.VC_Mode = 3;
  // VC_Mode 3 is refused, while 2 is accepted just below.
  EXPECT_EQ(a.Set_config2(1, &c2), 3);
  c2.VC_Mode = 2;
  c2.VC_Tone_Beep = 1;
  c2.AutoSave = 1;
  c2.T1_POS = 5;
  c2.TimeConstants = 15;
  c2.MANF_reserve_10 = 65535;
  ASSERT_EQ(a.Set_config2(1, &c2), 0);

  // The first layout is the projection, field by field.
  QuorlNR_Config c{};
  ASSERT_EQ(a.Get_config(1, &c), 0);
  EXPECT_EQ(c.TimeConstants, 15);
  EXPECT_EQ(c.T1_POS, 5);
  EXPECT_EQ(c.MANF_reserve_10, 65535);
  // reserved1 still holds QuorlNR's default id of 16.
  EXPECT_EQ(c.reserved1, 16);

  // Set_config clears the fields the first layout lacks and keeps the trimmer positions.
  c.T1_POS = 9;
  c.Tone_Level = 3;
  ASSERT_EQ(a.Set_config(1, &c), 0);
  ASSERT_EQ(a.Get_config2(1, &c2), 0);
  EXPECT_EQ(c2.VC_Mode, 0);
  EXPECT_EQ(c2.VC_Tone_Beep, 0);
  EXPECT_EQ(c2.AutoSave, 0);
  EXPECT_EQ(c2.Tone_Level, 3);
  EXPECT_EQ(c2.T1_POS, 5);
  ASSERT_EQ(a.Get_config(1, &c), 0);
  EXPECT_EQ(c.T1_POS, 5);
  // Version 2 is refused with 7.
  EXPECT_EQ(a.Get_config2(2, &c2), 7);
}

TEST(QuorlLineLibraries, SetToTestStaysWithinEveryLimit) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    Record before = o.params;
    set16(before.data(), slot(d.matrix_k, 4), 33);
    ASSERT_EQ(o.a.Set_params(1, before.data()), 0);
    ASSERT_EQ(o.a.SetToTest(9, 9), 0);
    const Record p = o.stored_params();
    // Everything SetToTest writes must itself pass Set_params validation.
    EXPECT_EQ(o.a.Set_params(1, p.data()), 0) << "a test value above its limit";
    for (int program = 0; program < 4; ++program) {
      EXPECT_EQ(get16(p.data(), slot(0, program)), 1);
      // Threshold becomes 1, the first band field 15 (its limit) and the matrix field 12, in
      // programs 0 to 3.
      EXPECT_EQ(get16(p.data(), slot(5, program)), 1);  // threshold
      EXPECT_EQ(get16(p.data(), slot(d.band1_k, program)), 15);
      EXPECT_EQ(get16(p.data(), slot(d.matrix_k, program)), 12);
    }
    EXPECT_EQ(get16(p.data(), slot(d.matrix_k, 4)), 33) << "program 4 unchanged";
    // SetToTest leaves the configuration record as it was.
    EXPECT_EQ(o.stored_config(), o.config);
  }
}

TEST(QuorlLineLibraries, PlatformIdsProgramsAndVolumeControlMode) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    // Sweeps -1 to 29 and expects 0 only for the ids listed in the table, 3 for all others.
    for (int16_t id = -1; id < 30; ++id) {
      const bool accepted = std::find(d.ids.begin(), d.ids.end(), id) != d.ids.end();
      EXPECT_EQ(o.a.Set_platform_id(id), accepted ? 0 : 3) << id;
    }
    int16_t v = -1;
    // Programs run from 0 to 4; 5 is refused by both Set_active_program and Audio_on, and Audio_on
    // refuses -1 too.
    EXPECT_EQ(o.a.Set_active_program(5), 3);
    EXPECT_EQ(o.a.Audio_on(5), 3);
    EXPECT_EQ(o.a.Audio_on(-1), 3);
    EXPECT_EQ(o.a.Set_active_program(4), 0);
    ASSERT_EQ(o.a.Get_active_program(&v), 0);
    EXPECT_EQ(v, 4);
    if (d.set_program) {
      // SetProgram also moves the active program, as Get_active_program shows 2 afterwards.
      EXPECT_EQ(o.a.SetProgram(2), 0);
      EXPECT_EQ(o.a.SetProgram(5), 3);
      ASSERT_EQ(o.a.Get_active_program(&v), 0);
      EXPECT_EQ(v, 2);
    }
    if (d.vc_mode) {
      // Only modes 0 and 1 are accepted.
      for (int16_t m : {0, 1, 2, -1}) EXPECT_EQ(o.a.Set_VC_Mode(m), m == 0 || m == 1 ? 0 : 3) << m;
    }
  }
}

// In simulation every device export answers 0 without an exchange.
TEST(QuorlLineLibraries, DeviceExportsInSimulation) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    driver_api::DetectData<void> id{};
    // A marker value shows Detect in simulation leaves the caller's record alone.
    id.Platform_ID = 77;
    EXPECT_EQ(o.a.Detect(&id), 0);
    EXPECT_EQ(id.Platform_ID, 77) << "the caller's record, untouched";
    for (auto f : {o.a.Connected, o.a.Mute, o.a.Lock, o.a.GetEEPROMData, o.a.ResetBootStatus}) EXPECT_EQ(f(), 0);
    EXPECT_EQ(o.a.TestTone(3), 0);
    // Read and Load accept -2. Load accepts 4 and refuses 5 and -3.
    EXPECT_EQ(o.a.Read(-2), 0);
    EXPECT_EQ(o.a.Load(-2), 0);
    EXPECT_EQ(o.a.Load(4), 0);
    EXPECT_EQ(o.a.Load(5), 3);
    EXPECT_EQ(o.a.Load(-3), 3);

    // A NOAHlink bridge that is not open fails the first frame of every command.
    ASSERT_EQ(o.a.Set_interface_type(3), 0);
    for (auto f : {o.a.Connected, o.a.Mute, o.a.GetEEPROMData, o.a.ResetBootStatus}) EXPECT_EQ(f(), 2);
    EXPECT_EQ(o.a.Detect(&id), 2);
    // Detect now overwrites the caller's record with the side's record, which is zero.
    EXPECT_EQ(id.Platform_ID, 0) << "the side's record, copied out";
    EXPECT_EQ(o.a.Read(-1), 4) << "closed by the change of type";
  }
}

TEST(QuorlLineLibraries, CallbackSettersReachTheBridgeNullFirst) {
  struct Routines {
    static void system() {}
    static void battery(int32_t, int32_t, int32_t) {}
    static void power(int32_t) {}
    static void channel() {}
  };
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    const Api& a = api(d.name);
    // Cleared per driver, since every library calls the same setters in this program.
    registrations().clear();
    EXPECT_EQ(a.SetSystemErrorCallback(&Routines::system), 0);
    EXPECT_EQ(a.SetBatteryStatusCallback(&Routines::battery), 0);
    EXPECT_EQ(a.SetPowerOffCallback(&Routines::power), 0);
    EXPECT_EQ(a.SetChannelErrorCallback(&Routines::channel), 0);
    // Each driver setter makes two bridge calls, first with null and then with the routine, in the
    // order the tests call them.
    const std::vector<Registration> expected = {
        {"system", nullptr}, {"system", reinterpret_cast<const void*>(&Routines::system)},
        {"battery", nullptr}, {"battery", reinterpret_cast<const void*>(&Routines::battery)},
        {"power", nullptr}, {"power", reinterpret_cast<const void*>(&Routines::power)},
        {"channel", nullptr}, {"channel", reinterpret_cast<const void*>(&Routines::channel)}};
    EXPECT_EQ(registrations(), expected);
  }
}

// ---- Response model and AutoFit through the exports ----------------------------------------------

// The defaults after Initialize (side 0, program 0): the model of each driver at three input
// levels, at 200, 500, 1000, 2000 and 8000 Hz.
TEST(QuorlLineLibraries, DefaultResponses) {
  struct Row {
    int16_t level;
    // Indices 0, 16, 32, 48 and 64 of the 65-point response array.
    float db[5];  // grid points 0, 16, 32, 48, 64
  };
  // Each driver's expected rows, selected through the map below by name.
  const std::vector<Row> k200 = {{50, {83.15f, 99.71f, 96.93f, 97.82f, 56.40f}},
                                 {65, {98.15f, 114.63f, 110.19f, 108.59f, 70.52f}},
                                 {80, {110.02f, 114.71f, 110.19f, 108.59f, 70.52f}}};
  const std::vector<Row> k100 = {{50, {89.30f, 99.82f, 96.93f, 97.82f, 56.40f}},
                                 {65, {104.30f, 114.67f, 110.19f, 108.59f, 70.52f}},
                                 {80, {110.02f, 114.71f, 110.19f, 108.59f, 70.52f}}};
  const std::map<std::string, const std::vector<Row>*> expected = {
      {"QuorlNR", &k200}, {"QuorlDP8", &k200}, {"Kelvade", &k100}, {"Quorl", &k100}};
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    for (const Row& row : *expected.at(d.name)) {
      SCOPED_TRACE(row.level);
      driver_api::Response<void> r{};
      driver_api::ResponseInt<void> ri{};
      ASSERT_EQ(o.a.Get_FR_array(row.level, &r), 0);
      ASSERT_EQ(o.a.Get_IntFR_array(row.level, &ri), 0);
      // A tolerance of 0.005 dB matches the two decimals of the tables.
      for (int n = 0; n < 5; ++n) EXPECT_NEAR(r.element[16 * n], row.db[n], 0.005) << "point " << 16 * n;
      // The integer array is the float response times ten, truncated toward zero by static_cast;
      // for example, 83.15 dB gives 831.
      for (int k = 0; k < 65; ++k) EXPECT_EQ(ri.element[k], static_cast<int16_t>(r.element[k] * 10.0f)) << k;
    }
  }
}

// The curve setters in tenths store element / 10: a receiver curve 10 dB higher in tenths
// raises the response by 10 dB; the float setter with the same values gives the same curve.
TEST(QuorlLineLibraries, CurveSettersInTenths) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    driver_api::Response<void> before{}, after{}, via_float{};
    ASSERT_EQ(o.a.Get_FR_array(50, &before), 0);
    driver_api::ResponseInt<void> rec{};
    driver_api::Response<void> rec_f{};
    for (int k = 0; k < 65; ++k) {
      // 1000 tenths is the same 100.0 dB as the float curve below, so both setters must give
      // identical responses.
      rec.element[k] = 1000;  // 100.0 dB
      rec_f.element[k] = 100.0f;
    }
    ASSERT_EQ(o.a.Set_rec_response_Int(&rec), 0);
    ASSERT_EQ(o.a.Get_FR_array(50, &after), 0);
    ASSERT_EQ(o.a.Set_rec_response(&rec_f), 0);
    ASSERT_EQ(o.a.Get_FR_array(50, &via_float), 0);
    for (int k = 0; k < 65; ++k) EXPECT_EQ(after.element[k], via_float.element[k]) << k;
    driver_api::ResponseInt<void> mic{};
    // -540 tenths is -54.0 dB. Only the return code is checked here, not the effect on the
    // response.
    for (int k = 0; k < 65; ++k) mic.element[k] = -540;
    EXPECT_EQ(o.a.Set_mic_response_Int(&mic), 0);
    // A null curve, or a null output array, is refused with 3.
    EXPECT_EQ(o.a.Set_mic_response_Int(nullptr), 3);
    EXPECT_EQ(o.a.Get_FR_array(50, nullptr), 3);
  }
}

// AutoFit answers 0 whatever the version word and changes only program 0 of the side.
TEST(QuorlLineLibraries, AutoFitFitsProgramZero) {
  for (const Driver& d : drivers()) {
    SCOPED_TRACE(d.name);
    Open o(d);
    driver_api::AutoFitTarget<void> target{};
    for (int j = 0; j < 11; ++j) {
      // Flat targets at all 11 points, with MPO 110; version word 9 is still answered with 0.
      target.sng50[j] = 30;
      target.sng80[j] = 20;
    }
    target.MPO = 110;
    EXPECT_EQ(o.a.AutoFit(9, 0, &target), 0);
    // The baseline is what Open read after Initialize.
    const Record before = o.params;
    o.refresh();
    EXPECT_NE(o.params, before);
    for (size_t k = 0; k * 10 < d.params_size; ++k)
      for (int p = 1; p < 5; ++p) EXPECT_EQ(get16(o.params.data(), slot(static_cast<int>(k), p)), get16(before.data(), slot(static_cast<int>(k), p)));
    // After the fit, field band1_k + 1 is one more than field band1_k in program 0.
    EXPECT_EQ(get16(o.params.data(), slot(d.band1_k + 1, 0)) - 1, get16(o.params.data(), slot(d.band1_k, 0)));
  }
}

}  // namespace
