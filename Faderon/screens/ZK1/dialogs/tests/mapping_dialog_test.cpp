// FrmTrimmerMapping beside the ZK1 screen: each click shown at once on the screen, the decode
// of each side's record with that side's directions, the trimmer-2 rule, and the close that
// writes the record into the aid and reads it back (in simulation neither).
#include "../../tests/zk1_fixture.h"

#include "formkit/color.h"
#include "screenkit/trimmer_pictures.h"
#include "zk1_dialogs/frm_trimmer_mapping.h"

#include <QDir>

using namespace zk1screen;
using namespace zk1dialogs;
using faderon::Records;
using faderon::State;
using screenkit::kTrimmerColour;

namespace {

class Zk1MappingTest : public testsupport::Zk1Fixture {
 protected:
  zk::ZK_Config& record(int side = 0) { return Records().ZK1Config[side]; }
  FrmTrimmerMapping* mapping() { return screen_->trimmerMapping(); }
  bool coloured(fk::Fader* f, int t) const { return fk::backColor(f) == kTrimmerColour[t]; }
  bool released(fk::Fader* f) const { return fk::backColor(f) == fk::syscolor::ButtonFace && f->isEnabled(); }
  // What the left aid holds.
  static zk::ZK_Config AidConfig() {
    const auto& d = screenkit::zkDriver();
    zk::ZK_Config c{};
    EXPECT_EQ(d.ZK_set_RL_channel(0), 0);
    EXPECT_EQ(d.ZK_read(-1), 0);
    EXPECT_EQ(d.ZK_get_config(1, &c), 0);
    return c;
  }
};

TEST_F(Zk1MappingTest, ClicksShowAtOnceOnFaderIndicatorAndLabel) {
  startSimulation();
  open();
  press("trimmer");
  ASSERT_TRUE(mapping()->isVisible());
  EXPECT_EQ(mapping()->caption(), "User Control Mapping");
  // Nothing mapped: every trimmer "Not Assigned", volume control "None".
  for (int t = 1; t <= 4; ++t) EXPECT_TRUE(mapping()->model().unassigned(t)) << t;

  mapping()->PictTrimMap_Click(300 + kRowLcRatio);
  EXPECT_EQ(record().LCR_MAP, 3);
  EXPECT_TRUE(coloured(screen_->SldrLCR, 3));
  EXPECT_FALSE(screen_->SldrLCR->isEnabled());
  EXPECT_TRUE(screen_->trimmer[3]->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LblTrim[3]->caption(), "LC - Ratio");

  // Trimmer 3 given "High Cut" releases "Low Channel - Ratio".
  record().trim_pos_3 = 4;
  mapping()->PictTrimMap_Click(300 + kRowHighCut);
  EXPECT_EQ(record().LCR_MAP, 0);
  EXPECT_EQ(record().trim_pos_3, 0);
  EXPECT_EQ(record().LPF_MAP, 3);
  EXPECT_TRUE(released(screen_->SldrLCR));
  EXPECT_TRUE(coloured(screen_->SldrLPFC, 3));
  EXPECT_FALSE(screen_->SldrLPFC->isEnabled());
  EXPECT_EQ(screen_->LblTrim[3]->caption(), "High Cut");

  // The trimmer gain lives in its frame, shown while a trimmer holds it.
  mapping()->PictTrimMap_Click(100 + kRowGain);
  EXPECT_TRUE(screen_->FrameTG->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->SldrTG->isEnabled());
  mapping()->PictTrimNotActive_Click(1);
  EXPECT_FALSE(screen_->FrameTG->isVisibleTo(screen_));
  EXPECT_FALSE(screen_->trimmer[1]->isVisibleTo(screen_));
  EXPECT_EQ(record().TG_MAP, 0);

  // The volume control: the group follows the cell.
  mapping()->PictVCMode_Click(2);
  EXPECT_EQ(record().VC_MAP, 2);
  EXPECT_TRUE(screen_->FrameVCG->isVisibleTo(screen_));
  EXPECT_EQ(screen_->LabelVCGBottom->caption(), "-42 dB");
  mapping()->PictVCMode_Click(0);
  EXPECT_FALSE(screen_->FrameVCG->isVisibleTo(screen_));

  // "Resonance Peak" only in the special mode.
  EXPECT_FALSE(mapping()->PictTrimMap[100 + kRowResonance]->isVisibleTo(mapping()));
  State().SpecialMode = true;
  screen_->show_resonance_boost();
  EXPECT_TRUE(mapping()->PictTrimMap[100 + kRowResonance]->isVisibleTo(mapping()));
}

TEST_F(Zk1MappingTest, DecodeShowsEachSidesMappingWithItsOwnDirectionsAndStoresNothing) {
  startSimulation();
  open();
  for (int side = 0; side < 2; ++side) {
    record(side).HPFC_MAP = 1;
    record(side).trim_pos_1 = 2;
    record(side).TG_MAP = 4;
    record(side).trim_pos_4 = 2;
    record(side).LCTH_MAP = 7;  // no trimmer
  }
  record(1).trim_dir_1 = 1;
  screen_->TrimmerDirections = {{{0, 0, 0, 0}, {1, 0, 0, 1}}};
  const int16_t corner = Records().ZK1Params[0].hp_filter_corner[0];
  screen_->display_values();
  press("trimmer");
  EXPECT_EQ(screen_->SldrHPFC->value(), 2);
  EXPECT_EQ(screen_->SldrTG->value(), 4);
  EXPECT_TRUE(coloured(screen_->SldrHPFC, 1));
  EXPECT_TRUE(released(screen_->SldrLCTH));
  EXPECT_FALSE(mapping()->RadioTdir[1][1]->value());
  EXPECT_EQ(Records().ZK1Params[0].hp_filter_corner[0], corner);

  // The other side, with the dialog open: its own directions.
  press("right");
  EXPECT_EQ(screen_->SldrHPFC->value(), 4);
  EXPECT_EQ(screen_->SldrTG->value(), 2);
  EXPECT_TRUE(mapping()->RadioTdir[1][1]->value());
  press("left");
  EXPECT_EQ(screen_->SldrHPFC->value(), 2);
  EXPECT_FALSE(mapping()->RadioTdir[1][1]->value());
}

TEST_F(Zk1MappingTest, TrimmerTwoIsClosedWithMoreProgramsOnCircuitTypes0And1) {
  startSimulation();
  State().CircuitType = {0, 0};
  open();
  record().number_of_programs = 1;
  record().HCR_MAP = 2;
  screen_->display_values();
  press("trimmer");
  fk::Canvas* cell = mapping()->PictTrimMap[200 + kRowMpo];
  EXPECT_FALSE(cell->isEnabled());
  EXPECT_EQ(cell->backColor(), fk::rgb(192, 192, 192));
  EXPECT_TRUE(mapping()->model().unassigned(2));
  mapping()->PictTrimMap_Click(200 + kRowMpo);
  EXPECT_EQ(record().MPO_MAP, 0);
  EXPECT_EQ(record().HCR_MAP, 2);  // the record is not changed
  // Its "Not Assigned" cell still takes clicks.
  mapping()->PictTrimNotActive_Click(2);
  EXPECT_EQ(record().HCR_MAP, 0);

  // One program: blue and usable.
  record().number_of_programs = 0;
  mapping()->hide();
  press("trimmer");
  EXPECT_TRUE(cell->isEnabled());
  EXPECT_EQ(cell->backColor(), kTrimmerColour[2]);
}

TEST_F(Zk1MappingTest, EachShowingTakesTheRecordsDirectionsAndTheStoredPlace) {
  startSimulation();
  open();
  record().trim_dir_2 = 1;
  press("trimmer");
  EXPECT_TRUE(mapping()->RadioTdir[2][1]->value());
  mapping()->RadioTdir[3][1]->setValue(true);
  mapping()->hide();
  press("trimmer");
  EXPECT_FALSE(mapping()->RadioTdir[3][1]->value());
  // The close stores the place and the directions; in simulation nothing reaches a driver's
  // aid.
  mapping()->RadioTdir[3][1]->setValue(true);
  driver().clearLog();
  mapping()->CmdCloseWindow->click();
  EXPECT_FALSE(mapping()->isVisible());
  EXPECT_EQ(record().trim_dir_3, 1);
  EXPECT_EQ(screen_->TrimmerDirections[0][2], 1);
  EXPECT_EQ(driver().count("ZK_load"), 0);
  EXPECT_EQ(driver().count("ZK_read"), 0);
  EXPECT_GT(driver().count("ZK_get_FR_array"), 0);  // redisplayed
  EXPECT_NE(State().TrimmerWindowPositionX, faderon::kNoPosition);
}

TEST_F(Zk1MappingTest, CloseWritesAndReadsBackOnlyAfterAGoodWrite) {
  startHipro();
  open();
  press("trimmer");
  mapping()->PictTrimMap_Click(100 + kRowMpo);
  mapping()->RadioTdir[1][1]->setValue(true);
  driver().clearLog();
  fk::ScopedScript script;
  mapping()->CmdCloseWindow->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(driver().args("ZK_read"), std::vector<int16_t>{-1});
  const zk::ZK_Config aid = AidConfig();
  EXPECT_EQ(aid.MPO_MAP, 1);
  EXPECT_EQ(aid.trim_dir_1, 1);
  EXPECT_EQ(record().MPO_MAP, 1);
  EXPECT_TRUE(coloured(screen_->SldrMPO, 1));

  // A refused load: no read-back, the user's mapping stays in the record.
  press("trimmer");
  mapping()->PictTrimMap_Click(400 + kRowNotch);
  driver().clearLog();
  driver().answerOnce("ZK_load", 2);
  mapping()->CmdCloseWindow->click();
  EXPECT_EQ(script->messages().size(), 1);
  EXPECT_EQ(driver().count("ZK_read"), 0);
  EXPECT_EQ(record().FBN_MAP, 4);
  EXPECT_TRUE(coloured(screen_->SldrFBN, 4));
  EXPECT_FALSE(mapping()->isVisible());
}

TEST_F(Zk1MappingTest, Screenshot) {
  startSimulation();
  open();
  State().SpecialMode = true;
  auto& c = record();
  c.LPF_MAP = 1;
  c.trim_pos_1 = 3;
  c.HCTH_MAP = 2;
  c.trim_pos_2 = 5;
  c.aux3 = 3;
  c.VC_MAP = 1;
  c.VC_pos_4 = 12;
  screen_->display_values();
  press("trimmer");
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(mapping(), dir + "/zk1_trimmer_mapping.png"));
  EXPECT_TRUE(fk::grabToPng(screen_, dir + "/zk1_screen_mapped.png"));

  // The volume-control heads "None", "Linear", "Non-Linear" stand apart, each whole, each
  // over its cell.
  QRect previous;
  for (int k = 0; k < 3; ++k) {
    fk::Label* head = mapping()->LbVCMode[k];
    const QRect text = head->style()
                           ->itemTextRect(head->fontMetrics(), head->contentsRect(), head->alignment(), true,
                                          head->text())
                           .translated(head->pos());
    EXPECT_TRUE(head->parentWidget()->rect().contains(text)) << k;
    EXPECT_LE(text.width(), head->contentsRect().width()) << k;
    if (k > 0) { EXPECT_LT(previous.right() + 2, text.left()) << k; }
    const QRect cell = mapping()->PictVCMode[k]->geometry();
    EXPECT_TRUE(text.left() <= cell.center().x() + cell.width() && cell.center().x() - cell.width() <= text.right()) << k;
    previous = text;
  }
  for (const QString& clipped : fk::clippedControls(mapping()))
    EXPECT_FALSE(clipped.startsWith("LbVCMode")) << clipped.toStdString();
}

}  // namespace
