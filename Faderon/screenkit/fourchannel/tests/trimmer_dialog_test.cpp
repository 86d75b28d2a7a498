// The trimmer mapping dialog on a bare screen of four faders, four trimmer pictures and their
// labels, with the Veltra4 and Kelvade450 rows of its variant table.
#include <gtest/gtest.h>

#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "formkit/geometry.h"
#include "formkit/testing.h"
#include "screenkit/four_channel/trimmer_dialog.h"

#include <QDir>

#include <memory>

using faderon::Records;
using faderon::State;
using namespace screenkit;

namespace {

constexpr fk::VbColor kFace = fk::syscolor::ButtonFace;
enum Row { HC = 0, LC = 1, TK = 2, MPO = 3 };

class TrimmerDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    State() = faderon::ProcessState{};
    Records() = faderon::RecordSets{};
    Trimmers() = TrimmerValues{};
    State().TrimmerWindowPositionX = State().TrimmerWindowPositionY = faderon::kNoPosition;
    screen_ = std::make_unique<fk::Form>("Main_Test");
    const char* names[4] = {"SldrHigh_Cut", "SldrLow_Cut", "hsldTK1", "SldrMPO"};
    for (int r = 0; r < 4; ++r) {
      faders_[r] = new fk::Fader(screen_.get(), names[r], Qt::Horizontal);
      faders_[r]->setMin(0);
      faders_[r]->setMax(6);
    }
    for (int t = 1; t <= 4; ++t) {
      pictures_.add(t, new fk::Canvas(screen_.get(), "trimmer", t));
      labels_.add(t, new fk::Label(screen_.get(), "LblTrim", QStringLiteral("trimmer %1").arg(t), t));
    }
  }
  void TearDown() override {
    dialog_.reset();
    screen_.reset();
    fk::processEvents();
  }

  FrmTrimmer& make(const TrimmerVariant& v) {
    TrimmerScreen ts;
    ts.form = screen_.get();
    for (int r = 0; r < 4; ++r) ts.faders[r] = faders_[r];
    ts.pictures = &pictures_;
    ts.labels = &labels_;
    ts.gridReady = &gridReady_;
    ts.display_values = [this] {
      ++displays_;
      dialog_->decode_trimmer_condition(true);
    };
    ts.showPicture = [this](int t, int position) { picture_[t] = 7 * t - position; };
    dialog_ = std::make_unique<FrmTrimmer>(v, std::move(ts));
    return *dialog_;
  }
  veltra4::Veltra4_Config& v4() { return Records().Veltra4Config[0]; }
  kelvade450::Kelvade450_Config& k450() { return Records().Klvd450Config[0]; }
  QString tag(int t) const { return pictures_[t]->property("Tag").toString(); }
  bool assigned(int row, int t) const { return fk::backColor(faders_[row]) == kTrimmerColour[t] && !faders_[row]->isEnabled(); }
  bool released(int row) const { return fk::backColor(faders_[row]) == kFace && faders_[row]->isEnabled(); }

  std::unique_ptr<fk::Form> screen_;
  fk::Fader* faders_[4] = {};
  fk::ControlArray<fk::Canvas> pictures_;
  fk::ControlArray<fk::Label> labels_;
  bool gridReady_ = false;
  int displays_ = 0;
  int picture_[5] = {};
  std::unique_ptr<FrmTrimmer> dialog_;
};

TEST_F(TrimmerDialogTest, DecodeShowsTheRecordOnGridAndScreen) {
  FrmTrimmer& d = make(Veltra4Trimmers());
  v4().MAP_HC = 1;
  v4().MAP_LC = 2;
  v4().T1_POS = 2;
  v4().T2_POS = 5;
  v4().T1_DIR = 0;
  v4().T2_DIR = 1;
  d.decode_trimmer_condition(true);
  EXPECT_EQ(faders_[HC]->value(), 2);
  EXPECT_EQ(faders_[LC]->value(), 1);  // 6 - 5, reversed
  EXPECT_TRUE(d.marked(100));
  EXPECT_TRUE(d.marked(201));
  EXPECT_FALSE(d.unassignedMarked(1));
  EXPECT_FALSE(d.unassignedMarked(2));
  EXPECT_EQ(picture_[1], 5);
  EXPECT_EQ(picture_[2], 9);
  EXPECT_EQ(tag(1), "0");
  EXPECT_EQ(tag(2), "1");
  EXPECT_TRUE(assigned(HC, 1));
  EXPECT_TRUE(assigned(LC, 2));
  EXPECT_TRUE(released(TK));
  EXPECT_TRUE(released(MPO));
  EXPECT_FALSE(pictures_[1]->isHidden());

  // Veltra4 sets the values only when asked.
  v4().T1_POS = 4;
  d.decode_trimmer_condition(false);
  EXPECT_EQ(faders_[HC]->value(), 2);
  EXPECT_EQ(picture_[1], 3);

  // The threshold fader shows 6 - position, then the direction.
  v4().MAP_HC = 0;
  v4().MAP_LC = 0;
  v4().MAP_TK = 1;
  v4().T1_POS = 2;
  for (const auto& [dir, value] : {std::pair{0, 4}, std::pair{1, 2}}) {
    v4().T1_DIR = static_cast<int16_t>(dir);
    d.decode_trimmer_condition(true);
    EXPECT_EQ(faders_[TK]->value(), value) << dir;
    EXPECT_TRUE(assigned(TK, 1));
  }
}

TEST_F(TrimmerDialogTest, WordsNamingNoTrimmerAreUnassignedAndPositionsClamped) {
  FrmTrimmer& d = make(Veltra4Trimmers());
  v4().MAP_HC = 3;
  v4().MAP_LC = 7;
  v4().MAP_TK = -2;
  v4().MAP_MPO = 1;
  v4().T1_POS = 9;
  v4().T2_POS = -4;
  d.decode_trimmer_condition(true);
  EXPECT_TRUE(released(HC));
  EXPECT_TRUE(released(LC));
  EXPECT_TRUE(released(TK));
  EXPECT_TRUE(assigned(MPO, 1));
  EXPECT_EQ(faders_[MPO]->value(), 6);
  EXPECT_EQ(picture_[1], 1);
  EXPECT_TRUE(d.unassignedMarked(2));
  EXPECT_TRUE(pictures_[2]->isHidden());
  EXPECT_EQ(Trimmers().TrimmerPositions[2], 0);

  // Two words on one trimmer: both cells marked, both faders take the position, the tag (and
  // with it the colour) keeps the last in the order Low Cut, High Cut, MPO, Threshold.
  v4() = {};
  v4().MAP_HC = 2;
  v4().MAP_LC = 2;
  v4().T2_POS = 3;
  d.decode_trimmer_condition(true);
  EXPECT_TRUE(d.marked(200));
  EXPECT_TRUE(d.marked(201));
  EXPECT_EQ(tag(2), "0");
  EXPECT_TRUE(assigned(HC, 2));
  EXPECT_TRUE(released(LC));
  EXPECT_EQ(faders_[HC]->value(), 3);
  EXPECT_EQ(faders_[LC]->value(), 3);
}

TEST_F(TrimmerDialogTest, ClicksAssignReleaseAndFree) {
  FrmTrimmer& d = make(Veltra4Trimmers());
  d.PictTrimMap_Click(100);  // High Cut to T1
  d.PictTrimMap_Click(201);  // Low Cut to T2
  EXPECT_EQ(v4().MAP_HC, 1);
  EXPECT_EQ(v4().MAP_LC, 2);
  EXPECT_TRUE(assigned(HC, 1));
  EXPECT_TRUE(assigned(LC, 2));
  EXPECT_EQ(tag(1), "0");
  EXPECT_FALSE(pictures_[1]->isHidden());
  EXPECT_FALSE(labels_[1]->isHidden());

  // A parameter marked anywhere ignores clicks, its own column included.
  d.PictTrimMap_Click(200);
  d.PictTrimMap_Click(101);
  EXPECT_EQ(v4().MAP_HC, 1);
  EXPECT_EQ(v4().MAP_LC, 2);
  EXPECT_FALSE(d.marked(200));

  // Giving T1 another parameter releases the former one and zeroes the position.
  v4().T1_POS = 4;
  d.PictTrimMap_Click(106);
  EXPECT_EQ(v4().MAP_HC, 0);
  EXPECT_EQ(v4().MAP_TK, 1);
  EXPECT_EQ(v4().T1_POS, 0);
  EXPECT_TRUE(released(HC));
  EXPECT_TRUE(assigned(TK, 1));
  EXPECT_FALSE(d.marked(100));
  EXPECT_TRUE(d.marked(106));
  EXPECT_EQ(tag(1), "6");

  // Freeing, also of a trimmer already free.
  for (int pass = 0; pass < 2; ++pass) {
    v4().T2_POS = 5;
    d.PictTrimNotActive_Click(2);
    EXPECT_EQ(v4().MAP_LC, 0);
    EXPECT_EQ(v4().T2_POS, 0);
    EXPECT_TRUE(released(LC));
    EXPECT_TRUE(pictures_[2]->isHidden());
    EXPECT_TRUE(labels_[2]->isHidden());
    EXPECT_TRUE(d.unassignedMarked(2));
    EXPECT_FALSE(d.marked(201));
  }
  EXPECT_TRUE(assigned(TK, 1));

  // In simulation a Veltra4 fader keeps its trimmer's colour but stays movable.
  State().SimulationMode = true;
  d.PictTrimMap_Click(214);
  EXPECT_EQ(fk::backColor(faders_[MPO]), kTrimmerColour[2]);
  EXPECT_TRUE(faders_[MPO]->isEnabled());
  d.decode_trimmer_condition(false);
  EXPECT_EQ(fk::backColor(faders_[MPO]), kTrimmerColour[2]);
  EXPECT_TRUE(faders_[MPO]->isEnabled());
  EXPECT_TRUE(faders_[TK]->isEnabled());
}

TEST_F(TrimmerDialogTest, ActivationRestoresPositionAndDirectionsAndTheCloseStoresThem) {
  FrmTrimmer& d = make(Veltra4Trimmers());
  v4().MAP_HC = 1;
  v4().T2_DIR = 1;
  State().TrimmerWindowPositionX = 1500;
  State().TrimmerWindowPositionY = 1200;
  // Before any decode: every trimmer shows as unassigned.
  screen_->show();
  d.show();
  fk::activateAsUser(&d);
  EXPECT_TRUE(gridReady_);
  EXPECT_TRUE(d.unassignedMarked(1));
  EXPECT_TRUE(d.unassignedMarked(2));
  EXPECT_FALSE(d.marked(100));
  EXPECT_EQ(fk::left(&d), 1500);
  EXPECT_EQ(fk::top(&d), 1200);
  EXPECT_EQ(fk::width(&d), 3510);
  EXPECT_TRUE(d.RadioTdir[1][0]->value());
  EXPECT_TRUE(d.RadioTdir[2][1]->value());
  EXPECT_EQ(d.PictTrimNotActive[1]->pixel(6, 6), fk::toQColor(0).rgb());

  // A decode marks cell 100; the next activation draws exactly the tags.
  d.decode_trimmer_condition(true);
  fk::activateAsUser(screen_.get());
  fk::activateAsUser(&d);
  EXPECT_EQ(d.PictTrimMap[100]->pixel(6, 6), fk::toQColor(0).rgb());
  EXPECT_EQ(d.PictTrimNotActive[1]->pixel(6, 6), fk::toQColor(kTrimmerColour[1]).rgb());

  // A direction chosen and not closed is dropped by the next activation; the window goes back.
  d.RadioTdir[1][1]->setValue(true);
  fk::move(&d, 3000, 2400);
  fk::activateAsUser(screen_.get());
  fk::activateAsUser(&d);
  EXPECT_TRUE(d.RadioTdir[1][0]->value());
  EXPECT_EQ(fk::left(&d), 1500);
  EXPECT_EQ(v4().T1_DIR, 0);

  // "Close Window": directions into the record; with LastResult not 0 no redisplay.
  d.RadioTdir[1][1]->setValue(true);
  d.RadioTdir[2][0]->setValue(true);
  fk::move(&d, 3000, 2400);
  State().LastResult = 2;
  d.CmdCloseWindow->click();
  EXPECT_EQ(v4().T1_DIR, 1);
  EXPECT_EQ(v4().T2_DIR, 0);
  EXPECT_EQ(Trimmers().TrimmerDirections[1], 1);
  EXPECT_EQ(displays_, 0);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(State().TrimmerWindowPositionX, 3000);
  EXPECT_EQ(State().TrimmerWindowPositionY, 2400);
  State().LastResult = 0;
  d.show();
  d.CmdCloseWindow->click();
  EXPECT_EQ(displays_, 1);
  EXPECT_EQ(faders_[HC]->value(), 6);  // position 0, reversed
  EXPECT_TRUE(d.isLoaded());
}

TEST_F(TrimmerDialogTest, Kelvade450RowHidesT4AndTheThresholdRowAndNeedsItsPlatform) {
  FrmTrimmer& d = make(Klvd450Trimmers());
  State().ScreenPlatformCode[0] = 11;
  k450().HC_MAP = 4;  // the hidden column
  k450().LC_MAP = 2;
  k450().T2_POS = 1;
  k450().T2_DIR = 1;
  Trimmers().TrimmerPositions[4] = 3;
  gridReady_ = true;
  d.decode_trimmer_condition(false);  // Kelvade450 always sets the values
  EXPECT_EQ(faders_[LC]->value(), 5);
  EXPECT_TRUE(d.marked(400));
  EXPECT_FALSE(pictures_[4]->isHidden());
  EXPECT_EQ(picture_[4], 25);
  EXPECT_TRUE(assigned(HC, 4));
  // High Cut sits in the hidden column: its cells ignore clicks.
  d.PictTrimMap_Click(100);
  EXPECT_EQ(k450().HC_MAP, 4);
  EXPECT_EQ(k450().TG_MAP, 0);

  d.show();
  fk::activateAsUser(&d);
  EXPECT_EQ(fk::width(&d), 3900);
  EXPECT_FALSE(d.HeaderLabel[4]->isVisible());
  EXPECT_FALSE(d.PictTrimMap[400]->isVisible());
  EXPECT_FALSE(d.RadioTdir[4][0]->isVisible());
  EXPECT_FALSE(d.LblParameter[6]->isVisible());
  EXPECT_FALSE(d.PictTrimMap[106]->isVisible());
  EXPECT_TRUE(d.RadioTdir[2][1]->value());
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(&d, dir + "/FrmTrimmerKlvd450.png"));
  EXPECT_TRUE(fk::clippedControls(&d).isEmpty()) << fk::clippedControls(&d).join("|").toStdString();

  // Another platform on the side: no word is read or written.
  State().ScreenPlatformCode[0] = 8;
  d.decode_trimmer_condition(true);
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(released(r)) << r;
  EXPECT_TRUE(d.unassignedMarked(2));
  d.PictTrimMap_Click(114);
  EXPECT_TRUE(d.marked(114));
  EXPECT_EQ(k450().MPO_MAP, 0);
  d.PictTrimNotActive_Click(2);
  EXPECT_EQ(k450().LC_MAP, 2);
}

}  // namespace

namespace {

// Every caption of the left column, rows and directions alike, starts at the same indent, in
// from the window's edge, and ends before the first column of cells.
TEST_F(TrimmerDialogTest, RowCaptionsShareTheIndentOfTheOtherCaptions) {
  for (const TrimmerVariant* v : {&Veltra4Trimmers(), &Klvd450Trimmers()}) {
    FrmTrimmer& d = make(*v);
    State().ScreenPlatformCode[0] = 11;
    d.show();
    fk::activateAsUser(&d);
    const int indent = d.LblTrimNotActive->mapTo(&d, QPoint(0, 0)).x();
    EXPECT_GE(indent, 8) << v->formName;
    std::vector<fk::Label*> captions = {fk::find<fk::Label>(&d, "Label8"), fk::find<fk::Label>(&d, "Label9")};
    for (const auto& [index, label] : d.LblParameter) captions.push_back(label);
    for (fk::Label* c : captions) {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->mapTo(&d, QPoint(0, 0)).x(), indent) << v->formName << " " << c->text().toStdString();
      EXPECT_LT(c->geometry().right(), d.PictTrimNotActive[1]->geometry().left()) << c->text().toStdString();
    }
    EXPECT_TRUE(fk::clippedControls(&d).isEmpty()) << fk::clippedControls(&d).join("|").toStdString();
  }
}

TEST_F(TrimmerDialogTest, ANewDialogTakesOverTheFadersItsScreenStillShows) {
  make(Veltra4Trimmers());
  v4().MAP_LC = 2;
  dialog_->decode_trimmer_condition(true);
  ASSERT_TRUE(assigned(LC, 2));
  // The screen keeps its faders; the next dialog starts with every trimmer unassigned.
  FrmTrimmer& d = make(Veltra4Trimmers());
  EXPECT_FALSE(d.marked(201));
  d.PictTrimMap_Click(214);
  EXPECT_TRUE(released(LC));
  EXPECT_TRUE(assigned(MPO, 2));
  EXPECT_EQ(v4().MAP_LC, 0);
  EXPECT_EQ(v4().MAP_MPO, 2);
}

}  // namespace
