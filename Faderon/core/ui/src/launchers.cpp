/*
 * Opens the programming screen for a platform code. LaunchScreenOf sends each code to its
 * launcher, and every launcher gets the registered screen through ScreenOrExplain. When the screen
 * or its driver library is missing, ScreenOrExplain tells the user and shows the selection window
 * again. When the screen can open, it first clears the special mode and the read records in the
 * shared State(). Most launchers set the side channel on the device before this lookup, so the
 * driver call happens even when the screen then fails to open. They then set the caption,
 * ProgrammerTitle and platform-specific controls, and show the screen.
 */
#include "faderon/ui/launchers.h"

#include <formkit/formkit.h>

#include "faderon/screen_registry.h"
#include "faderon/state.h"
#include "faderon/ui/device_port.h"
#include "faderon/ui/startup.h"

namespace faderon {
namespace {

// The registered screen of the platform, or nullptr after telling the user that it is not
// available and showing the selection window again.
const ScreenEntry* ScreenOrExplain(int16_t platformCode, const char* title) {
  // Lookup fails for codes never registered and for codes outside 1 to 14; the message names the
  // title the launcher passed in.
  const ScreenEntry* e = RegisteredScreen(platformCode);
  if (!e) {
    fk::msgBox(QStringLiteral("The %1 screen is not available in this version of Faderon.")
                   .arg(QString::fromUtf8(title)));
    ShowSelectionWindow();
    return nullptr;
  }
  // Without its driver a screen could only show errors.
  const std::string missing =
      Device().MissingDriverLibrary ? Device().MissingDriverLibrary(platformCode) : std::string();
  if (!missing.empty()) {
    fk::msgBox(QStringLiteral("The %1 screen cannot be opened: its driver library %2 is not "
                              "installed beside Faderon.")
                   .arg(QString::fromUtf8(title), QString::fromStdString(missing)));
    ShowSelectionWindow();
    return nullptr;
  }
  // A screen opens without the special mode; only a ZK1 read or its dialogs set it again.
  State().SpecialMode = false;
  // It opens with both sides unread: the records an earlier opening left are no reading of
  // the aids, which may have changed since.
  State().ForgetReads();
  // Both resets happen only on this path, so a refused screen leaves the special mode and earlier
  // reads as they were.
  return e;
}

QString CaptionOf(const char* text) {
  // Appends the version, e.g. " Mirabel Brisko Programmer" becomes " Mirabel Brisko Programmer -
  // version 1.0.0" when VersionNumbers gives 1.0.0; the launchers' leading space is kept.
  return QString::fromUtf8(text) + QStringLiteral(" - version ") +
         QString::fromStdString(VersionNumbers());
}

// Shows or hides the named control of type T; index picks among same-named controls, as the Ferrin
// launcher does with side 0 or 1, and a control the form lacks is skipped.
template <class T>
void SetVisible(fk::Form* f, const char* name, bool on, int index = -1) {
  if (auto* w = fk::find<T>(f, QString::fromUtf8(name), index)) w->setVisible(on);
}

// Hides only the four program keys of Toolbar1; other keys stay as they are, and a form without
// that toolbar or key is left unchanged.
void HideProgramButtons(fk::Form* f) {
  if (auto* bar = fk::find<fk::Toolbar>(f, QStringLiteral("Toolbar1"))) {
    for (const char* key : {"ProgA", "ProgB", "ProgC", "ProgD"})
      if (fk::ToolbarButton* b = bar->button(QString::fromUtf8(key))) b->setVisible(false);
  }
}

// Kind "shown": side selection on the platform's driver, the title, then the screen.
void LaunchShown(int16_t platformCode, const char* title) {
  ProcessState& s = State();
  // The title is stored before the lookup, so it is set even when the screen is then refused.
  s.LastResult = Device().SetSideChannel(s.RLChannel, platformCode);
  s.ProgrammerTitle = title;
  if (const ScreenEntry* e = ScreenOrExplain(platformCode, title)) e->form()->show();
}

// Loads the screen; its load step shows it (shown here when it does not).
fk::Form* Loaded(const ScreenEntry& e) {
  fk::Form* f = e.form();
  f->load();
  if (!f->isVisible()) f->show();
  return f;
}

void Display(const ScreenEntry& e) {
  // display_values is optional in a ScreenEntry; an empty one is skipped.
  if (e.display_values) e.display_values();
}

}  // namespace

void Launch_ZK1_GUI() {
  ProcessState& s = State();
  // Code 1 is also the fallback of LaunchScreenOf, so codes without a launcher of their own reach
  // this screen.
  s.LastResult = Device().SetSideChannel(s.RLChannel, 1);
  const ScreenEntry* e = ScreenOrExplain(1, "Mirabel 2CH Programmer");
  if (!e) return;
  fk::Form* f = e->form();
  // Loaded by hand instead of through Loaded, so the input options are set before the single show
  // at the end.
  f->load();
  f->setCaption(CaptionOf(" Mirabel 2CH Programmer"));
  s.ProgrammerTitle = "Mirabel 2CH Programmer";

  auto input = [f](int i, bool visible, const char* caption) {
    auto* o = fk::find<fk::OptionButton>(f, QStringLiteral("OptInputMUX"), i);
    if (!o) return;
    o->setVisible(visible);
    if (caption) o->setCaption(QString::fromUtf8(caption));
  };
  // ActiveEar & 1 keeps the low bit, e.g. ActiveEar 3 reads CircuitType[1]. A nullptr caption
  // leaves the option's text as it is, while "" clears it. Types 2 and 3 relabel all four options,
  // and every other type hides the first two.
  switch (s.CircuitType[s.ActiveEar & 1]) {
    case 0:
      input(0, false, nullptr);
      input(1, true, "Input 1");
      input(2, true, "Input 2");
      input(3, true, "Input 3");
      break;
    case 2:
    case 3:
      input(0, false, "");
      input(1, true, "T-Coil");
      input(2, true, "Aux");
      input(3, true, "Mic");
      break;
    default:
      input(0, false, nullptr);
      input(1, false, nullptr);
      input(2, true, "T-Coil");
      input(3, true, "Mic");
      break;
  }
  f->show();
}

void Launch_ZK2_GUI() {
  ProcessState& s = State();
  s.LastResult = Device().SetSideChannel(s.RLChannel, 2);
  // Both calls store into LastResult, so it ends with the result of the platform-id call.
  s.LastResult = Device().ZK_set_platform_id(5);
  const ScreenEntry* e = ScreenOrExplain(2, "Mirabel 4-Channel Programmer");
  if (!e) return;
  fk::Form* f = Loaded(*e);
  SetVisible<fk::Frame>(f, "Frame4", true);
  f->setCaption(CaptionOf(" Mirabel 4-Channel Programmer"));
  s.ProgrammerTitle = "Mirabel 4-Channel Programmer";
  SetVisible<fk::Label>(f, "Label19", true);
  SetVisible<fk::Label>(f, "Label20", true);
  HideProgramButtons(f);
  Display(*e);
}

void Launch_ZK3_GUI() {
  ProcessState& s = State();
  s.LastResult = Device().SetSideChannel(s.RLChannel, 3);
  const ScreenEntry* e = ScreenOrExplain(3, "Mirabel 4CH NR/NR+ Programmer");
  if (!e) return;
  fk::Form* f = Loaded(*e);
  f->setCaption(CaptionOf(" Mirabel 4CH NR/NR+ Programmer"));
  SetVisible<fk::Frame>(f, "Frame4", true);
  s.ProgrammerTitle = "Mirabel 4CH NR/NR+ Programmer";
  SetVisible<fk::Label>(f, "Label20", true);
  SetVisible<fk::Label>(f, "Label2", true);
  HideProgramButtons(f);
  Display(*e);
}

void Launch_Brisko_GUI() {
  ProcessState& s = State();
  s.LastResult = Device().SetSideChannel(s.RLChannel, 4);
  const ScreenEntry* e = ScreenOrExplain(4, "Mirabel Brisko Programmer");
  if (!e) return;
  fk::Form* f = Loaded(*e);
  f->setCaption(CaptionOf(" Mirabel Brisko Programmer"));
  s.ProgrammerTitle = "Mirabel Brisko Programmer";
  HideProgramButtons(f);
  Display(*e);
}

void Launch_ZRV_GUI() {
  ProcessState& s = State();
  const ScreenEntry* e = ScreenOrExplain(6, "Ferrin Programmer");
  if (!e) return;
  fk::Form* f = Loaded(*e);
  // Any nonzero RLChannel counts as side 1. Only that side's compression and equaliser frames stay
  // visible, and ActiveEar is set to match.
  const int side = s.RLChannel != 0 ? 1 : 0;
  SetVisible<fk::Frame>(f, "frmCompression", true, side);
  SetVisible<fk::Frame>(f, "frmCompression", false, 1 - side);
  SetVisible<fk::Frame>(f, "frameEgualizer", true, side);
  SetVisible<fk::Frame>(f, "frameEgualizer", false, 1 - side);
  s.ActiveEar = static_cast<int16_t>(side);
  // This launcher makes no side-channel call; it selects CurrentProgram on the driver instead.
  s.LastResult = Device().Ferrin_Set_active_program(s.CurrentProgram);
  f->setCaption(CaptionOf(" Ferrin Programmer"));
  s.ProgrammerTitle = "Ferrin Programmer";
  HideProgramButtons(f);
  // FillFields, when the entry has one, runs before display_values, so the fields are filled
  // before the values are shown.
  if (e->FillFields) e->FillFields();
  Display(*e);
}

// These all go through LaunchShown, which shows the form directly without a load step; they differ
// only in code and title.
void Launch_Quorl_GUI() { LaunchShown(5, "Quorl Programmer"); }
void Launch_QuorlNR_GUI() { LaunchShown(7, "QuorlNR Programmer"); }
void Launch_QuorlDP8_GUI() { LaunchShown(8, "Quorl DP8 Programmer"); }
void Launch_Kelvade_GUI() { LaunchShown(9, "Kelvade 150 Programmer"); }
void Launch_Klvd450_GUI() { LaunchShown(11, "Kelvade 450 Programmer"); }
void Launch_Veltra6_GUI() { LaunchShown(12, "Veltra 6 Programmer"); }
void Launch_Veltra4_GUI() { LaunchShown(13, "Veltra 4 Programmer"); }
void Launch_Veltra8_GUI() { LaunchShown(14, "Veltra 8 Programmer"); }

// Codes 1 and 10, and any other value without a case, including 0 and negatives, fall to the ZK1
// launcher.
void LaunchScreenOf(int16_t platformCode) {
  switch (platformCode) {
    case 2: Launch_ZK2_GUI(); break;
    case 3: Launch_ZK3_GUI(); break;
    case 4: Launch_Brisko_GUI(); break;
    case 5: Launch_Quorl_GUI(); break;
    case 6: Launch_ZRV_GUI(); break;
    case 7: Launch_QuorlNR_GUI(); break;
    case 8: Launch_QuorlDP8_GUI(); break;
    case 9: Launch_Kelvade_GUI(); break;
    case 11: Launch_Klvd450_GUI(); break;
    case 12: Launch_Veltra6_GUI(); break;
    case 13: Launch_Veltra4_GUI(); break;
    case 14: Launch_Veltra8_GUI(); break;
    default: Launch_ZK1_GUI(); break;
  }
}

}  // namespace faderon
