// How the screen reports each failing driver call, on a driver whose answers the test sets
// (the device layer's table substituted): the status panel, the box, and records that a
// failed read leaves unchanged.
#include "faderon/error_text.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "veltra6_fixture.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace veltra6screen;
using faderon::Records;
using faderon::State;

namespace {

// Function-local static map from a driver entry's name to the code it returns. A name that is
// absent answers 0. SetUp empties the map, and each case assigns a whole new map, so only the
// calls listed in it fail.
std::map<std::string, int16_t>& Answers() {
  static std::map<std::string, int16_t> a;
  return a;
}
// Every fake call appends its name here, in call order. The tests read this log to check whether
// an entry ran, how often it ran, and which ran first.
std::vector<std::string>& Calls() {
  static std::vector<std::string> c;
  return c;
}
// Logs the call, then returns the configured code or 0. For example, with Answers() =
// {{"ReadConfig", 6}}, ReadConfig returns 6 and every other entry returns 0.
int16_t Answer(const char* name) {
  Calls().push_back(name);
  auto it = Answers().find(name);
  return it == Answers().end() ? 0 : it->second;
}
// Manufacturer id that the fake Detect reports. SetUp resets it to 0; setting it to 9 makes the
// re-detect during a load see a different aid from the one read at open.
int16_t g_detectManf = 0;

// The driver's entries, by their exported names.
namespace fake {

// Defines a no-argument entry whose body stringizes its own name for Answer. The entry only logs
// the call and returns the configured code.
#define FAKE0(name) \
  int16_t name() { return Answer(#name); }
// Same as FAKE0, but the one argument of type T is unnamed and ignored.
#define FAKE1(name, T) \
  int16_t name(T) { return Answer(#name); }
FAKE0(InitializeDriver)
FAKE0(Close)
FAKE1(Set_interface_type, int16_t)
FAKE1(Set_RL_channel, int16_t)
FAKE0(ReadParams)
FAKE0(ReadConfig)
FAKE0(ReadMDA)
FAKE0(LoadParams)
FAKE0(LoadConfig)
FAKE0(LoadMDA)
FAKE0(LockParams)
FAKE0(LockConfig)
FAKE0(LockMDA)
FAKE1(Audio_on, int16_t)
FAKE1(Set_active_program, int16_t)
FAKE1(Set_Auto_Save_Flag, int16_t)
FAKE1(Set_mic_response, const Veltra6_Response*)
FAKE1(Set_rec_response, const Veltra6_Response*)
#undef FAKE0
#undef FAKE1

int16_t Detect(Veltra6_Detect_data* d) {
  *d = Veltra6_Detect_data{};
  // The record is zeroed first, so MANF_ID is the only field the screen receives from this fake.
  d->MANF_ID = g_detectManf;
  return Answer("Detect");
}
// A fetched record carries a mark, so that a record taken from a failed read shows.
int16_t Get_paramsClassic(int16_t, Veltra6_ParamsClassic* p) {
  // The mark 77 is written before Answer, so even a failing call hands back a marked record. A
  // record that later still holds 5 shows the screen did not copy it.
  p->matrix_gain[0] = 77;
  return Answer("Get_paramsClassic");
}
int16_t Get_paramsHighLowGain(int16_t, Veltra6_ParamsHighLowGain* p) {
  p->matrix_gain[0] = 77;
  return Answer("Get_paramsHighLowGain");
}
// The Set entries ignore the record they are given and only report the configured code.
int16_t Set_paramsClassic(int16_t, Veltra6_ParamsClassic*) { return Answer("Set_paramsClassic"); }
int16_t Set_paramsHighLowGain(int16_t, Veltra6_ParamsHighLowGain*) { return Answer("Set_paramsHighLowGain"); }
int16_t Get_config(int16_t, Veltra6_Config* c) {
  // Marks the configuration with 3 programs and Tone_Level 77. The read-failure cases seed
  // Tone_Level 1 so they can tell whether this copy was taken.
  c->number_of_programs = 3;
  c->Tone_Level = 77;
  return Answer("Get_config");
}
int16_t Set_config(int16_t, Veltra6_Config*) { return Answer("Set_config"); }
// Always reports the auto-save flag as set. Only the return code varies between cases.
int16_t Get_Auto_Save_Flag(int16_t* f) {
  *f = 1;
  return Answer("Get_Auto_Save_Flag");
}
int16_t Get_MDA(int16_t, int16_t, Veltra6_MDA* m) {
  // ModelID 77 marks a fetched MDA. The refused-passcode case checks that this mark never reaches
  // Records().
  m->ModelID = 77;
  return Answer("Get_MDA");
}
int16_t Set_MDA(int16_t, const Veltra6_MDA*) { return Answer("Set_MDA"); }
// The active program is always reported as 0.
int16_t Get_active_program(int16_t* p) {
  *p = 0;
  return Answer("Get_active_program");
}
// Returns an all-zero response curve, so any model the screen computes from it starts from flat
// data.
int16_t Get_FR_array(int16_t, Veltra6_Response* r) {
  *r = Veltra6_Response{};
  return Answer("Get_FR_array");
}

}  // namespace fake

// Registers each fake under its exported name, stringized by ENTRY, with its address cast to
// void*. SubstituteDriver installs this table in place of the Veltra6 driver's entries.
faderon::device::EntryTable FakeTable() {
  faderon::device::EntryTable t;
#define ENTRY(name) t.Set(#name, reinterpret_cast<void*>(&fake::name))
  ENTRY(InitializeDriver);
  ENTRY(Close);
  ENTRY(Set_interface_type);
  ENTRY(Set_RL_channel);
  ENTRY(Detect);
  ENTRY(ReadParams);
  ENTRY(ReadConfig);
  ENTRY(ReadMDA);
  ENTRY(LoadParams);
  ENTRY(LoadConfig);
  ENTRY(LoadMDA);
  ENTRY(LockParams);
  ENTRY(LockConfig);
  ENTRY(LockMDA);
  ENTRY(Audio_on);
  ENTRY(Set_active_program);
  ENTRY(Get_active_program);
  ENTRY(Set_Auto_Save_Flag);
  ENTRY(Get_Auto_Save_Flag);
  ENTRY(Set_mic_response);
  ENTRY(Set_rec_response);
  ENTRY(Get_paramsClassic);
  ENTRY(Get_paramsHighLowGain);
  ENTRY(Set_paramsClassic);
  ENTRY(Set_paramsHighLowGain);
  ENTRY(Get_config);
  ENTRY(Set_config);
  ENTRY(Get_MDA);
  ENTRY(Set_MDA);
  ENTRY(Get_FR_array);
#undef ENTRY
  return t;
}

class Veltra6FailuresTest : public testsupport::Veltra6Fixture {
 protected:
  // The base SetUp runs first, then the static answers, call log and detect id are reset so
  // nothing leaks from an earlier test. The fake table is installed before State is primed with
  // both sides present and PlatformCode {12, 12}.
  void SetUp() override {
    Veltra6Fixture::SetUp();
    Answers().clear();
    Calls().clear();
    g_detectManf = 0;
    faderon::device::SubstituteDriver(faderon::device::DriverId::Veltra6, FakeTable());
    State().Active_Programmer = 0;
    State().LeftPresent = State().RightPresent = true;
    State().PlatformCode = {12, 12};
  }
  // The base fixture is torn down before the substituted driver is unbound.
  void TearDown() override {
    Veltra6Fixture::TearDown();
    faderon::device::UnbindDrivers();
  }
  // Expected text for codes whose box quotes the shared error table rather than a fixed phrase, as
  // with codes 5, 4, 3, 90 and 96 below.
  static QString words(int16_t code) { return QString::fromStdString(faderon::ErrorText(code)); }
};

TEST_F(Veltra6FailuresTest, ReadFailuresKeepTheRecords) {
  fk::ScopedScript script;
  // With every answer 0 the read at open succeeds and takes the marked parameters; the assertion
  // below confirms the 77 arrived.
  open();
  ASSERT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs, Config "));
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[0], 77);
  const struct {
    const char* call;
    int16_t code;
    QString panel;
    QString box;
  } cases[] = {
      {"ReadParams", 1, "Programmer Interface Error - No Program Read",
       "Error #1\r Programmer Interface Error - No Program Read"},
      {"ReadParams", 2, "No HI Found - No Program Read", "Error #2\r No HI Found - No Program Read"},
      {"ReadConfig", 6, "Check Sum Status Error - No Program Read",
       "Error #6\r Check Sum Status Error - No Program Read"},
      {"Get_Auto_Save_Flag", 8, "Communication Error - No Program Read",
       "Error #8\r Communication Error - No Program Read"},
      {"Get_active_program", 5, "Critical Error 5 - No Program Read", "Error #5\r " + words(5)},
  };
  // Each case seeds records that differ from the fake's marks (5 and 1), clears LeftRead and sets
  // AutoWrite. Then exactly one named call fails during a read.
  for (const auto& c : cases) {
    Records().Veltra6Params[0].matrix_gain[0] = 5;
    Records().Veltra6Config[0].Tone_Level = 1;
    State().LeftRead = false;
    screen_->AutoWrite = true;
    // Assigning replaces the whole map, so the previous case's failing call answers 0 again.
    Answers() = {{c.call, c.code}};
    script->clear();
    press("read");
    EXPECT_EQ(screen_->status(1), c.panel) << c.call;
    ASSERT_EQ(script->messages().size(), 1) << c.call;
    EXPECT_EQ(script->messages()[0], c.box) << c.call;
    EXPECT_EQ(script->records()[0].message.title, QStringLiteral("Error"));
    // A failed read must leave both records as seeded, leave the side unread, and turn AutoWrite
    // off.
    EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[0], 5) << c.call;
    EXPECT_EQ(Records().Veltra6Config[0].Tone_Level, 1) << c.call;
    EXPECT_FALSE(State().LeftRead) << c.call;
    EXPECT_FALSE(screen_->AutoWrite) << c.call;
  }

  // A refused pass code: the hint below the driver's words; the data area is not taken.
  Answers() = {{"Get_MDA", 3}};
  script->clear();
  // Asks for the third area only, with pass code 1234. Get_MDA answers 3, so the box adds the
  // passcode hint after the error text.
  screen_->Read_HA({false, false, true}, 1234);
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], "Error #3\r " + words(3) + "\r\rProbably the wrong MDA passcode!");
  EXPECT_EQ(Records().Veltra6MDA[0].ModelID, 0);

  // Parameters written in the other view: one warning, then a good read.
  Answers() = {{"Get_paramsClassic", 89}};
  // Code 89 on the Classic fetch gives one warning box, yet the read completes and the side is
  // marked read.
  script->clear();
  press("read");
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_TRUE(script->messages()[0].startsWith(
      "Warning: Parameters in device were written from High-Low mode. When read into Faderon"));
  EXPECT_TRUE(script->messages()[0].endsWith("the reponse. If you need the original settings, switch to "
                                             "High-Low mode and read again."));
  EXPECT_EQ(screen_->status(1), QStringLiteral("Read OK: Programs, Config "));
  EXPECT_TRUE(State().LeftRead);
}

TEST_F(Veltra6FailuresTest, AnUnreadSideIsReadBeforeAnythingShowsIt) {
  open();
  // The log is cleared after open, so only the traffic caused by choosing the right side is
  // inspected.
  Calls().clear();
  press("right");
  EXPECT_TRUE(State().RightRead);
  // Returns the first occurrence, or end() if the call never ran. Because end() compares greater
  // than any position, a later call that never happened also passes the EXPECT_LT checks.
  const auto first = [](const char* call) { return std::find(Calls().begin(), Calls().end(), call); };
  ASSERT_NE(first("Get_active_program"), Calls().end());
  // Read to its end before the aid is switched or a model is computed from the records.
  EXPECT_LT(first("Get_active_program"), first("Set_active_program"));
  EXPECT_LT(first("Get_active_program"), first("Get_FR_array"));
  EXPECT_LT(first("Get_active_program"), first("Set_config"));
}

TEST_F(Veltra6FailuresTest, WriteAndLockFailuresAndCorrections) {
  fk::ScopedScript script;
  open();
  const struct {
    const char* call;
    int16_t code;
    QString panel;
    QString box;
  } cases[] = {
      {"Set_paramsClassic", 6, "Check Sum Status Error - No Program Written",
       "Write Error #6\r Check Sum Status Error - No Program Written"},
      {"LoadConfig", 8, "Communication Error - No Program Written",
       "Write Error #8\r Communication Error - No Program Written"},
      {"Set_config", 4, "Critical Error #4 - Data Not Written", "Write Error #4\r " + words(4)},
  };
  for (const auto& c : cases) {
    Answers() = {{c.call, c.code}};
    // Each load starts from a read side, so the check after the load shows whether this failure
    // cleared LeftRead.
    State().LeftRead = true;
    script->clear();
    press("load");
    EXPECT_EQ(screen_->status(1), c.panel) << c.call;
    ASSERT_EQ(script->messages().size(), 1) << c.call;
    EXPECT_EQ(script->messages()[0], c.box) << c.call;
    // A failed load leaves the side unread; a record the driver refused sent nothing.
    EXPECT_EQ(State().LeftRead, std::string(c.call) != "LoadConfig") << c.call;
  }
  // Restored because the LoadConfig case leaves the side unread.
  State().LeftRead = true;

  // A record the driver corrected is loaded all the same, and the status says so.
  Answers() = {{"Set_paramsClassic", 90}};
  // Code 90 is a correction, not a refusal. LoadParams must still appear in the log, the status
  // carries " - 90 " and the error text, and no box opens.
  Calls().clear();
  script->clear();
  press("load");
  EXPECT_EQ(screen_->status(1), "Programs, Config  LOADED into Hearing Aid - 90 " + words(90));
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), "LoadParams"), Calls().end());
  EXPECT_TRUE(script->messages().isEmpty());

  // Another aid answers the re-detect: the load sequence's box, then a write failure.
  Answers().clear();
  // Answers is empty, so every fake returns 0 and Detect reports manufacturer 9. The 96 in the box
  // is not one of the fake's answers. Two boxes open in order: the manufacturer-changed notice,
  // then the write error.
  g_detectManf = 9;
  script->clear();
  press("load");
  ASSERT_EQ(script->messages().size(), 2);
  EXPECT_EQ(script->messages()[0], QString::fromLatin1(faderon::kMsgManfChanged));
  EXPECT_EQ(script->messages()[1], "Write Error #96\r " + words(96));
  EXPECT_EQ(screen_->status(1), QStringLiteral("Critical Error #96 - Data Not Written"));
  EXPECT_FALSE(State().LeftRead) << "the refused load leaves the side unread";
  // Put back so the lock check below re-detects the same aid.
  g_detectManf = 0;

  // A lock failure on the configuration says "Program Not Saved", prefixes the box with "Lock
  // Error", and clears LeftRead.
  Answers() = {{"LockConfig", 8}};
  State().LeftRead = true;
  script->clear();
  press("lock");
  EXPECT_EQ(screen_->status(1), QStringLiteral("Communication Error - Program Not Saved"));
  ASSERT_EQ(script->messages().size(), 1);
  EXPECT_EQ(script->messages()[0], "Lock Error #8\r " + words(8));
  EXPECT_FALSE(State().LeftRead) << "as after a failed load";
}

}  // namespace

namespace {

// High/Low view: a configuration the driver corrected (91) still lets the parameters go and
// the driver's copy is taken; a refused one (3) sends nothing and the edit is kept.
TEST_F(Veltra6FailuresTest, HighLowEditSurvivesAConfigurationCorrection) {
  // The view is chosen before open, so the screen is laid out and filled for High/Low from the
  // start.
  State().useHighLowParadigm = true;
  fk::ScopedScript script;
  open();
  // Counts every occurrence of a call in the log, not just the first.
  const auto count = [](const char* call) { return std::count(Calls().begin(), Calls().end(), std::string(call)); };
  // Code 91 is a correction: moving the slider still sends the High/Low parameters. The record
  // then holds 77, the mark from the read-back fetch, instead of the slider's 9.
  Answers() = {{"Set_config", 91}};
  Calls().clear();
  screen_->SldrMainGain[0]->setValue(9);
  EXPECT_GE(count("Set_paramsHighLowGain"), 1);
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[0], 77);  // the driver's copy, as read back

  // Code 3 refuses the configuration, so neither the parameter send nor the read-back happens.
  // Both record copies keep the slider's value 12.
  Answers() = {{"Set_config", 3}};
  Calls().clear();
  screen_->SldrMainGain[0]->setValue(12);
  EXPECT_EQ(count("Set_paramsHighLowGain"), 0);
  EXPECT_EQ(count("Get_paramsHighLowGain"), 0);
  EXPECT_EQ(Records().Veltra6Params[0].matrix_gain[0], 12);
  EXPECT_EQ(Records().Veltra6HighLowParams[0].matrix_gain[0], 12);
}

}  // namespace
