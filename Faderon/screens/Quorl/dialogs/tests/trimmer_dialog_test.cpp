// FrmTrimmerQuorl on the Quorl-family screen: the decode of each platform's mapping onto the
// screen's faders and trimmer pictures, the grid's click rules, and a mapping loaded into an
// aid over the HI-PRO stand-in.
#include "dialogs_fixture.h"

#include "formkit/geometry.h"
#include "quorl_dialogs/quorl_trimmers.h"

using namespace quorlscreen;
using faderon::Records;
using faderon::State;
using screenkit::FrmTrimmer;
using screenkit::kTrimmerColour;
using testsupport::HeldConfig;

namespace {

constexpr fk::VbColor kFace = fk::syscolor::ButtonFace;
enum Row { HC = 0, LC = 1, TK = 2, MPO = 3 };
constexpr Field kMaps[4] = {Field::HC_MAP, Field::LC_MAP, Field::TK_MAP, Field::MPO_MAP};

TEST(QuorlTrimmerPositions, HalvedWordsGoToTheEvenNeighbourAndStayOnThePictures) {
  const struct {
    int16_t word;
    bool halved;
    int16_t position;
  } cases[] = {{1, true, 0},  {3, true, 2},  {5, true, 2},   {7, true, 4},  {9, true, 4},
               {11, true, 6}, {14, true, 6}, {-3, true, 0},  {3, false, 3}, {7, false, 6},
               {-1, false, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(screenkit::trimmerPosition(c.word, c.halved), c.position) << c.word << (c.halved ? " halved" : "");
}

class QuorlTrimmerTest : public testsupport::QuorlDialogFixture {
 public:
  FrmTrimmer& dialog() { return *screen_->trimmerDialog(); }
  fk::Fader* fader(int row) const {
    fk::Fader* f[4] = {screen_->SldrHigh_Cut, screen_->SldrLow_Cut, screen_->hsldTK1, screen_->SldrMPO};
    return f[row];
  }
  // The trimmer whose colour the row's fader wears, disabled; 0 for the released fader.
  int wears(int row) const {
    fk::Fader* f = fader(row);
    for (int t = 1; t <= 3; ++t)
      if (fk::backColor(f) == kTrimmerColour[t] && !f->isEnabled()) return t;
    return fk::backColor(f) == kFace && f->isEnabled() ? 0 : -1;
  }
  // The "trimmer" key shows the dialog beside the screen.
  void activate() {
    press("trimmer");
    ASSERT_TRUE(dialog().isVisible());
    fk::activateAsUser(&dialog());
  }
};

TEST_F(QuorlTrimmerTest, TheDecodeSetsFadersAndPicturesFromEachPlatformsRecord) {
  struct Case {
    const char* name;
    int16_t code;
    std::array<int16_t, 4> maps;  // HC, LC, TK, MPO
    std::array<int16_t, 3> pos;
    std::array<int16_t, 3> dir;
    std::array<int, 4> value;  // per row, -1: the parameter's own value
    std::array<int, 4> wears;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"threshold forward", 5, {0, 0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {-1, -1, 6, -1}, {0, 0, 1, 0}, {106}},
      {"threshold reverse", 5, {0, 0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {-1, -1, 0, -1}, {0, 0, 1, 0}, {106}},
      {"high cut at 2 reverse", 9, {2, 0, 0, 0}, {0, 2, 0}, {0, 1, 0}, {4, -1, -1, -1}, {2, 0, 0, 0}, {200}},
      {"two on one trimmer", 7, {2, 0, 0, 2}, {0, 1, 0}, {0, 0, 0}, {1, -1, -1, 1}, {0, 0, 0, 2}, {200, 214}},
      {"QuorlDP8 halves, fourth trimmer", 8, {3, 4, 0, 0}, {0, 0, 5}, {0, 0, 2}, {2, -1, -1, -1}, {3, 0, 0, 0},
       {300}},
      {"no trimmer of the grid", 5, {7, -1, 4, 0}, {3, 3, 3}, {0, 0, 0}, {-1, -1, -1, -1}, {0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startSimulation(c.code);
    open();
    for (int r = 0; r < 4; ++r) field(kMaps[r]) = c.maps[r];
    const Field pos[3] = {Field::T1_POS, Field::T2_POS, Field::T3_POS};
    const Field dir[3] = {Field::T1_DIR, Field::T2_DIR, Field::T3_DIR};
    for (int t = 0; t < 3; ++t) {
      field(pos[t]) = c.pos[t];
      field(dir[t]) = c.dir[t];
    }
    // Values no case decodes: an unmapped fader keeps showing its parameter.
    const Param params[4] = {Param::High_Cut, Param::Low_Cut, Param::threshold, Param::MPO_level};
    for (int r = 0; r < 4; ++r) *param_word(platform_for(c.code), 0, params[r], 0) = r == HC ? 5 : 3;
    const HeldConfig before = held();
    const quorl::Quorl_Config quorlBefore = Records().QuorlConfig[0];
    screen_->display_values();
    // The decode reads the mapping and writes no configuration record.
    EXPECT_EQ(0, std::memcmp(before.bytes.data(), live().record, live().size));
    EXPECT_EQ(0, std::memcmp(&quorlBefore, &Records().QuorlConfig[0], sizeof quorlBefore));
    for (int r = 0; r < 4; ++r) {
      if (c.value[r] >= 0) EXPECT_EQ(fader(r)->value(), c.value[r]) << r;
      else EXPECT_EQ(fader(r)->value(), r == HC ? 5 : 3) << r;
      EXPECT_EQ(wears(r), c.wears[r]) << r;
    }
    for (int t = 1; t <= 3; ++t) {
      for (int p : screenkit::kTrimParams)
        EXPECT_EQ(dialog().marked(100 * t + p), std::count(c.marked.begin(), c.marked.end(), 100 * t + p) == 1)
            << 100 * t + p;
      const bool assigned = !dialog().unassignedMarked(t);
      EXPECT_EQ(screen_->trimmer[t]->isVisibleTo(screen_), assigned) << t;
      EXPECT_EQ(screen_->LblTrim[t]->isVisibleTo(screen_), assigned) << t;
    }
    // The mapped parameter took its trimmer's position (its fader's handler stored it).
    if (c.value[TK] >= 0) { EXPECT_EQ(*param_word(platform_for(c.code), 0, Param::threshold, 0), c.value[TK]); }
    if (std::string(c.name) == "QuorlDP8 halves, fourth trimmer") {
      EXPECT_EQ(screen_->trimmer[3]->property("Picture").toInt(), 7 * 3 - 2);
    }
    screen_->unload();
    TearDown();
    SetUp();
  }
}

TEST_F(QuorlTrimmerTest, GridClicksMoveOneParameterPerTrimmer) {
  startSimulation(5);
  open();
  field(Field::HC_MAP) = 1;
  field(Field::LC_MAP) = 2;
  field(Field::T1_POS) = 4;
  field(Field::T3_POS) = 5;
  screen_->display_values();
  FrmTrimmer& d = dialog();
  // Loaded hidden with the screen.
  EXPECT_TRUE(d.isLoaded());
  EXPECT_FALSE(d.isVisible());
  activate();

  // A row already marked ignores every other cell of it.
  d.PictTrimMap_Click(200);
  d.PictTrimMap_Click(100);
  EXPECT_EQ(field(Field::HC_MAP), 1);
  EXPECT_EQ(field(Field::T1_POS), 4);
  EXPECT_TRUE(d.marked(100));
  EXPECT_TRUE(d.marked(201));

  // Assigning to an occupied trimmer releases its parameter and zeroes its position.
  d.PictTrimMap_Click(114);
  EXPECT_EQ(field(Field::HC_MAP), 0);
  EXPECT_EQ(field(Field::MPO_MAP), 1);
  EXPECT_EQ(field(Field::T1_POS), 0);
  EXPECT_EQ(wears(HC), 0);
  EXPECT_EQ(wears(MPO), 1);
  EXPECT_FALSE(d.marked(100));

  // Unassigning trimmer 1 clears MPO only; "Not Assigned" of an empty trimmer zeroes its position.
  d.PictTrimNotActive_Click(1);
  EXPECT_EQ(field(Field::MPO_MAP), 0);
  EXPECT_EQ(field(Field::LC_MAP), 2);
  EXPECT_EQ(wears(MPO), 0);
  EXPECT_EQ(wears(LC), 2);
  d.PictTrimNotActive_Click(3);
  EXPECT_EQ(field(Field::T3_POS), 0);
  EXPECT_TRUE(d.unassignedMarked(3));

  // High Cut onto trimmer 2 (carrying Low Cut): blue and disabled; the directions reach the record at
  // "Close Window", which refreshes the screen whatever an earlier call left in LastResult.
  d.PictTrimMap_Click(200);
  EXPECT_EQ(field(Field::HC_MAP), 2);
  EXPECT_EQ(field(Field::LC_MAP), 0);
  EXPECT_EQ(wears(HC), 2);
  EXPECT_EQ(wears(LC), 0);
  EXPECT_TRUE(screen_->trimmer[2]->isVisibleTo(screen_));
  d.RadioTdir[2][1]->setValue(true);
  EXPECT_EQ(field(Field::T2_DIR), 0);
  fk::grabToPng(&d, screenshotDir() + "/FrmTrimmerQuorl.png");
  EXPECT_TRUE(fk::clippedControls(&d).isEmpty()) << fk::clippedControls(&d).join("|").toStdString();
  State().LastResult = 2;
  d.CmdCloseWindow->click();
  EXPECT_EQ(field(Field::T2_DIR), 1);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(screen_->SldrHigh_Cut->value(), 6);  // position 0, reversed: the refresh ran
  EXPECT_EQ(*param_word(platform_for(5), 0, Param::High_Cut, 0), 6);
  // Unloaded with the screen.
  const QPointer<FrmTrimmer> kept(&d);
  screen_->unload();
  EXPECT_TRUE(!kept || !kept->isLoaded());
}

TEST_F(QuorlTrimmerTest, QuorlDP8AndQuorlNRTwoKeepTheirOwnWords) {
  startSimulation(8);
  open();
  field(Field::T3_POS) = 6;
  field(Field::T4_POS) = 8;
  field(Field::TG_MAP) = 4;
  screen_->display_values();
  dialog().PictTrimMap_Click(306);
  EXPECT_EQ(field(Field::TK_MAP), 3);
  EXPECT_EQ(field(Field::T3_POS), 0);
  EXPECT_EQ(field(Field::T4_POS), 0);
  EXPECT_EQ(field(Field::TG_MAP), 4);
  screen_->unload();
  TearDown();
  SetUp();

  // QuorlNR 2.x: releases and assignments reach both records; trimmer 3's column is hidden while
  // the volume control is not analog, and shown again on a side where it is.
  startSimulation(7);
  State().AmpVersion = {2, 0, 1, 0};
  open();
  auto& first = Records().QuorlNRConfig[0];
  auto& second = Records().QuorlNRConfig2[0];
  first.LC_MAP = second.LC_MAP = 1;
  first.T1_POS = 0;
  second.T1_POS = 3;
  screen_->display_values();
  dialog().PictTrimMap_Click(100);
  EXPECT_EQ(second.HC_MAP, 1);
  EXPECT_EQ(first.HC_MAP, 1);
  EXPECT_EQ(second.LC_MAP, 0);
  EXPECT_EQ(first.LC_MAP, 0);
  EXPECT_EQ(second.T1_POS, 0);
  State().VCTypeIndex = 1;
  activate();
  EXPECT_FALSE(dialog().PictTrimNotActive[3]->isVisible());
  EXPECT_FALSE(dialog().PictTrimMap[314]->isVisible());
  EXPECT_FALSE(dialog().RadioTdir[3][1]->isVisible());
  EXPECT_TRUE(dialog().PictTrimMap[214]->isVisible());
  dialog().CmdCloseWindow->click();
  press("right");  // firmware 1 there: the first record, trimmer 3 offered
  activate();
  EXPECT_TRUE(dialog().PictTrimNotActive[3]->isVisible());
  EXPECT_TRUE(dialog().PictTrimMap[314]->isVisible());
}

TEST_F(QuorlTrimmerTest, AMappingReachesTheAidWithTheLoadKey) {
  startHipro(5, 1, 1);
  open();
  dialog().PictTrimMap_Click(200);
  dialog().CmdCloseWindow->click();
  fk::ScopedScript script;
  press("load");
  EXPECT_EQ(State().LastResult, 0) << shown(*script).join("|").toStdString();
  const QuorlFamilyPlatform& p = platform_for(5);
  ASSERT_EQ(p.setSide(0), 0);
  ASSERT_EQ(p.read(-1), 0);
  EXPECT_EQ(driverConfig()[Field::HC_MAP], 2);
}

}  // namespace
