// The Veltra4 record checks, read back through the error list, and the test settings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "v4.h"

using namespace v4;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Empties the list through get_next into name/text pairs, in the order they were pushed, so a test
// can compare the whole list at once.
Entries drain(dcommon::ParamErrorList& errors) {
  Entries out;
  char name[32], text[128];
  while (errors.have_any()) {
    errors.get_next(name, text);
    out.emplace_back(name, text);
  }
  return out;
}

// Both records start from this configuration in each case: one program and volume-control mode 1
// with 4 digital steps. The "nothing wrong" case shows it passes with 0 and no entries.
Veltra4_Config sound_config() {
  Veltra4_Config c{};
  c.number_of_programs = 1;
  c.VC_Mode = 1;
  c.VC_DigitalNumSteps = 4;
  return c;
}

// Each case edits the record and its stored copy. It then gives the code validate_config_v4 must
// answer, the exact entries in order, and the fields as corrected.
TEST(V4ConfigCheck, Table) {
  struct Case {
    const char* what;
    void (*change)(Veltra4_Config& c, Veltra4_Config& stored);
    int16_t result;
    Entries entries;
    void (*expect)(const Veltra4_Config& c);
  };
  // Read the clash cases as traces. With stored MAP_HC 2, HC takes 2 and LC its stored 0, so they
  // stop clashing. With stored HC 0, HC drops to 0 and no longer clashes with TK, giving two
  // entries, while stored HC 1 keeps HC on trimmer 1 and gives three. The later Mic_Cal finding
  // turns the answer from 103 to 91, since the answer is the code of the last finding.
  const Case cases[] = {
      {"nothing wrong", [](Veltra4_Config&, Veltra4_Config&) {}, 0, {}, [](const Veltra4_Config&) {}},
      {"HC and LC on one trimmer",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.MAP_HC = c.MAP_LC = 1; s.MAP_HC = 2; },
       103, {{"MAP_HC", "mapped to same trimmer as MAP_LC"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.MAP_HC, 2); EXPECT_EQ(c.MAP_LC, 0); }},
      {"HC, MPO, TK on one trimmer, stored HC 0",
       [](Veltra4_Config& c, Veltra4_Config&) { c.MAP_HC = c.MAP_MPO = c.MAP_TK = 1; },
       103, {{"MAP_HC", "mapped to same trimmer as MAP_MPO"}, {"MAP_MPO", "mapped to same trimmer as MAP_TK"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.MAP_HC + c.MAP_MPO + c.MAP_TK, 0); }},
      {"HC, MPO, TK on one trimmer, stored HC 1",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.MAP_HC = c.MAP_MPO = c.MAP_TK = 1; s.MAP_HC = 1; },
       103,
       {{"MAP_HC", "mapped to same trimmer as MAP_MPO"}, {"MAP_HC", "mapped to same trimmer as MAP_TK"},
        {"MAP_MPO", "mapped to same trimmer as MAP_TK"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.MAP_HC, 1); EXPECT_EQ(c.MAP_MPO, 0); EXPECT_EQ(c.MAP_TK, 0); }},
      {"two trimmer words 0 never clash",
       [](Veltra4_Config& c, Veltra4_Config&) { c.MAP_LC = 2; }, 0, {}, [](const Veltra4_Config&) {}},
      {"Mic_Cal 32 after a clash makes it 91",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.MAP_LC = c.MAP_TK = 2; c.Mic_Cal = 32; s.Mic_Cal = 12; },
       91, {{"MAP_LC", "mapped to same trimmer as MAP_TK"}, {"Mic_Cal", "set too high"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.Mic_Cal, 12); }},
      {"Program_StartUp takes the stored one naming a program",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.Program_StartUp = 3; s.Program_StartUp = 1; },
       91, {{"Program_StartUp", "set too high"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.Program_StartUp, 1); }},
      {"Program_StartUp: a stored one beyond the programs gives 0",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.Program_StartUp = 3; s.Program_StartUp = 2; },
       91, {{"Program_StartUp", "set too high"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.Program_StartUp, 0); }},
      {"VC_Startup above the digital steps",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.VC_Startup = 26; s.VC_Startup = 9; },
       91, {{"VC_Startup", "set too high"}},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.VC_Startup, 9); }},
      {"VC_Startup 26 passes without digital steps",
       [](Veltra4_Config& c, Veltra4_Config&) { c.VC_Mode = 0; c.VC_Startup = 26; }, 0, {},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.VC_Startup, 26); }},
      {"a stored value out of range is clamped",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.VC_Pos = 40; s.VC_Pos = 99; },
       91, {{"VC_Pos", "set too high"}}, [](const Veltra4_Config& c) { EXPECT_EQ(c.VC_Pos, 25); }},
      {"negative value",
       [](Veltra4_Config& c, Veltra4_Config& s) { c.Dir_Spacing = -1; s.Dir_Spacing = 5; },
       91, {{"Dir_Spacing", "set too low"}}, [](const Veltra4_Config& c) { EXPECT_EQ(c.Dir_Spacing, 5); }},
      {"test and Active_PGM are not checked",
       [](Veltra4_Config& c, Veltra4_Config&) { c.test = -5; c.Active_PGM = 9; }, 0, {},
       [](const Veltra4_Config& c) { EXPECT_EQ(c.test, -5); EXPECT_EQ(c.Active_PGM, 9); }},
  };
  // Every case starts from fresh copies of sound_config for both records, so no correction leaks
  // into the next case.
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    Veltra4_Config c = sound_config(), stored = sound_config();
    x.change(c, stored);
    dcommon::ParamErrorList errors;
    // This leftover entry must be cleared by empty_first true; none of the expected lists contain
    // it.
    errors.push("old", "entry");
    EXPECT_EQ(validate_config_v4(c, stored, errors, true), x.result);
    EXPECT_EQ(drain(errors), x.entries);
    x.expect(c);
  }
}

// Each program's out-of-range field must take that program's own stored value.
TEST(V4ParamsCheck, EachProgramTakesItsStoredValue) {
  Veltra4_Params p{}, stored{};
  // Threshold 7 is too high in every program. The stored value k differs per program, so the test
  // can see which one was taken.
  for (int k = 0; k < 5; ++k) {
    p.threshold[k] = 7;
    stored.threshold[k] = static_cast<int16_t>(k);
  }
  // 48 is reported and replaced by stored 30, while 47 in program 3 passes unchanged; the limit of
  // matrix_gain lies between them.
  p.matrix_gain[2] = 48;
  stored.matrix_gain[2] = 30;
  p.matrix_gain[3] = 47;
  // A negative preamp gain is reported as too low and takes stored 6.
  p.preamp_gain1[4] = -1;
  stored.preamp_gain1[4] = 6;
  dcommon::ParamErrorList errors;
  errors.push("kept", "entry");
  // With empty_first false the earlier "kept" entry stays at the head, and the answer is the
  // parameter code (90).
  EXPECT_EQ(validate_params_v4(p, stored, errors, false), zkProgramParameterOutOfRange);
  // Entries run program by program, 0 to 4. Within a program, the matrix_gain or preamp_gain1
  // finding comes before threshold.
  const Entries want = {{"kept", "entry"},           {"threshold", "set too high"},
                        {"threshold", "set too high"}, {"matrix_gain", "set too high"},
                        {"threshold", "set too high"}, {"threshold", "set too high"},
                        {"preamp_gain1", "set too low"}, {"threshold", "set too high"}};
  EXPECT_EQ(drain(errors), want);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(p.threshold[k], k);
  EXPECT_EQ(p.matrix_gain[2], 30);
  EXPECT_EQ(p.matrix_gain[3], 47);
  EXPECT_EQ(p.preamp_gain1[4], 6);
  // A zeroed record passes, and empty_first true leaves the list empty.
  Veltra4_Params sound{};
  EXPECT_EQ(validate_params_v4(sound, stored, errors, true), 0);
  EXPECT_FALSE(errors.have_any());
}

// set_to_test must give every program the same linear values and clear the configuration fields
// shown, while keeping the trimmer and volume-control positions.
TEST(V4TestSettings, LinearProgramsAndPositionsKept) {
  Veltra4_Params p{};
  Veltra4_Config c{};
  p.C2_ratio[3] = 5;
  p.Noise_Reduction[4] = 2;
  c.number_of_programs = 3;
  c.test = 0x1234;
  c.MAP_TK = 1;
  c.VC_Pos = 17;
  c.T1_POS = 3;
  c.T2_POS = 4;
  // Program 2 is passed as the active program and must end up in Active_PGM.
  set_to_test(p, c, 2);
  // C2_ratio[3] and Noise_Reduction[4] were set beforehand, so the zeros here show that each
  // program is overwritten.
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(p.BEQ1_gain[k], 15);
    EXPECT_EQ(p.BEQ12_gain[k], 15);
    EXPECT_EQ(p.matrix_gain[k], 12);
    EXPECT_EQ(p.preamp_gain0[k], 4);
    EXPECT_EQ(p.preamp_gain1[k], 4);
    EXPECT_EQ(p.C2_ratio[k], 0);
    EXPECT_EQ(p.Noise_Reduction[k], 0);
  }
  EXPECT_EQ(c.number_of_programs, 0);
  EXPECT_EQ(c.Power_On_Level, 3);
  EXPECT_EQ(c.test, 0);
  EXPECT_EQ(c.MAP_TK, 0);
  EXPECT_EQ(c.Active_PGM, 2);
  EXPECT_EQ(c.Time_Constants, 7);
  EXPECT_EQ(c.VC_DigitalStepSize, 3);
  EXPECT_EQ(c.VC_Pos, 17);
  EXPECT_EQ(c.T1_POS, 3);
  EXPECT_EQ(c.T2_POS, 4);
  // The test settings pass the checks.
  dcommon::ParamErrorList errors;
  // The copies are checked against the settings themselves as stored, so a 0 means no field of the
  // test settings is out of range.
  Veltra4_Params pc = p;
  Veltra4_Config cc = c;
  EXPECT_EQ(validate_params_v4(pc, p, errors, true), 0);
  EXPECT_EQ(validate_config_v4(cc, c, errors, true), 0);
}

}  // namespace
