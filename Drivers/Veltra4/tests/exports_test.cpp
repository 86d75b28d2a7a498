// The exports of the Veltra4 driver library: life cycle, interface choice, the shared bodies,
// identification with its ceiling rule, and a session against the virtual aid over HI-PRO.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "Veltra4.h"
#include "aids/veltra4_aid.h"
#include "vbus/vbus.h"

using namespace veltra4;

namespace {

// Runs first: the library state is fresh.
TEST(V4Lifecycle, NoInterfaceBeforeTheTypeIsChosen) {
  int16_t type = 0;
  // Before any Set_interface_type the getter succeeds and reports -1, InitializeDriver has no
  // programmer to open, and Read is refused as not initialised; only the null out-pointer is an
  // argument error here.
  ASSERT_EQ(Get_interface_type(&type), 0);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(InitializeDriver(), zkNoProgrammer);
  EXPECT_EQ(Read(passAll), zkNotInitialized);
  EXPECT_EQ(Get_interface_type(nullptr), zkBadArgument);
}

TEST(V4Lifecycle, InterfaceTypeIsCheckedBeforeAnythingCloses) {
  ASSERT_EQ(Set_interface_type(typeSimulation), 0);
  ASSERT_EQ(InitializeDriver(), 0);
  // Each of 1, 4, 6 and -1 is refused with zkBadArgument before the open interface is touched,
  // which the Read two steps on proves by still succeeding.
  for (int16_t bad : {1, 4, 6, -1}) EXPECT_EQ(Set_interface_type(bad), zkBadArgument) << bad;
  int16_t type = 0;
  ASSERT_EQ(Get_interface_type(&type), 0);
  EXPECT_EQ(type, typeSimulation);
  EXPECT_EQ(Read(passAll), 0) << "the side stays initialised";
  // A valid new type closes the simulated interface, so any further call needs InitializeDriver
  // again.
  ASSERT_EQ(Set_interface_type(typeHipro), 0);
  EXPECT_EQ(Read(passAll), zkNotInitialized) << "a new type closes the old interface";
}

class V4Simulation : public ::testing::Test {
 protected:
  // Each simulation test starts from a fresh InitializeDriver on side 0; the response test relies
  // on InitializeDriver putting each side's defaults back.
  void SetUp() override {
    ASSERT_EQ(Set_interface_type(typeSimulation), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
};

TEST_F(V4Simulation, DefaultsAndRecords) {
  Veltra4_Params p{};
  Veltra4_Config c{};
  // Only record version 1 is accepted; version 2 answers zkInvalidVersion.
  EXPECT_EQ(Get_params(2, &p), zkInvalidVersion);
  ASSERT_EQ(Get_params(1, &p), 0);
  EXPECT_EQ(p.matrix_gain[4], 15);
  EXPECT_EQ(p.BEQ12_gain[0], 12);
  EXPECT_EQ(p.threshold[2], 6);
  EXPECT_EQ(p.input_mux[1], 1);
  ASSERT_EQ(Get_config(1, &c), 0);
  EXPECT_EQ(c.number_of_programs, 0);

  // Calibration words are taken only with the write-guard value in test; test is stored as 0
  // and Active_PGM is the side's program.
  const Veltra4_Config stored = c;
  // Two rounds: 5 is not the write-guard value, so Mic_Cal, Cal_Input and Dir_Spacing keep their
  // stored values, while the guard value lets 20, 1 and 5 through; number_of_programs is taken in
  // both rounds.
  for (const int16_t guard : {int16_t{5}, static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD)}) {
    const bool open = guard == static_cast<int16_t>(DRIVER_CAL_WRITE_GUARD);
    c.Cal_Input = 1;
    c.Dir_Spacing = 5;
    c.Mic_Cal = 20;
    c.number_of_programs = 2;
    c.test = guard;
    c.Active_PGM = 3;
    ASSERT_EQ(Set_config(1, &c), 0);
    // Set_config also rewrites the caller's record: the 3 put in Active_PGM comes back as 0, the
    // program side 0 has after initialisation.
    EXPECT_EQ(c.Active_PGM, 0);
    Veltra4_Config back{};
    ASSERT_EQ(Get_config(1, &back), 0);
    EXPECT_EQ(back.number_of_programs, 2);
    EXPECT_EQ(back.Mic_Cal, open ? 20 : stored.Mic_Cal) << guard;
    EXPECT_EQ(back.Cal_Input, open ? 1 : stored.Cal_Input) << guard;
    EXPECT_EQ(back.Dir_Spacing, open ? 5 : stored.Dir_Spacing) << guard;
    EXPECT_EQ(back.test, 0);
  }

  // An out-of-range field is replaced by the stored one and named.
  p.input_mux[2] = 9;
  EXPECT_EQ(Set_params(1, &p), zkProgramParameterOutOfRange);
  EXPECT_EQ(p.input_mux[2], 1);
  // The correction leaves one queued error; GetNextParamError hands out its field name and removes
  // it, so the count drops from 1 to 0, and a null name buffer is refused.
  EXPECT_EQ(haveAnyParamErrors(), 1);
  char name[32], text[128];
  ASSERT_EQ(GetNextParamError(name, text), 0);
  EXPECT_STREQ(name, "input_mux");
  EXPECT_EQ(haveAnyParamErrors(), 0);
  EXPECT_EQ(GetNextParamError(nullptr, text), zkBadArgument);

  // After SetToTest(0, 0) program 0's input_mux reads 0.
  EXPECT_EQ(SetToTest(0, 0), 0);
  ASSERT_EQ(Get_params(1, &p), 0);
  EXPECT_EQ(p.input_mux[0], 0);
}

TEST_F(V4Simulation, ProgramsAndIdentification) {
  Veltra4_Config c{};
  ASSERT_EQ(Get_config(1, &c), 0);
  c.number_of_programs = 1;
  c.ATC = 1;
  ASSERT_EQ(Set_config(1, &c), 0);
  int16_t program = -1;
  // With number_of_programs 1 and ATC set, program 4 is accepted while 2 and 5 are refused and
  // leave 4 active; the sections test works the same rule through case by case.
  EXPECT_EQ(Set_active_program(4), 0);
  ASSERT_EQ(Get_active_program(&program), 0);
  EXPECT_EQ(program, 4);
  EXPECT_EQ(Set_active_program(2), zkBadArgument) << "a refused program is reported in simulation too";
  EXPECT_EQ(SetProgram(5), zkBadArgument);
  ASSERT_EQ(Get_active_program(&program), 0);
  EXPECT_EQ(program, 4);

  Generic_Detect_data d{};
  d.ModelID = 77;
  EXPECT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.ModelID, 77) << "simulation leaves the caller's record";
  EXPECT_EQ(Connected(), 0);
  // 21 is the Platform_ID the virtual aid reports in the HI-PRO tests; 20 is refused.
  EXPECT_EQ(Set_platform_id(21), 0);
  EXPECT_EQ(Set_platform_id(20), zkBadArgument);
  // Only sides 0 and 1 are used; 2 is refused.
  EXPECT_EQ(Set_RL_channel(2), zkBadArgument);
}

TEST_F(V4Simulation, SharedBodies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Zero, negative, NaN and infinite saturation levels are refused; a finite positive 500000 is
  // accepted.
  for (float bad : {0.0f, -1.0f, nan, inf}) EXPECT_EQ(SetRec_Saturation(bad), zkBadArgument) << bad;
  EXPECT_EQ(SetRec_Saturation(500000.0f), 0);
  // 48 is one past the top matrix gain 47 the image tests cover, so it is refused; 12 is kept and
  // read back.
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(48), zkBadArgument);
  EXPECT_EQ(Set_Autofit_Matrix_gain_ceiling(12), 0);
  int16_t ceiling = 0;
  ASSERT_EQ(Get_Autofit_Matrix_gain_ceiling(&ceiling), 0);
  EXPECT_EQ(ceiling, 12);
  // A null callback is accepted by each of the four callback setters, whereas a null extension
  // name and a null response are argument errors.
  EXPECT_EQ(SetSystemErrorCallback(nullptr), 0);
  EXPECT_EQ(SetBatteryStatusCallback(nullptr), 0);
  EXPECT_EQ(SetPowerOffCallback(nullptr), 0);
  EXPECT_EQ(SetChannelErrorCallback(nullptr), 0);
  EXPECT_EQ(Set_extension(nullptr), zkBadArgument);
  EXPECT_EQ(Set_extension("libfaderon_test_extension.so"), 0);
  EXPECT_EQ(Get_last_interface_error(), 0);
  Veltra4_Response r{};
  EXPECT_EQ(Set_mic_response(nullptr), zkBadArgument);
  EXPECT_EQ(Set_rec_response(&r), 0);
}

// The model answers for the current side with that side's saturation level and ceiling;
// InitializeDriver puts the defaults back.
TEST_F(V4Simulation, ResponseAndAutoFitOfTheCurrentSide) {
  // Null output and target pointers are refused with zkBadArgument.
  EXPECT_EQ(Get_FR_array(60, nullptr), zkBadArgument);
  EXPECT_EQ(AutoFit(1, 1, nullptr), zkBadArgument);
  Veltra4_Response left{}, right{}, again{};
  ASSERT_EQ(Get_FR_array(140, &left), 0);
  ASSERT_EQ(Set_RL_channel(1), 0);
  // The right side gets half of 883883 as its saturation; each of the 65 points at level 140 then
  // lies 6.0206 dB, 20·log10(2), below the left side's, as a halved saturation does in the model
  // test.
  ASSERT_EQ(SetRec_Saturation(883883.0f / 2), 0);
  ASSERT_EQ(Get_FR_array(140, &right), 0);
  for (int i = 0; i < 65; ++i) EXPECT_NEAR(right.element[i], left.element[i] - 6.0206f, 2e-3) << i;
  // Back on side 0 the response is byte-identical to the first one, so the right side's saturation
  // stays with the right side.
  ASSERT_EQ(Set_RL_channel(0), 0);
  ASSERT_EQ(Get_FR_array(140, &again), 0);
  EXPECT_EQ(std::memcmp(&again, &left, sizeof left), 0);

  // All 11 bands ask for 25 dB at 50 and 10 dB at 80, a difference of -15, so R = 30 / (30 - 15) =
  // 2 and C2_ratio gets index 4; matrix gain ends at the ceiling 40 and program 1 keeps its
  // default 15.
  Veltra4_Target t{};
  for (int e = 0; e < 11; ++e) t.sng50[e] = 25, t.sng80[e] = 10;
  t.MPO = 110;
  ASSERT_EQ(Set_Autofit_Matrix_gain_ceiling(40), 0);
  ASSERT_EQ(AutoFit(0, 0, &t), 0);
  Veltra4_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  EXPECT_EQ(p.matrix_gain[0], 40);
  EXPECT_EQ(p.C2_ratio[0], 4) << "2:1 growth";
  EXPECT_EQ(p.matrix_gain[1], 15);
  ASSERT_EQ(Get_FR_array(140, &again), 0);
  EXPECT_NE(std::memcmp(&again, &left, sizeof left), 0);

  // InitializeDriver restores the right side's saturation, so its response equals the untouched
  // left default again.
  ASSERT_EQ(InitializeDriver(), 0);
  ASSERT_EQ(Set_RL_channel(1), 0);
  ASSERT_EQ(Get_FR_array(140, &right), 0);
  EXPECT_EQ(std::memcmp(&right, &left, sizeof left), 0);
}

class V4Hipro : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trace file is removed first so the last check shows this session did not create it; the
    // bus is configured with every box before the virtual aid is attached at 0.
    std::filesystem::remove("lVeltra4_dll.log");
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    aid = aids::attach_veltra4(0);
    ASSERT_NE(aid, nullptr);
    ASSERT_EQ(Set_interface_type(typeHipro), 0);
    ASSERT_EQ(InitializeDriver(), 0);
    ASSERT_EQ(Set_RL_channel(0), 0);
  }
  void TearDown() override {
    // Close runs even when the test already closed, and the bus is reset so the next fixture
    // configures it afresh.
    Close();
    vbus_configure("");
  }
  aids::Veltra4Aid* aid = nullptr;
};

TEST_F(V4Hipro, SessionLeavesNoTraceFile) {
  // Set to 20 so that the reset to 0 by Detect is visible.
  ASSERT_EQ(Set_Autofit_Matrix_gain_ceiling(20), 0);
  Generic_Detect_data d{};
  ASSERT_EQ(Detect(&d), 0);
  EXPECT_EQ(d.Platform_ID, 21);
  int16_t ceiling = -1;
  ASSERT_EQ(Get_Autofit_Matrix_gain_ceiling(&ceiling), 0);
  EXPECT_EQ(ceiling, 0) << "an own identification resets the ceiling";
  EXPECT_EQ(Connected(), 0);

  // Before any Read an area load answers zkNotRead; after the read the aid's code 49 gates
  // Get_MDA, whose record shows PassCode 0 rather than the code.
  EXPECT_EQ(Load(passMDA), zkNotRead);
  aid->set_pass_code(49);
  ASSERT_EQ(Read(passAll), 0);
  Veltra4_MDA m{};
  EXPECT_EQ(Get_MDA(0, 1, &m), zkWrongPasscode);
  ASSERT_EQ(Get_MDA(49, 1, &m), 0);
  EXPECT_EQ(m.PassCode, 0);
  // 65536 no longer fits the 16-bit word 98 that holds the pass code in the area image, so it is
  // refused.
  EXPECT_EQ(Set_PassCode(49, 65536), zkBadArgument);
  ASSERT_EQ(Set_PassCode(49, 50), 0);
  // The record must carry the new code 50; the sections test shows the old one refused.
  m.PassCode = 50;
  ASSERT_EQ(Set_MDA(1, &m), 0);

  Veltra4_Params p{};
  ASSERT_EQ(Get_params(1, &p), 0);
  // Toggling between 3 and 4 makes a change whatever was read; as in the image test, a change to
  // program 2's BEQ1_gain marks page 3 plus the checksum page 9, and no area page is loaded.
  p.BEQ1_gain[2] = static_cast<int16_t>(p.BEQ1_gain[2] == 3 ? 4 : 3);
  ASSERT_EQ(Set_params(1, &p), 0);
  aid->clear_log();
  ASSERT_EQ(Load(loadProgramConfigUpdates), 0);
  EXPECT_EQ(aid->loaded_pages(), (std::vector<int>{3, 9}));
  EXPECT_EQ(aid->mda_pages_loaded(), 0);
  // Load puts the area into the aid's RAM; stored word 98 shows the new code 50 after Lock, as the
  // sections test follows step by step.
  ASSERT_EQ(Load(passMDA), 0);
  ASSERT_EQ(Lock(passAll), 0);
  EXPECT_EQ(aid->mda_stored(98), 50);

  EXPECT_EQ(TestTone(20), 0);
  EXPECT_EQ(Mute(), 0);
  EXPECT_EQ(Audio_on(0), 0);
  // After Close an area load answers zkNotInitialized, and the session has left no trace file.
  EXPECT_EQ(Close(), 0);
  EXPECT_EQ(Load(passMDA), zkNotInitialized);
  EXPECT_FALSE(std::filesystem::exists("lVeltra4_dll.log"));
}

}  // namespace
