// The layout check (fk::layoutFaults) on every dialog a fitting screen opens, the tools its
// buttons open and the preferences of the selection window: each opened in simulation and over
// HI-PRO with the aids' own values, in each variant of the aid, and walked through the choices
// the user makes in it.
#include "screen_options.h"

#include "brisko_dialogs/frm_brisko_config.h"
#include "faderon/ui/frm_preferences.h"
#include "faderon/ui/frm_selection.h"
#include "faderon_tools/register_tools.h"
#include "screenkit/tool_dialogs.h"
#include "screenkit/mda/frm_veltra6_mda.h"
#include "screenkit/testing/screen_fixture.h"
#include "veltra8_dialogs/dlg_voice_prompt_conversions.h"

#include <QApplication>

#include <functional>

namespace {

using everyscreen::State;

// How the dialog opens: a screen key (modal, or a modeless dialog beside the screen), the
// Veltra8 voice prompts, the selection window and its preferences, the manufacturer-data-area
// editor of the Veltra6 and Veltra4 configurations, or a tool a screen button opens.
enum class Opened {
  // Opened::ToneChecker and Opened::ToneCheckerBeside open the same kind of tool through
  // openToolDialog. The first is caught as a modal by driveNextModal. The second is looked up
  // afterwards among the visible top-level forms, as a Modeless key's dialog is.
  Key, Modeless, Voice, Selection, Preferences, Mda, Copy, ToneChecker, ToneCheckerBeside, DataLog, Autofit
};

// One row per test instance: the aid's screen, the interface, how the dialog is reached and what
// to run before it opens.
struct DialogCase {
  const char* name;
  // Screen code passed to startPlatform and launch, and used to look up the registered screen.
  int16_t code;
  int16_t interfaceType;  // 0 HI-PRO, 2 simulation
  // Selects the branch of the test's switch that opens and drives the dialog.
  Opened how;
  // Pressed on the screen only for Opened::Key and Opened::Modeless; the other rows leave it
  // empty.
  const char* key;
  std::function<void()> variant = [] {};  // the aid's variant, set before the dialog opens
  // Passed unchanged as the third argument of startPlatform; the _firmware1 rows set it to 1 and
  // every other row keeps 0.
  uint16_t quorlMajor = 0;
};

// Values of DialogCase::interfaceType; open() configures hipro boxes on the bus only for kHipro.
constexpr int16_t kHipro = 0;
constexpr int16_t kSim = 2;

using everyscreen::ferrinCircuit;

// Each row becomes one instance whose test name is its name field, so names must stay unique and
// use only letters, digits and underscores.
const DialogCase kCases[] = {
    {"Veltra8_config_sim", 14, kSim, Opened::Key, "config_id"},
    {"Veltra8_config_hipro", 14, kHipro, Opened::Key, "config_id"},
    {"Veltra8_voice_prompts", 14, kSim, Opened::Voice, ""},
    {"Veltra8_voice_prompts_hipro", 14, kHipro, Opened::Voice, ""},
    {"Ferrin_config_sim", 6, kSim, Opened::Key, "config_id"},
    {"Ferrin_config_hipro", 6, kHipro, Opened::Key, "config_id"},
    {"Ferrin_config_hipro_rocker", 6, kHipro, Opened::Key, "config_id", [] { ferrinCircuit(10, false, true); }},
    {"Tamsel_config_hipro", 6, kHipro, Opened::Key, "config_id", [] { ferrinCircuit(70, false, false); }},
    {"TamselPlus_config_hipro_rocker", 6, kHipro, Opened::Key, "config_id", [] { ferrinCircuit(70, true, true); }},
    {"Veltra6_config_sim", 12, kSim, Opened::Key, "config_id"},
    {"Veltra6_config_hipro", 12, kHipro, Opened::Key, "config_id"},
    {"Veltra6Plus_config_hipro", 12, kHipro, Opened::Key, "config_id", [] { State().PlusVariant = {true, true}; }},
    {"Kelvade450_config_sim", 11, kSim, Opened::Key, "config_id"},
    {"Kelvade450_config_hipro", 11, kHipro, Opened::Key, "config_id"},
    {"Kelvade450_trimmers_sim", 11, kSim, Opened::Modeless, "trimmer"},
    {"Kelvade450_trimmers_hipro", 11, kHipro, Opened::Modeless, "trimmer"},
    {"Veltra4_config_sim", 13, kSim, Opened::Key, "config_id"},
    {"Veltra4_config_hipro", 13, kHipro, Opened::Key, "config_id"},
    {"Veltra4_trimmers_sim", 13, kSim, Opened::Modeless, "trimmer"},
    {"Veltra4_trimmers_hipro", 13, kHipro, Opened::Modeless, "trimmer"},
    {"Quorl_config_sim", 5, kSim, Opened::Key, "config_id"},
    {"Quorl_config_hipro", 5, kHipro, Opened::Key, "config_id"},
    {"Quorl_config_hipro_firmware1", 5, kHipro, Opened::Key, "config_id", [] {}, 1},
    {"Quorl_trimmers_hipro", 5, kHipro, Opened::Modeless, "trimmer"},
    {"QuorlNR_config_sim", 7, kSim, Opened::Key, "config_id"},
    {"QuorlNR_config_hipro", 7, kHipro, Opened::Key, "config_id"},
    {"QuorlNR_config_hipro_firmware1", 7, kHipro, Opened::Key, "config_id", [] {}, 1},
    {"QuorlNR_trimmers_sim", 7, kSim, Opened::Modeless, "trimmer"},
    {"QuorlDP8_config_sim", 8, kSim, Opened::Key, "config_id"},
    {"QuorlDP8_config_hipro", 8, kHipro, Opened::Key, "config_id"},
    {"QuorlDP8_config_hipro_firmware1", 8, kHipro, Opened::Key, "config_id", [] {}, 1},
    {"Kelvade_config_sim", 9, kSim, Opened::Key, "config_id"},
    {"Kelvade_config_hipro", 9, kHipro, Opened::Key, "config_id"},
    {"Kelvade_config_hipro_firmware1", 9, kHipro, Opened::Key, "config_id", [] {}, 1},
    {"Brisko_config_sim", 4, kSim, Opened::Key, "config_id"},
    {"Brisko_config_hipro", 4, kHipro, Opened::Key, "config_id"},
    {"ZK1_config_sim", 1, kSim, Opened::Key, "config_id"},
    {"ZK1_config_hipro", 1, kHipro, Opened::Key, "config_id"},
    {"ZK1_mapping_sim", 1, kSim, Opened::Modeless, "trimmer"},
    {"ZK1_mapping_hipro", 1, kHipro, Opened::Modeless, "trimmer"},
    {"ZK2_config_sim", 2, kSim, Opened::Key, "config_id"},
    {"ZK2_config_hipro", 2, kHipro, Opened::Key, "config_id"},
    {"ZK3_config_sim", 3, kSim, Opened::Key, "config_id"},
    {"ZK3_config_hipro", 3, kHipro, Opened::Key, "config_id"},
    {"Selection", 14, kSim, Opened::Selection, ""},
    {"Selection_hipro", 14, kHipro, Opened::Selection, ""},
    {"Preferences", 14, kSim, Opened::Preferences, ""},
    {"Preferences_hipro", 14, kHipro, Opened::Preferences, ""},
    {"Veltra6_mda_sim", 12, kSim, Opened::Mda, ""},
    {"Veltra6_mda_hipro", 12, kHipro, Opened::Mda, ""},
    {"Veltra4_mda_hipro", 13, kHipro, Opened::Mda, ""},
    {"Veltra8_copy_sim", 14, kSim, Opened::Copy, ""},
    {"Veltra8_copy_hipro", 14, kHipro, Opened::Copy, ""},
    {"Ferrin_copy_hipro", 6, kHipro, Opened::Copy, ""},
    {"Veltra6_copy_hipro", 12, kHipro, Opened::Copy, ""},
    {"Kelvade450_copy_hipro", 11, kHipro, Opened::Copy, ""},
    {"Veltra4_copy_hipro", 13, kHipro, Opened::Copy, ""},
    {"Quorl_copy_sim", 5, kSim, Opened::Copy, ""},
    {"QuorlNR_copy_hipro", 7, kHipro, Opened::Copy, ""},
    {"QuorlDP8_copy_hipro", 8, kHipro, Opened::Copy, ""},
    {"Kelvade_copy_hipro", 9, kHipro, Opened::Copy, ""},
    {"Brisko_copy_hipro", 4, kHipro, Opened::Copy, ""},
    {"ZK1_copy_hipro", 1, kHipro, Opened::Copy, ""},
    {"ZK2_copy_hipro", 2, kHipro, Opened::Copy, ""},
    {"ZK3_copy_hipro", 3, kHipro, Opened::Copy, ""},
    {"Veltra8_tone_checker_sim", 14, kSim, Opened::ToneChecker, ""},
    {"Veltra8_tone_checker_hipro", 14, kHipro, Opened::ToneChecker, ""},
    {"Veltra6_tone_checker_hipro", 12, kHipro, Opened::ToneChecker, ""},
    {"Ferrin_tone_checker_sim", 6, kSim, Opened::ToneCheckerBeside, ""},
    {"Ferrin_tone_checker_hipro", 6, kHipro, Opened::ToneCheckerBeside, ""},
    {"Veltra8_data_log_sim", 14, kSim, Opened::DataLog, ""},
    {"Veltra8_data_log_hipro", 14, kHipro, Opened::DataLog, ""},
    {"Ferrin_data_log_hipro", 6, kHipro, Opened::DataLog, ""},
    {"Veltra8_autofit_sim", 14, kSim, Opened::Autofit, ""},
    {"Ferrin_hearing_loss_hipro", 6, kHipro, Opened::Autofit, ""},
};

// Any value without its own case, including Copy itself, maps to ToolDialog::Copy; the test calls
// this only from the tool branches.
screenkit::ToolDialog toolOf(Opened how) {
  switch (how) {
    case Opened::ToneChecker: return screenkit::ToolDialog::ToneChecker;
    case Opened::ToneCheckerBeside: return screenkit::ToolDialog::ToneCheckerBeside;
    case Opened::DataLog: return screenkit::ToolDialog::DataLog;
    case Opened::Autofit: return screenkit::ToolDialog::Autofit;
    default: return screenkit::ToolDialog::Copy;
  }
}

// Parameterised over DialogCase; the base fixture takes the screen code through the code()
// override.
class DialogLayout : public everyscreen::EveryScreenBase<DialogCase> {
 protected:
  const DialogCase& c() const { return GetParam(); }
  int16_t code() const override { return c().code; }

  // The Brisko config hook and the tool registrations are in place before any case opens a dialog.
  void SetUp() override {
    EveryScreenBase::SetUp();
    briskoscreen::SetBriskoConfigDialog(&briskoscreen::ShowBriskoConfig);
    faderon::tools::RegisterTools();
  }
  // Clears the Brisko hook SetUp installed, after the base teardown.
  void TearDown() override {
    EveryScreenBase::TearDown();
    briskoscreen::SetBriskoConfigDialog(nullptr);
  }

  // The bus is configured before the platform starts. An ASSERT here ends only open(), so every
  // caller must check HasFatalFailure afterwards.
  void open() {
    if (c().interfaceType == kHipro) {
      ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    }
    everyscreen::startPlatform(c().code, c().interfaceType, c().quorlMajor);
    // A fatal failure inside startPlatform returns only from it, so this stops before launching.
    if (HasFatalFailure()) return;
    everyscreen::launch(c().code);
    // Kept in screen_: it parents the opened dialogs and is skipped by shownDialog.
    screen_ = screenkit::testing::registeredScreen(c().code);
    ASSERT_NE(screen_, nullptr);
    if (c().interfaceType == kHipro) {
      // Over HI-PRO the left aid must have been read; on failure the screen's status(1) text is
      // printed.
      ASSERT_TRUE(State().LeftRead) << screen_->status(1).toStdString();
    }
  }

  // The modeless dialog the key showed.
  fk::Form* shownDialog() const {
    // Returns the first visible fk::Form in Qt's top-level list that is not the screen, or nullptr
    // when there is none.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<fk::Form*>(w); f && f != screen_ && f->isVisible()) return f;
    return nullptr;
  }
};

TEST_P(DialogLayout, EveryControlReachableAndEveryTextWhole) {
  fk::ScopedScript script;
  open();
  // open() can only return on a fatal assertion, so the test stops here rather than drive a
  // half-started screen.
  if (HasFatalFailure()) return;
  // Runs after the screen has launched and before any dialog opens, so the dialog sees the
  // variant's state.
  c().variant();
  // For example, name "Quorl_config_sim" gives the stem "dialog_Quorl_config_sim".
  const QString stem = QStringLiteral("dialog_%1").arg(QString::fromLatin1(c().name));
  QStringList faults;
  bool driven = false;
  // Marks that a dialog was reached and keeps its layout faults; it replaces faults, so only the
  // last driven form counts.
  auto drive = [&](fk::Form& f) {
    driven = true;
    faults = screenkit::testing::dialogLayoutFaults(f, stem);
    f.unload();  // closed as the window's close box does: nothing is kept
  };
  switch (c().how) {
    case Opened::Key:
      // Armed before the press because the press is what opens the modal; drive then runs on it.
      fk::driveNextModal(drive);
      press(QString::fromLatin1(c().key));
      break;
    case Opened::Voice:
      fk::driveNextModal(drive);
      veltra8screen::ShowVoicePromptConversions(screen_);
      break;
    case Opened::Preferences:
      fk::driveNextModal(drive);
      faderon::Preferences()->showModal(screen_);
      break;
    case Opened::Mda:
      fk::driveNextModal(drive);
      screenkit::mda::ShowMdaEditor(screen_);
      break;
    case Opened::Selection:
      // The selection window is not driven through driveNextModal; it is shown, activated and
      // checked directly.
      faderon::SelectionWindow()->show();
      fk::activateAsUser(faderon::SelectionWindow());
      fk::processEvents();
      // Over HI-PRO the window shows what Detect found on the bus.
      if (c().interfaceType == kHipro) faderon::SelectionWindow()->cmdDetect->click();
      // Lets the window settle after Detect, or after activation when no Detect was clicked,
      // before checking its layout.
      fk::processEvents();
      drive(*faderon::SelectionWindow());
      break;
    case Opened::Copy:
    case Opened::ToneChecker:
    case Opened::DataLog:
    case Opened::Autofit:
      fk::driveNextModal(drive);
      // openToolDialog must report true; a false return ends the test here.
      ASSERT_TRUE(screenkit::openToolDialog(toolOf(c().how), screen_));
      break;
    case Opened::Modeless:
    case Opened::ToneCheckerBeside: {
      // Both cases leave their dialog open beside the screen, so it is found afterwards with
      // shownDialog.
      if (c().how == Opened::Modeless)
        press(QString::fromLatin1(c().key));
      else
        ASSERT_TRUE(screenkit::openToolDialog(toolOf(c().how), screen_));
      fk::Form* dialog = shownDialog();
      ASSERT_NE(dialog, nullptr) << "the key shows its dialog";
      fk::activateAsUser(dialog);  // as the user's click on it does
      fk::processEvents();
      drive(*dialog);
      break;
    }
  }
  // Stays false when no dialog reached drive, such as a press that opened no modal.
  ASSERT_TRUE(driven) << "the dialog opened";
  // drive unloads the form, so any modal still counted here was opened but never closed.
  EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  // Comparing the joined text to an empty string prints every fault, one per line, when the check
  // fails.
  EXPECT_EQ(faults.join("\n").toStdString(), "");
}

// googletest prints the case by this name in failure messages instead of the struct's raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

// The lambda turns each row's name into its test name, as in
// EveryDialog/DialogLayout.EveryControlReachableAndEveryTextWhole/Selection.
INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogLayout, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
