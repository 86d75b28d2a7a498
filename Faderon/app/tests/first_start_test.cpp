// The first start on a fresh account: the program folder as the build fills it, no settings,
// simulation. Every fitting screen chosen in the selection window shows a shaped response on
// both sides from its first opening.
#include <gtest/gtest.h>

#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/frm_selection.h"
#include "faderon/ui/startup.h"
#include "faderon_records/record_sets.h"
#include "formkit/controls.h"
#include "formkit/dialogs.h"
#include "formkit/form.h"
#include "formkit/testing.h"
#include "screenkit/fitting_screen.h"
#include "screens.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace {

struct Case {
  const char* name;
  int option;    // the circuit option of the selection window
  int16_t code;  // the platform whose screen it opens
  int entries;   // in each transducer list: the ten fixed tables, or the one generic model
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Highest minus lowest point: a response without the transducer curves is nearly flat.
float spread(const screenkit::Curve& c) {
  const auto [lo, hi] = std::minmax_element(c.begin(), c.end());
  return *hi - *lo;
}

class FirstStart : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    fk::setEndHandler([] {});
    const QString program = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    QDir(program).removeRecursively();
    ASSERT_EQ(QProcess::execute(QStringLiteral(FADERON_CMAKE_COMMAND),
                                {"-DSOURCE=" FADERON_MODELS_SOURCE, "-DDEST=" + program, "-P", FADERON_INSTALL_SCRIPT}),
              0);
    setenv("FADERON_PROGRAM_DIR", program.toLocal8Bit().constData(), 1);
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::ClearScreenRegistry();
    faderon::RegisterScreens();
    faderon::Main();
    fk::processEvents();
  }
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    if (faderon::SelectionWindowLoaded()) faderon::SelectionWindow()->unload();
    fk::processEvents();
    faderon::ClearScreenRegistry();
    fk::setEndHandler({});
  }

  screenkit::FittingScreen* screen_ = nullptr;
  fk::ScopedScript script_;
};

TEST_P(FirstStart, TheScreenListsTheTransducersAndDrawsWithThemFromItsFirstOpening) {
  const Case& c = GetParam();
  auto* selection = faderon::SelectionWindow();
  fk::clickAsUser(selection->optCircuitSelection[c.option]);
  fk::clickAsUser(selection->Toolbar1, QStringLiteral("selection"));
  fk::processEvents();
  const faderon::ScreenEntry* entry = faderon::RegisteredScreen(c.code);
  ASSERT_NE(entry, nullptr);
  screen_ = dynamic_cast<screenkit::FittingScreen*>(entry->form());
  ASSERT_TRUE(screen_ && screen_->isVisible());

  for (const char* name : {"ComboMic", "ComboReceiver"}) {
    auto* list = fk::find<fk::ComboBox>(screen_, QString::fromLatin1(name));
    ASSERT_NE(list, nullptr) << name;
    EXPECT_EQ(list->listCount(), c.entries) << name;
    EXPECT_EQ(list->listIndex(), 0) << name;
  }

  // A side switch hands the chosen transducers to the side again: the first opening must
  // already have drawn with them.
  const screenkit::Curve opened = screen_->ResponseCurves[0];
  EXPECT_GT(spread(opened), 10.0f);
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, QStringLiteral("right")));
  fk::processEvents();
  EXPECT_GT(spread(screen_->ResponseCurves[1]), 10.0f) << "right side";
  ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, QStringLiteral("left")));
  fk::processEvents();
  float moved = 0.0f;
  for (size_t i = 0; i < opened.size(); ++i)
    moved = std::max(moved, std::abs(opened[i] - screen_->ResponseCurves[0][i]));
  EXPECT_LT(moved, 0.01f) << "the left response changed after a side switch";

  // Nothing is said about missing or refused transducer tables.
  for (const QString& m : script_->messages())
    EXPECT_FALSE(m.contains(QStringLiteral("Transducer table")) || m.contains(QStringLiteral("Models")))
        << m.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, FirstStart,
    ::testing::Values(Case{"ZK1", 0, 1, 10}, Case{"Quorl", 1, 5, 10}, Case{"ZK2", 2, 2, 10},
                      Case{"ZK3", 3, 3, 10}, Case{"Brisko", 4, 4, 10}, Case{"Ferrin", 5, 6, 1},
                      Case{"QuorlNR", 6, 7, 10}, Case{"Tamsel", 7, 6, 1}, Case{"Kelvade150", 8, 9, 10},
                      Case{"Kelvade450", 10, 11, 10}, Case{"Veltra6", 11, 12, 1}, Case{"Veltra4", 12, 13, 10},
                      Case{"Veltra8", 13, 14, 1}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
