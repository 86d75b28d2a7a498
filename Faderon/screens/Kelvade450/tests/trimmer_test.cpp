// The Kelvade450 screen with its trimmer mapping dialog: loaded with the screen, decoded by
// every redisplay, shown modeless by the "trimmer" key, unloaded with the screen.
#include "klvd450_fixture.h"

#include "formkit/toolbar.h"
#include "screenkit/four_channel/trimmer_dialog.h"

#include <QPointer>

using namespace kelvade450screen;
using faderon::Records;
using faderon::State;

namespace {

class Klvd450TrimmerTest : public testsupport::Klvd450Fixture {};

TEST_F(Klvd450TrimmerTest, RedisplayDecodesTheRecordAndTheDialogEditsIt) {
  startSimulation();
  State().ScreenPlatformCode = {11, 11};
  fk::ScopedScript script;
  open();
  // A QPointer reads null once the dialog is deleted, and the last check relies on that.
  QPointer<screenkit::FrmTrimmer> d = screen_->trimmerDialog();
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->isLoaded());
  EXPECT_FALSE(d->isVisible());

  auto& c = Records().Klvd450Config[0];
  // High Cut goes to trimmer 2, whose position and direction are both set to 1; the redisplay must
  // derive the fader, the record and the trimmer picture from these values.
  c.HC_MAP = 2;
  c.T2_POS = 1;
  c.T2_DIR = 1;
  screen_->display_values();
  EXPECT_EQ(screen_->SldrHigh_Cut->value(), 5);
  EXPECT_EQ(Records().Klvd450Params[0].High_Cut[0], 5);  // the parameter follows its trimmer
  // A mapped fader is disabled and takes its trimmer's colour; only trimmer 2's picture is shown.
  EXPECT_FALSE(screen_->SldrHigh_Cut->isEnabled());
  EXPECT_EQ(fk::backColor(screen_->SldrHigh_Cut), screenkit::kTrimmerColour[2]);
  EXPECT_FALSE(screen_->trimmer[2]->isHidden());
  EXPECT_EQ(screen_->trimmer[2]->property("Picture").toInt(), 13);
  EXPECT_TRUE(screen_->trimmer[1]->isHidden());

  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, "trimmer"));
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(screen_->isHidden());
  EXPECT_TRUE(d->marked(200));
  EXPECT_TRUE(d->RadioTdir[2][1]->value());
  d->PictTrimMap_Click(114);  // MPO to T1
  EXPECT_EQ(c.MPO_MAP, 1);
  // Trimmer 1's direction is chosen in the dialog, and the record's T1_DIR is checked after the
  // dialog closes.
  d->RadioTdir[1][1]->setValue(true);
  d->CmdCloseWindow->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(c.T1_DIR, 1);
  EXPECT_FALSE(screen_->SldrMPO->isEnabled());
  EXPECT_EQ(screen_->SldrMPO->value(), 6);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // screen_ is cleared so nothing later uses the unloaded screen; processing events lets a
  // deferred deletion of the dialog run.
  screen_->unload();
  screen_ = nullptr;
  fk::processEvents();
  EXPECT_TRUE(d.isNull() || !d->isLoaded());
}

}  // namespace
