// Copy Programs on the Ferrin screen over HI-PRO with a Ferrin and a Tamsel aid (circuit type
// 70, whose input list has no adaptive inputs 7-9): a copy leaves the side copied into within
// that side's own limits, whatever its list stood on and whichever program is shown. The list
// shows what the records hold, the Load gives the aid only what its list can show, and a file
// saved from the side opens on it again.
#include "screenkit/testing/screen_fixture.h"
#include <gtest/gtest.h>

#include "aids/identity_aid.h"
#include "copy_tool/frm_copy.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/ferrin_texts.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "ferrin_screen/testing/fixture.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/texts.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"

#include <QDir>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

using namespace ferrinscreen;
using faderon::Records;
using faderon::State;
namespace text = screenkit::text;

namespace {

using Inputs = std::array<int16_t, 4>;  // input_mux of programs 1 to 4

constexpr int16_t kTamsel = 70;
constexpr int16_t kFerrinCircuit = 10;

// A way the fitter copies: the pair's circuit types and plus variants (left, right), the
// copy's direction, the side shown when the dialog opens, the input that the target's list
// stood on (program 1, shown), and whether program 2 then goes over program 1 on the target.
struct CopyWay {
  const char* name;
  std::array<int16_t, 2> circuit;
  std::array<bool, 2> plus;
  int source;
  int target;
  bool targetShown;
  int16_t stood;
  bool programAfter;
};

void PrintTo(const CopyWay& w, std::ostream* os) { *os << w.name; }

const CopyWay kWays[] = {
    {"LeftToRightTamselShownOnMic2", {kFerrinCircuit, kTamsel}, {false, false}, 0, 1, true, 3, false},
    {"LeftToRightTamselShownOnMic1", {kFerrinCircuit, kTamsel}, {false, false}, 0, 1, true, 0, false},
    {"LeftToRightFerrinShown", {kFerrinCircuit, kTamsel}, {false, false}, 0, 1, false, 0, false},
    {"RightToLeftTamselShownOnMic2", {kTamsel, kFerrinCircuit}, {false, false}, 1, 0, true, 3, false},
    {"RightToLeftFerrinShown", {kTamsel, kFerrinCircuit}, {false, false}, 1, 0, false, 0, false},
    {"LeftToRightThenProgram2Over1OnMic1", {kFerrinCircuit, kTamsel}, {false, false}, 0, 1, true, 0, true},
    {"LeftToRightOntoTamselPlus", {kFerrinCircuit, kTamsel}, {false, true}, 0, 1, true, 3, false},
    {"RightTamselToLeftFerrin", {kFerrinCircuit, kTamsel}, {false, false}, 1, 0, true, 3, false},
};

const char* const kSideKey[2] = {"left", "right"};

class PairCopy : public ::testing::TestWithParam<CopyWay> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::prepareScreen("Faderon Software v1.0.0"));
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    faderon::tools::RegisterCopyTool();
  }
  void TearDown() override {
    ferrin_testing::closeScreen(screen_);
    screenkit::setToolDialog(screenkit::ToolDialog::Copy, nullptr);
  }

  // A Ferrin-family aid on each side as the way's pair, both detected and read.
  void openPair(const CopyWay& w) {
    const uint16_t majors[2] = {static_cast<uint16_t>(w.plus[0] ? 5 : 2), static_cast<uint16_t>(w.plus[1] ? 5 : 2)};
    ASSERT_NO_FATAL_FAILURE(ferrin_testing::attachHiproPair(majors));
    State().PlatformCode = State().ScreenPlatformCode = {6, 6};
    State().CircuitType = w.circuit;
    State().PlusVariant = w.plus;
    State().LeftPresent = State().RightPresent = true;
    faderon::Launch_ZRV_GUI();
    screen_ = FerrinScreen();
    ASSERT_TRUE(screen_->isLoaded());
    press("right");
    ASSERT_TRUE(State().LeftRead && State().RightRead) << screen_->status(1).toStdString();
  }

  void press(const char* key) { ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, QString::fromLatin1(key))) << key; }
  void showProgram(int p) { press(("prog" + std::to_string(p + 1)).c_str()); }

  // The side shown with four programs, each given its input through the list, and loaded.
  void fitInputs(int side, const Inputs& inputs) {
    press(kSideKey[side]);
    Records().FerrinConfig[side].number_of_programs = 3;
    Records().FerrinConfig[side].ATC = 0;
    Records().FerrinConfig[side].Switch_Mode = 0;
    screen_->display_values();
    for (int p = 0; p < 4; ++p) {
      showProgram(p);
      const int16_t index = TamselSide(side) ? tamselCodeToIndex(inputs[p]) : inputs[p];
      screen_->cbInput->setListIndex(index);
      ASSERT_EQ(Records().FerrinParams[side].input_mux[p], inputs[p]);
    }
    press("load");
    ASSERT_EQ(screen_->status(1), text::kLoaded);
  }

  static Inputs recorded(int side) {
    const int16_t* in = Records().FerrinParams[side].input_mux;
    return {in[0], in[1], in[2], in[3]};
  }

  // What the side's aid holds, read back through the driver.
  static Inputs aidInputs(int side) {
    ferrin::Ferrin_Params p{};
    EXPECT_EQ(Driver().Set_RL_channel(static_cast<int16_t>(side)), 0);
    EXPECT_EQ(Driver().Read(-1), 0);
    EXPECT_EQ(Driver().Get_params(1, &p), 0);
    EXPECT_EQ(Driver().Set_RL_channel(State().ActiveEar), 0);
    return {p.input_mux[0], p.input_mux[1], p.input_mux[2], p.input_mux[3]};
  }

  // The input code the shown side's list stands on.
  int16_t listed() const {
    const auto index = static_cast<int16_t>(screen_->cbInput->listIndex());
    return TamselSide(State().ActiveEar) ? tamselIndexToCode(index) : index;
  }

  QString program_;
  Main_ZRV_GUI* screen_ = nullptr;
};

// The "Settings Corrected" boxes shown.
QStringList correctedBoxes(const fk::ScriptedResponder& script) {
  QStringList out;
  for (const auto& r : script.records())
    if (r.message.title == QLatin1String("Settings Corrected")) out << r.message.text;
  return out;
}

TEST_P(PairCopy, TheSideCopiedIntoHoldsShowsAndGetsOnlyWhatItsListShows) {
  const CopyWay& w = GetParam();
  fk::ScopedScript script;
  openPair(w);
  if (HasFatalFailure()) return;
  const bool ontoTamsel = TamselSide(w.target) && !TamselSide(w.source);
  // A Ferrin side's programs hold adaptive inputs, a Tamsel side's what its list shows.
  const Inputs source = TamselSide(w.source) ? Inputs{0, 10, 13, 3} : Inputs{7, 8, 9, 3};
  fitInputs(w.source, source);
  if (HasFatalFailure()) return;
  fitInputs(w.target, {w.stood, 10, 1, 4});
  if (HasFatalFailure()) return;
  press(kSideKey[w.targetShown ? w.target : w.source]);
  showProgram(0);

  script->clear();
  bool ran = false;
  fk::driveNextModal([&](fk::Form& f) {
    auto& d = dynamic_cast<faderon::tools::frmCopy&>(f);
    ran = true;
    (w.source == 0 ? d.cmdCopyLeftToRight : d.cmdCopyRightToLeft)->onClick();
    if (w.programAfter) {
      (w.target == 0 ? d.optLFromPgm : d.optRFromPgm)[1]->onClick();
      (w.target == 0 ? d.optLToPgm : d.optRToPgm)[0]->onClick();
      (w.target == 0 ? d.cmdCopyLeft : d.cmdCopyRight)->onClick();
    }
    d.cmdCancel->onClick();
  });
  auto* copy = fk::find<fk::CommandButton>(screen_, QStringLiteral("cmdCopy"));
  ASSERT_NE(copy, nullptr);
  copy->onClick();
  ASSERT_TRUE(ran) << "no Copy Programs dialog";

  // The Tamsel side takes an adaptive input as its read does: MIC1, each one named.
  Inputs want = source;
  QStringList boxes;
  if (ontoTamsel) {
    want = {0, 0, 0, 3};
    boxes << QStringLiteral("The %1 side cannot show some of the settings copied; they were corrected:\r"
                            "\"input_mux\" = 7 in program 1, where 0 to 6 and 10 to 13 are allowed: read as 0\r"
                            "\"input_mux\" = 8 in program 2, where 0 to 6 and 10 to 13 are allowed: read as 0\r"
                            "\"input_mux\" = 9 in program 3, where 0 to 6 and 10 to 13 are allowed: read as 0")
                 .arg(w.target == 0 ? "Left" : "Right");
  }
  EXPECT_EQ(correctedBoxes(*script), boxes);
  EXPECT_EQ(screen_->status(1), text::kNotLoaded);
  EXPECT_EQ(recorded(w.target), want) << "the records after the copy";

  // Every program's list shows what its record holds, and showing it changes nothing.
  press(kSideKey[w.target]);
  for (int p = 0; p < 4; ++p) {
    showProgram(p);
    EXPECT_EQ(listed(), Records().FerrinParams[w.target].input_mux[p]) << "program " << p + 1;
  }
  EXPECT_EQ(recorded(w.target), want) << "the records after each program was shown";

  script->clear();
  press("load");
  EXPECT_EQ(screen_->status(1), text::kLoaded);
  EXPECT_EQ(aidInputs(w.target), want) << "what the aid got";
  press("read");
  EXPECT_EQ(correctedBoxes(*script), QStringList{}) << "the read corrected what the Load gave";

  // A file saved from the side opens on it again, as saved.
  const faderon::RecordSets saved = Records();
  const QString path = program_ + "/copied.pgm";
  script->clear();
  script->answerFile(path);
  press("saveprogram");
  Records().FerrinParams[w.target].input_mux[1] = 2;
  script->answerFile(path);
  press("openprogram");
  EXPECT_EQ(script->messages(), QStringList{}) << "the file was refused";
  EXPECT_EQ(recorded(w.target), want);
  EXPECT_EQ(std::memcmp(&Records().FerrinParams[w.target], &saved.FerrinParams[w.target], sizeof saved.FerrinParams[0]), 0);
}

INSTANTIATE_TEST_SUITE_P(FerrinPair, PairCopy, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<CopyWay>& info) { return std::string(info.param.name); });

}  // namespace
