// frmAutofit offscreen, shown through the tools' registry.
#include <gtest/gtest.h>

#include "autofit_tool/frm_autofit.h"
#include "faderon/state.h"
#include "faderon_records/record_sets.h"
#include "faderon_tools/register_tools.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"
#include "veltra8_fixture.h"

#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>

using faderon::tools::frmAutofit;

namespace {

class AutofitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::tools::RegisterTools();
  }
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
  for (int loss = 105; loss >= 5; loss -= 5) want << QString::number(loss);
  want << QStringLiteral("N/A");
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
      list->setListIndex(3);
    }
    f.cmdAutofit->click();  // no action
    EXPECT_TRUE(f.isLoaded());
    EXPECT_EQ(f.cbLossInDB[0]->listIndex(), 3);
    f.cmdExit->click();
  });
  EXPECT_EQ(std::memcmp(&faderon::Records(), records.get(), sizeof *records), 0);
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
