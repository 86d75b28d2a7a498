// frmAutofit offscreen, shown through the tools' registry.
#include <gtest/gtest.h>

#include "autofit_tool/frm_autofit.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "faderon_tools/register_tools.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"
#include "veltra8_fixture.h"

#include <QImage>
#include <QStringList>

#include <vector>

#include <cstring>
#include <functional>
#include <memory>

using faderon::tools::frmAutofit;

namespace {

// Each case registers every tool, then opens the Autofit dialog through the registry with no
// owner.
class AutofitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::tools::RegisterTools();
  }
  // driveNextModal hands the next modal form to `work`, and the registry call shows it. Each
  // caller closes the form at the end of `work`. ASSERT_TRUE(ran) fails the case when no dialog
  // appeared.
  static void show(const std::function<void(frmAutofit&)>& work) {
    bool ran = false;
    fk::driveNextModal([&](fk::Form& f) {
      ran = true;
      work(dynamic_cast<frmAutofit&>(f));
    });
    ASSERT_TRUE(screenkit::openToolDialog(screenkit::ToolDialog::Autofit, nullptr));
    ASSERT_TRUE(ran);
  }
};

TEST_F(AutofitFormTest, ListsRunFrom105ToNAAndStartEmptyOnEveryShowing) {
  QStringList want;
  // These are the entries expected from top to bottom: 105 down to 5 in steps of 5, then N/A, 22
  // in all.
  for (int loss = 105; loss >= 5; loss -= 5) want << QString::number(loss);
  want << QStringLiteral("N/A");
  // This is a copy of every record set. It is compared byte for byte after the first showing, to
  // show that the dialog writes no record.
  const auto records = std::make_unique<faderon::RecordSets>(faderon::Records());
  show([&](frmAutofit& f) {
    EXPECT_EQ(f.caption(), QStringLiteral("Autofit"));
    EXPECT_EQ(f.lblDB->caption(), QStringLiteral("Enter Loss in dB"));
    ASSERT_EQ(f.cbLossInDB.count(), 9);
    for (const auto& [i, list] : f.cbLossInDB) {
      QStringList entries;
      for (int k = 0; k < list->listCount(); ++k) entries << list->list(k);
      EXPECT_EQ(entries, want) << i;
      EXPECT_EQ(list->listIndex(), -1) << i;
      // Every list is set to index 3, so that the second showing can show the choice was not kept.
      list->setListIndex(3);
    }
    // Each frequency stands over its list: the ink of the heading falls into nine runs, run i
    // centred over list i.
    const QImage heading = f.lblAllFreq->grab().toImage();
    std::vector<std::pair<int, int>> runs;
    // last starts far to the left, so the first column with ink always opens a run.
    int last = -100;
    for (int x = 0; x < heading.width(); ++x) {
      bool ink = false;
      for (int y = 0; y < heading.height() && !ink; ++y) ink = qGray(heading.pixel(x, y)) < 128;
      if (!ink) continue;
      // Runs are kept in form coordinates so that they compare directly with the lists' geometry.
      const int at = x + f.lblAllFreq->x();
      // A gap of more than four columns starts a new run. For example, ink up to x = 30 and then
      // at x = 33 continues the run, while ink at x = 40 opens the next one.
      if (x - last > 4) runs.push_back({at, at});
      runs.back().second = at;
      last = x;
    }
    ASSERT_EQ(runs.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      const QRect list = f.cbLossInDB[i]->geometry();
      // The centre of each run must lie within 3 units of the centre of its list.
      EXPECT_NEAR((runs[i].first + runs[i].second) / 2.0, list.center().x(), 3) << i;
    }
    // Empty and with the longest entry chosen, nothing is cut, covered or outside.
    EXPECT_TRUE(fk::layoutFaults(&f).isEmpty()) << fk::layoutFaults(&f).join("|").toStdString();
    // The last entry is N/A and the first is 105. Both are checked with every list chosen at once.
    for (const auto& [i, list] : f.cbLossInDB) list->setListIndex(list->listCount() - 1);
    EXPECT_TRUE(fk::layoutFaults(&f).isEmpty()) << fk::layoutFaults(&f).join("|").toStdString();
    for (const auto& [i, list] : f.cbLossInDB) list->setListIndex(0);
    EXPECT_TRUE(fk::layoutFaults(&f).isEmpty()) << fk::layoutFaults(&f).join("|").toStdString();
    for (const auto& [i, list] : f.cbLossInDB) list->setListIndex(3);
    // Autofit leaves the form loaded and the choices as they were set.
    f.cmdAutofit->click();  // no action
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.cbLossInDB[0]->listIndex(), 3);
    f.cmdExit->click();
  });
  EXPECT_EQ(std::memcmp(&faderon::Records(), records.get(), sizeof *records), 0);
  // A new showing must have every list empty again.
  show([&](frmAutofit& f) {
    for (const auto& [i, list] : f.cbLossInDB) EXPECT_EQ(list->listIndex(), -1) << i;
    f.close();
  });
}

// The eight-channel screens' "Autofit" key shows the form modal over the screen.
class AutofitFromScreenTest : public veltra8screen::testsupport::Veltra8Fixture {
 protected:
  void SetUp() override {
    setUpScreen("program");
    screenkit::setShowSelection([] {});
    faderon::tools::RegisterTools();
  }
};

// This goes through the screen's own key rather than the registry. The form must show modal over
// the running screen, and closing it must leave the screen loaded.
TEST_F(AutofitFromScreenTest, AutofitKeyShowsTheFormOverTheScreen) {
  startSimulation();
  open();
  bool ran = false;
  fk::driveNextModal([&](fk::Form& f) {
    ran = true;
    EXPECT_NE(dynamic_cast<frmAutofit*>(&f), nullptr);
    EXPECT_TRUE(f.isShownModal());
    f.close();
  });
  screen_->cmdAutofit->click();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(screen_->isLoaded());
}

}  // namespace
