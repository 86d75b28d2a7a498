/*
 * Builds the amplifier-selection window and carries the user from choosing an interface, through
 * detection or a simulated circuit choice, to opening the fitting screen. The window reads and
 * writes the shared process state from State(). onLoad sets start values step by step through
 * LoadStep. onActivate lays out the circuit options and then marks the detected circuit. onUnload
 * stores the window position, saves the settings and closes the drivers. Detection runs through
 * the replaceable device table. Picking a new interface closes the drivers, forgets what was found
 * and initialises them again.
 */
#include "faderon/ui/frm_selection.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <exception>

#include "faderon/file_utilities.h"
#include "faderon/program_folder.h"
#include "faderon/run_and_wait.h"
#include "faderon/screen_registry.h"
#include "faderon/settings.h"
#include "faderon/state.h"
#include "faderon/ui/device_port.h"
#include "faderon/ui/frm_preferences.h"
#include "faderon/ui/launchers.h"
#include "faderon/ui/startup.h"
#include "faderon/ui/window_positions.h"
#include "faderon_device/device.h"

namespace faderon {
namespace {

// Indices 0..13 are shared by optCircuitSelection and kCircuitOptions.
constexpr int kOptionCount = 14;
constexpr int kHiddenOption = 9;  // CorvaneEG: no screen in Faderon
constexpr int kOptionWidth = 2280;

// Maps an option index to the platform code and circuit type that a simulated choice writes to
// both sides. Options 5 and 7 share platform code 6 and differ only in circuit type, which
// ShowDetectResult uses to tell them apart (70 selects option 7).
struct CircuitOption {
  const char* caption;
  int16_t platformCode;
  int16_t circuitType;
};

const CircuitOption kCircuitOptions[kOptionCount] = {
    {"Mirabel 2C and 2CT", 1, 3}, {"Quorl", 5, 9},      {"Mirabel AFC", 2, 5},
    {"Mirabel NR and NR+", 3, 6}, {"Brisko", 4, 7},     {"Ferrin ", 6, 10},
    {"Quorl NR", 7, 16},          {"Tamsel", 6, 70},    {"Kelvade 150", 9, 9},
    {"CorvaneEG", 10, 19},        {"Kelvade 450", 11, 8}, {"Veltra 6", 12, 20},
    {"Veltra 4", 13, 21},         {"Veltra 8", 14, 23},
};

struct InterfaceItem {
  const char* caption;
  int32_t programmer;
};

// Menu order differs from interface-number order, and the two static lookups convert between them.
// For example, menu item 2 stands for interface 4.
const InterfaceItem kInterfaceItems[6] = {
    {"&Hipro", 0}, {"&MicroCard/MicroConnect", 1}, {"&Tavbox", 4},
    {"&EMiniTec", 5}, {"&Simulation", 2},          {"&Noah Link", 3},
};

const char* const kFirstRunMessage =
    "You are starting in Simulation mode. You can choose a Circuit then click the right arrow "
    "on the toolbar to use Faderon without any real devices connected.\r\r"
    "To work with a real device, plug the programmer into your computer and the device into "
    "the programmer then choose your programmer type under the menu 'Programming Interface'. "
    "Then press 'Detect'. "
    "Once your device is detected click the right arrow on the toolbar to go to the Faderon "
    "window.";

// A drawn ear, 495 twips square; the right ear is the mirror image of the left.
QPixmap EarPicture(bool right) {
  // The square pixmap is 495 twips converted to pixels, filled transparent so only the strokes
  // show on the label.
  const int px = fk::toPixelsX(495);
  QPixmap pm(px, px);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Translating by the width and then scaling x by -1 maps each x to px - x. The same path
  // therefore draws the mirrored ear.
  if (right) {
    p.translate(px, 0);
    p.scale(-1, 1);
  }
  const QColor c = right ? QColor(0xFF, 0, 0) : QColor(0, 0, 0xC0);
  // The pen is one twelfth of the side but never under 2 pixels. A 33-pixel picture gets a
  // 2.75-pixel pen; a 20-pixel picture gets 2.
  p.setPen(QPen(c, std::max(2.0, px / 12.0), Qt::SolidLine, Qt::RoundCap));
  QPainterPath outer;
  const double w = px, h = px;
  outer.moveTo(w * 0.30, h * 0.70);
  outer.cubicTo(w * 0.10, h * 0.20, w * 0.45, h * 0.02, w * 0.68, h * 0.12);
  outer.cubicTo(w * 0.92, h * 0.25, w * 0.85, h * 0.55, w * 0.62, h * 0.70);
  outer.cubicTo(w * 0.50, h * 0.80, w * 0.58, h * 0.95, w * 0.40, h * 0.92);
  p.drawPath(outer);
  QPainterPath inner;
  inner.moveTo(w * 0.42, h * 0.55);
  inner.cubicTo(w * 0.35, h * 0.30, w * 0.55, h * 0.22, w * 0.65, h * 0.35);
  p.drawPath(inner);
  return pm;
}

// Runs one named step of the load, reporting a failure and going on with the next step.
void LoadStep(const char* name, const std::function<void()>& step) {
  // A std::exception from the step is shown with the step's name and then swallowed. An exception
  // of any other type is not caught here.
  try {
    step();
  } catch (const std::exception& e) {
    fk::msgBox(QString::fromUtf8(name) + QStringLiteral("    0    ") + QString::fromUtf8(e.what()));
  }
}

// Silent on success; a message appears only when the save reports failure.
void ReportSaveFailure(const SaveResult& r) {
  if (!r.ok())
    fk::msgBox(QStringLiteral("Settings could not be saved: ") + QString::fromStdString(r.description));
}

}  // namespace

// --- design ---------------------------------------------------------------------------------

frmSelection::frmSelection() : fk::Form(QStringLiteral("frmSelection")) {
  setCaption(QStringLiteral("Faderon Circuit Selection"));
  fk::place(this, 0, 0, 5600, 7035);

  // Toolbar1_ButtonClick compares against the button keys "exit" and "selection". The glyph keys
  // tie each button to its image in the list.
  Toolbar1 = new fk::Toolbar(this, QStringLiteral("Toolbar1"));
  fk::ImageList images;
  images.addGlyph(QStringLiteral("exitsign"), QStringLiteral("X"), QColor(0xC0, 0, 0));
  images.addGlyph(QStringLiteral("adjustment2"), QStringLiteral("\u25B6"), QColor(0, 0x90, 0));
  Toolbar1->setImageList(images);
  Toolbar1->addButton(QStringLiteral("exit"), QStringLiteral("Exit"), QStringLiteral("exitsign"));
  Toolbar1->addButton(QStringLiteral("selection"), QStringLiteral("Load Adjustment Module"),
                      QStringLiteral("adjustment2"));
  Toolbar1->onButtonClick = [this](fk::ToolbarButton* b) { Toolbar1_ButtonClick(b->key()); };

  // The right ear on the window's left half.
  for (int i = 0; i < 2; ++i) {
    // Element 1 draws the mirrored ear. ShowDetectResult and ShowSimulationSides show each ear
    // only when its side is present.
    auto* pic = picRL.add(i, new fk::Label(this, QStringLiteral("picRL"), {}, i));
    pic->setPixmap(EarPicture(i == 1));
    pic->setScaledContents(true);
    fk::place(pic, i == 0 ? 3120 : 1560, 600, 495, 495);
    pic->setVisible(false);
  }
  // Each version label sits under the ear of its side and shows either that side's amplifier
  // version or "Simulate".
  lblRightVersion = new fk::Label(this, QStringLiteral("lblRightVersion"));
  lblRightVersion->setAlign(fk::Align::Right);
  fk::place(lblRightVersion, 480, 1140, 1575, 255);
  lblLeftVersion = new fk::Label(this, QStringLiteral("lblLeftVersion"));
  fk::place(lblLeftVersion, 3120, 1140, 1575, 255);

  FraSelection = new fk::Frame(this, QStringLiteral("FraSelection"), QStringLiteral("Circuit Selection"));
  fk::place(FraSelection, 150, 1500, 5250, 3110);
  // The design places options 0..6 in the left column and 7..13 in the right, 380 twips apart.
  // LayoutCircuitOptions moves them again once option 9 is hidden.
  for (int i = 0; i < kOptionCount; ++i) {
    auto* o = optCircuitSelection.add(
        i, new fk::OptionButton(FraSelection, QStringLiteral("optCircuitSelection"),
                                QString::fromUtf8(kCircuitOptions[i].caption), i));
    fk::setFont(o, QStringLiteral("MS Sans Serif"), 8.25, true);
    // Wider than the captions need on the original system: the fonts here run wider.
    fk::place(o, i < 7 ? 120 : 2880, 340 + 380 * (i % 7), kOptionWidth, 375);
    // Option 4 starts in the simulated colour; every other option starts plain.
    fk::setForeColor(o, i == 4 ? kOptionSimulated : kOptionPlain);
    // The handler runs on mouse-up, not on click, and passes the index fixed when the option was
    // made.
    o->onMouseUp = [this, i](Qt::MouseButton, Qt::KeyboardModifiers, double, double) {
      optCircuitSelection_MouseUp(static_cast<int16_t>(i));
    };
  }

  cmdDetect = new fk::CommandButton(this, QStringLiteral("cmdDetect"), QStringLiteral("Detect"));
  fk::place(cmdDetect, 2130, 4910, 1335, 495);
  cmdDetect->onClick = [this] { cmdDetect_Click(); };

  frmManufactureSelection = new fk::Frame(this, QStringLiteral("frmManufactureSelection"),
                                          QStringLiteral("Manufacture Selection"));
  fk::place(frmManufactureSelection, 1170, 5705, 3255, 735);
  cbManf = new fk::ComboBox(frmManufactureSelection, QStringLiteral("cbManf"));
  fk::place(cbManf, 180, 300, 2895, 315);
  cbManf->onClick = [this] { cbManf_Click(); };

  fraInterfaceChannel = new fk::Frame(this, QStringLiteral("fraInterfaceChannel"),
                                      QStringLiteral("Interface Channel"));
  fk::place(fraInterfaceChannel, 240, 6000, 2400, 615);
  // The channel frame is built hidden. Option1 0 is the left side and 1 the right, and the left
  // one starts selected.
  fraInterfaceChannel->setVisible(false);
  for (int i = 0; i < 2; ++i) {
    auto* o = Option1.add(i, new fk::OptionButton(fraInterfaceChannel, QStringLiteral("Option1"),
                                                  i == 0 ? QStringLiteral("Left") : QStringLiteral("Right"), i));
    fk::place(o, 120 + 1080 * i, 240, 975, 255);
    o->onClick = [this, i] { Option1_Click(i); };
  }
  Option1[0]->setValueSilently(true);

  mnuPI = addMenu(QStringLiteral("mnuPI"), QStringLiteral("&Programming Interface"));
  // Menu item i carries kInterfaceItems[i]. Its handler converts the item index to an interface
  // number.
  for (int i = 0; i < 6; ++i) {
    auto* m = mnuprogrammer.add(
        i, mnuPI->add(QStringLiteral("mnuprogrammer"), QString::fromUtf8(kInterfaceItems[i].caption), i));
    m->onClick = [this, i] { mnuprogrammer_Click(i); };
  }
  // Item 5 starts hidden, and onLoad's "set programmer" step makes it visible again.
  mnuprogrammer[5]->setVisible(false);
  mnuTools = addMenu(QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
  mnuVoicePrompts = mnuTools->add(QStringLiteral("mnuVoicePrompts"), QStringLiteral("Voice Prompts"));
  mnuVoicePrompts->onClick = [this] { mnuVoicePrompts_Click(); };
  mnuLaunchReceiverSelector =
      mnuTools->add(QStringLiteral("mnuLaunchReceiverSelector"), QStringLiteral("Change Receivers"));
  mnuLaunchReceiverSelector->onClick = [this] { mnuLaunchReceiverSelector_Click(); };
  mnuLaunchMicSelector = mnuTools->add(QStringLiteral("mnuLaunchMicSelector"), QStringLiteral("Change Mics"));
  mnuLaunchMicSelector->onClick = [this] { mnuLaunchMicSelector_Click(); };
  mnuPreferences = addMenu(QStringLiteral("mnuPreferences"), QStringLiteral("Pre&ferences"));
  mnuPreferences->onClick = [this] { mnuPreferences_Click(); };
}

// --- tables ---------------------------------------------------------------------------------

int frmSelection::MenuItemOfInterface(int32_t programmer) {
  // A linear search over the six items. Interface 3 gives item 5, interface 2 gives item 4, and an
  // unlisted number such as 7 falls back to item 4.
  for (int i = 0; i < 6; ++i)
    if (kInterfaceItems[i].programmer == programmer) return i;
  return 4;
}

int32_t frmSelection::InterfaceOfMenuItem(int index) {
  // Index 2 gives interface 4. An index below 0 or above 5 gives 0, the interface of item 0.
  return index >= 0 && index < 6 ? kInterfaceItems[index].programmer : 0;
}

QString frmSelection::ManufacturerName(int number) {
  // Number 0 has its own name; every other number n reads "Manufacturer n". cbManf_Click relies on
  // this being the same text the list was filled with.
  if (number == 0) return QStringLiteral("Corvane");
  return QStringLiteral("Manufacturer %1").arg(number);
}

// --- load, activate, unload ----------------------------------------------------------------

void frmSelection::onLoad() {
  ProcessState& s = State();
  // Each step runs under LoadStep, so a step that throws is reported by name and the later steps
  // still run. LoggingOn is set here, before the data-folder step hands it to DoLogging.
  LoadStep("Caption Settings", [&] {
    if (!s.IconPath.empty()) setIconFile(QString::fromStdString(s.IconPath));
    s.LoggingOn = true;
    s.DetectState = kDetectNone;
    s.VersionText = "Faderon Software v" + VersionNumbers();
    setCaption(QString::fromStdString(s.VersionText) + QStringLiteral(" - Amplifier Selection"));
  });
  LoadStep("app data Config", [&] {
    FileUtilities& fu = TheFileUtilities();
    fu.ApplicationLocalDataCompanySubFolder("\\Corvane");
    fu.ApplicationLocalDataSoftwareSubFolder("\\Faderon");
    fu.ApplicationRoamingDataCompanySubFolder("\\Corvane");
    fu.ApplicationRoamingDataSoftwareSubFolder("\\Faderon");
    fu.ApplicationMainLogFileName("\\Faderon.log");
    fu.DoLogging(s.LoggingOn);
  });
  LoadStep("set programmer", [&] {
    mnuprogrammer[5]->setVisible(true);
    update();
  });
  LoadStep("set globals", [&] {
    s.AidDetected = false;
    fk::setHeight(this, 7035);
    fk::setWidth(this, 5600);
    s.SelectedManufacturer = {0, 0};
  });
  LoadStep("set screen", [&] {
    // Twips per pixel are rounded to the nearest whole number; for example, 14.6 becomes 15.
    s.ScreenTwipsPerPixelX = static_cast<int16_t>(std::lround(fk::twipsPerPixelX()));
  });
  LoadStep("set programmer2", [&] {
    // All checks are cleared here, so only the item checked in the next step ends up checked.
    for (auto& [i, m] : mnuprogrammer) m->setChecked(false);
    cbManf->clear();
    for (int n = 0; n < kManufacturerCount; ++n) cbManf->addItem(ManufacturerName(n), n);
    // The list holds numbers 0..256 with entry 0 selected, matching the SelectedManufacturer of
    // {0, 0} set earlier.
    cbManf->setListIndexSilently(0);
  });
  LoadStep("Programmer2", [&] {
    // An Active_Programmer outside 0..5 is replaced by 2, the Simulation item's interface, and the
    // first-run message is shown.
    if (s.Active_Programmer < 0 || s.Active_Programmer > 5) {
      s.Active_Programmer = 2;
      fk::msgBox(QString::fromUtf8(kFirstRunMessage));
    }
    optCircuitSelection[7]->setCaption(QStringLiteral("Tamsel"));
    mnuprogrammer[MenuItemOfInterface(s.Active_Programmer)]->setChecked(true);
    // In simulation both sides are shown present and option 13 is selected through the mouse-up
    // handler. That handler writes platform code 14 and circuit type 23 to both sides.
    if (s.Active_Programmer == 2) {
      ShowSimulationSides();
      s.SimulationMode = true;
      s.DetectState = kDetectBoth;
      s.PlusVariant = {true, true};
      optCircuitSelection[7]->setCaption(QStringLiteral("Tamsel plus"));
      optCircuitSelection[13]->setValueSilently(true);
      optCircuitSelection_MouseUp(13);
    }
  });
  LoadStep("Set Active ear", [&] {
    Option1[0]->setValueSilently(true);
    // ActiveEar and RLChannel both 0 match Option1 0, the left side, being selected.
    s.ActiveEar = 0;
    s.RLChannel = 0;
  });
  LoadStep("Set window position", [&] {
    // The stored position is restored first, and the centring below uses the form's width.
    // Example: a width of 5600 and a 1335-wide Detect button give a left edge of 2132.5. cbManf is
    // centred inside its frame: (3255 - 2895) / 2 = 180.
    RestoreWindowPosition(this, s.SelectorPositionX, s.SelectorPositionY);
    const double w = fk::width(this);
    fk::setLeft(cmdDetect, (w - fk::width(cmdDetect)) / 2);
    fk::setLeft(frmManufactureSelection, (w - fk::width(frmManufactureSelection)) / 2);
    fk::setLeft(cbManf, (fk::width(frmManufactureSelection) - fk::width(cbManf)) / 2);
    setScaleOrigin(100, 100);
    update();
  });
}

void frmSelection::OpenInterface() {
  // Opening an interface can take seconds (NOAHlink): the window is up and says so meanwhile.
  fk::BusyPointer busy(this);
  // The caption is saved here and restored afterwards, so the progress text disappears once
  // initialisation ends, even when LoadStep has reported a failure.
  const QString kept = caption();
  setCaption(kept + QStringLiteral(" - opening the programming interface..."));
  // Lets the changed caption and the busy pointer paint before the blocking initialisation starts.
  QCoreApplication::processEvents();
  LoadStep("Init amps", [] { State().LastResult = Device().InitAllDrivers(); });
  setCaption(kept);
}

void frmSelection::onActivate() {
  // Runs on every activation. The layout step clears every option's colour and value, so
  // ShowDetectResult must come after it to mark the detected circuit again.
  mnuVoicePrompts->setVisible(true);
  LayoutCircuitOptions();
  ShowDetectResult();
}

void frmSelection::onUnload(bool&) {
  ProcessState& s = State();
  // The position is stored before SaveSettings so that the saved settings carry it.
  s.SelectorPositionX = static_cast<int32_t>(std::lround(fk::left(this)));
  s.SelectorPositionY = static_cast<int32_t>(std::lround(fk::top(this)));
  const SaveResult saved = SaveSettings();
  // The drivers are closed whether or not the settings could be saved.
  Device().CloseAllDrivers();
  ReportSaveFailure(saved);
}

// --- layout and detection result ------------------------------------------------------------

void frmSelection::SetOptionColour(int index, fk::VbColor c) {
  // Colours only when the array yields a control for the index.
  if (auto* o = optCircuitSelection[index]) fk::setForeColor(o, c);
}

void frmSelection::ClearOptions() {
  // Returns every option, hidden ones included, to the plain colour and unchecked.
  for (auto& [i, o] : optCircuitSelection) {
    fk::setForeColor(o, kOptionPlain);
    o->setValueSilently(false);
  }
}

// Hides option 9 and flows the visible options into two columns, filling the left column first. It
// then sizes the frame, the controls below it and the form. With 13 visible options rows is 7:
// options 0..6 go left, and options 7, 8 and 10..13 go right in rows 0..5. The frame height
// becomes 7 * 380 + 450 = 3110.
void frmSelection::LayoutCircuitOptions() {
  optCircuitSelection[kHiddenOption]->setVisible(false);
  int visible = 0;
  for (auto& [i, o] : optCircuitSelection)
    if (!o->isHidden()) ++visible;
  // Rounds up, so with an odd count the left column holds the extra option.
  const int rows = (visible + 1) / 2;
  int placed = 0;
  for (auto& [i, o] : optCircuitSelection) {
    fk::setForeColor(o, kOptionPlain);
    o->setValueSilently(false);
    if (o->isHidden()) continue;
    const bool first = placed < rows;
    const int row = first ? placed : placed - rows;
    fk::move(o, first ? 120 : 2880, 340 + 380 * row);
    ++placed;
  }
  // Each block below the frame sits 300 twips under the one above it, and the form ends 800 twips
  // below the manufacturer frame.
  fk::setHeight(FraSelection, rows * 380 + 450);
  fk::setTop(cmdDetect, fk::top(FraSelection) + fk::height(FraSelection) + 300);
  fk::setTop(frmManufactureSelection, fk::top(cmdDetect) + fk::height(cmdDetect) + 300);
  fk::setHeight(this, fk::top(frmManufactureSelection) + fk::height(frmManufactureSelection) + 800);
}

void frmSelection::ShowDetectResult() {
  ProcessState& s = State();
  // Only the low bit of ActiveEar is used, so side is always 0 or 1 and indexes the two-element
  // side arrays.
  const int side = s.ActiveEar & 1;
  int option = -1;
  // A DetectState of 50 or more maps no option, and an option is marked only below 10. The ears
  // and version labels below are updated in every case.
  if (s.DetectState < 50) {
    // Turns audio on with program 0 through the per-platform entry. Only codes 6, 12, 13 and 14
    // call it, which are the codes AudioOnPlatform handles.
    auto audioOn = [&](int16_t code) { Device().AudioOnPlatform(code, 0); };
    switch (s.PlatformCode[side]) {
      case 1: option = 0; break;
      case 2: option = 2; break;
      case 3: option = 3; break;
      case 4: option = 4; break;
      case 5:
        option = 1;
        optCircuitSelection[1]->setCaption(QStringLiteral("Quorl"));
        break;
      // Code 6 maps to option 7 when the side's circuit type is 70, and to option 5 otherwise.
      // Both cases turn audio on through code 6.
      case 6:
        if (s.CircuitType[side] == 70) {
          option = 7;
          // Plus when every side that holds a platform is a plus variant.
          const bool l = s.PlatformCode[0] != 0, r = s.PlatformCode[1] != 0;
          // Example: the left side holds a platform with PlusVariant[0] true and the right side
          // holds none, so the plus caption is shown. If both sides are empty, the plain caption
          // is shown.
          const bool plus = (l || r) && (!l || s.PlusVariant[0]) && (!r || s.PlusVariant[1]);
          optCircuitSelection[7]->setCaption(plus ? QStringLiteral("Tamsel plus") : QStringLiteral("Tamsel"));
        } else {
          option = 5;
          optCircuitSelection[5]->setCaption(QStringLiteral("Ferrin"));
        }
        audioOn(6);
        break;
      // Codes 7 and 8 share option 6 and differ only in its caption.
      case 7:
        option = 6;
        optCircuitSelection[6]->setCaption(QStringLiteral("Quorl NR"));
        break;
      case 8:
        option = 6;
        optCircuitSelection[6]->setCaption(QStringLiteral("Quorl DP8"));
        break;
      case 9: option = 8; break;
      case 11: option = 10; break;
      case 12: option = 11; audioOn(12); break;
      case 13: option = 12; audioOn(13); break;
      case 14: option = 13; audioOn(14); break;
      // Codes 0, 10 and any unlisted code leave option at -1, so nothing is marked.
      default: break;
    }
  }
  if (s.DetectState < 10 && option >= 0) {
    optCircuitSelection[option]->setValueSilently(true);
    // The colour shows the side that was found: the left colour for ActiveEar 0 and the right
    // colour for any other value.
    SetOptionColour(option, s.ActiveEar == 0 ? kOptionDetectedLeft : kOptionDetectedRight);
  }
  auto version = [&](int i) {
    // AmpVersion holds two numbers per side: elements 0 and 1 for side 0, and 2 and 3 for side 1.
    // For example, 2 and 5 show "Amp ver: 2.5".
    return QStringLiteral("Amp ver: %1.%2").arg(s.AmpVersion[2 * i]).arg(s.AmpVersion[2 * i + 1]);
  };
  // For an absent side the ear is hidden and the label emptied, but the label's visibility is left
  // as it was.
  if (s.LeftPresent) {
    picRL[0]->setVisible(true);
    lblLeftVersion->setVisible(true);
    lblLeftVersion->setCaption(s.SimulationMode ? QStringLiteral("Simulate") : version(0));
  } else {
    picRL[0]->setVisible(false);
    lblLeftVersion->setCaption(QString());
  }
  if (s.RightPresent) {
    picRL[1]->setVisible(true);
    lblRightVersion->setVisible(true);
    lblRightVersion->setCaption(s.SimulationMode ? QStringLiteral("Simulate") : version(1));
  } else {
    picRL[1]->setVisible(false);
    lblRightVersion->setCaption(QString());
  }
}

// --- detection ------------------------------------------------------------------------------

void frmSelection::cmdDetect_Click() {
  // Clearing first removes the previous mark and colours, so only the new result is shown.
  ClearOptions();
  CheckAndDetect();
  ShowDetectResult();
}

// The device layer's detection, through the replaceable device table and this window's
// message boxes.
static DetectionCalls WindowDetectionCalls() {
  // Each call reads the table's field at call time, so a fake or real entry put into the table
  // later is the one used. The reference stays valid because Device() returns a static.
  DevicePort& dev = Device();
  DetectionCalls calls;
  calls.InitAllDrivers = [&dev] { return dev.InitAllDrivers(); };
  calls.DetectSide = [&dev](int16_t side) { return dev.DetectSide(side); };
  calls.SetSideChannel = [&dev](int32_t channel, int16_t code) { return dev.SetSideChannel(channel, code); };
  calls.AudioOn = [&dev] { return dev.AudioOn(); };
  // okCancel only chooses the buttons; the box's answer is not passed back.
  calls.Message = [](const std::string& text, bool okCancel) {
    fk::msgBox(QString::fromStdString(text), okCancel ? fk::MsgButtons::OKCancel : fk::MsgButtons::OK);
  };
  return calls;
}

// Both procedures hand this window's call table to the namespace-level functions of the same
// names.
void frmSelection::CheckAndDetect() { faderon::CheckAndDetect(WindowDetectionCalls()); }

void frmSelection::DetectBothSides() { faderon::DetectBothSides(WindowDetectionCalls()); }

// --- circuit options ------------------------------------------------------------------------

void frmSelection::optCircuitSelection_MouseUp(int16_t index) {
  ProcessState& s = State();
  // A click picks a circuit only on the simulation interface, 2. On any other interface the user
  // is told to detect, and every option is cleared.
  if (s.Active_Programmer == 2) {
    // Both sides are first reset to code 1 and circuit 0, and all colours to plain.
    // SelectSimulatedCircuit then overwrites the codes and circuit types for the chosen index.
    s.PlatformCode = {1, 1};
    s.ScreenPlatformCode = {1, 1};
    s.CircuitType = {0, 0};
    for (auto& [i, o] : optCircuitSelection) fk::setForeColor(o, kOptionPlain);
    SelectSimulatedCircuit(index);
    // Option 6 gives a first version number of 2 on both sides, and every other option gives 0.
    // Only the first number of each side's pair is written.
    const int16_t major = index == 6 ? 2 : 0;
    s.AmpVersion[0] = major;
    s.AmpVersion[2] = major;
  } else {
    fk::msgBox(QStringLiteral("Use Detect to find the attached device(s) - If no device is attached "
                              "use simulation mode"));
    ClearOptions();
  }
}

void frmSelection::SelectSimulatedCircuit(int16_t index) {
  ProcessState& s = State();
  SetOptionColour(index, kOptionSimulated);
  // An index outside 0..13 falls back to platform code 1 and circuit type 3, the same values as
  // option 0.
  const bool known = index >= 0 && index < kOptionCount;
  const int16_t code = known ? kCircuitOptions[index].platformCode : 1;
  const int16_t circuit = known ? kCircuitOptions[index].circuitType : 3;
  // Both sides get the same platform, so the launcher opens the chosen platform whichever ear is
  // active.
  s.PlatformCode = {code, code};
  s.ScreenPlatformCode = {code, code};
  s.CircuitType = {circuit, circuit};
}

// --- interface menu -------------------------------------------------------------------------

void frmSelection::ShowSimulationSides() {
  // Marks both sides present in the state as well as on screen, so a later ShowDetectResult keeps
  // both ears shown.
  ProcessState& s = State();
  picRL[0]->setVisible(true);
  picRL[1]->setVisible(true);
  s.LeftPresent = s.RightPresent = true;
  lblLeftVersion->setVisible(true);
  lblRightVersion->setVisible(true);
  lblLeftVersion->setCaption(QStringLiteral("Simulate"));
  lblRightVersion->setCaption(QStringLiteral("Simulate"));
}

void frmSelection::mnuprogrammer_Click(int index) {
  // The order matters here. The new interface number is stored before SaveSettings so that it is
  // the one saved. The old interface's drivers are closed before the InitAllDrivers call at the
  // end opens them for the new one.
  fk::BusyPointer busy(this);
  ProcessState& s = State();
  ClearOptions();
  s.Active_Programmer = InterfaceOfMenuItem(index);
  Device().CloseAllDrivers();
  s.AidDetected = false;
  ReportSaveFailure(SaveSettings());
  s.SimulationMode = false;
  for (auto& [i, m] : mnuprogrammer) m->setChecked(false);
  picRL[0]->setVisible(false);
  picRL[1]->setVisible(false);
  optCircuitSelection[7]->setCaption(QStringLiteral("Tamsel"));
  // What was detected or simulated on the previous interface no longer holds: no audio-on or
  // screen may go to a circuit that the new interface has not found.
  s.PlatformCode = {0, 0};
  // With code 0 on both sides ShowDetectResult marks no option, and Toolbar1_ButtonClick opens no
  // screen until something is found.
  s.CircuitType = {-1, -1};
  s.LeftPresent = s.RightPresent = false;
  s.DetectState = kDetectNone;

  // Example: item 2 stores interface 4, and MenuItemOfInterface(4) gives 2, so the clicked item is
  // the one that ends up checked.
  mnuprogrammer[MenuItemOfInterface(s.Active_Programmer)]->setChecked(true);
  // Simulation shows both sides present at once. A real interface hides the version labels until
  // detection runs.
  if (s.Active_Programmer == 2) {
    s.DetectState = kDetectBoth;
    ShowSimulationSides();
    optCircuitSelection[7]->setCaption(QStringLiteral("Tamsel plus"));
    s.SimulationMode = true;
    s.PlusVariant = {true, true};
  } else {
    lblLeftVersion->setVisible(false);
    lblRightVersion->setVisible(false);
  }
  // Initialisation runs for every interface, simulation included. A nonzero answer shows the
  // no-programmer message.
  if (Device().InitAllDrivers() != 0) fk::msgBox(QString::fromUtf8(kMsgNoProgrammer));
}

// --- toolbar, lists, menus ------------------------------------------------------------------

void frmSelection::Toolbar1_ButtonClick(const QString& key) {
  ProcessState& s = State();
  // Exit unloads first, so onUnload saves the settings and closes the drivers before the program
  // ends.
  if (key == QLatin1String("exit")) {
    unload();
    fk::endProgram();
    return;
  }
  if (key != QLatin1String("selection")) return;
  {
    // The busy pointer lives only for this block, so it is gone before the window hides and the
    // screen opens.
    fk::BusyPointer busy(this);
    if (!s.SimulationMode && !s.AidDetected) CheckAndDetect();
  }
  // No screen opens while neither side holds a platform code. Otherwise the active side's code is
  // launched, even when only the other side holds one and the active code is 0.
  if (s.PlatformCode[0] != 0 || s.PlatformCode[1] != 0) {
    hide();
    LaunchScreenOf(s.PlatformCode[s.ActiveEar & 1]);
  }
}

void frmSelection::cbManf_Click() {
  int16_t number = 0;
  // Looks up the shown text among all 257 names. Text that matches no name gives 0.
  const QString shown = cbManf->text();
  for (int n = 0; n < kManufacturerCount; ++n) {
    if (ManufacturerName(n) == shown) {
      number = static_cast<int16_t>(n);
      break;
    }
  }
  // The same manufacturer is stored for both sides.
  State().SelectedManufacturer = {number, number};
}

void frmSelection::Option1_Click(int index) {
  ProcessState& s = State();
  // Any index other than 0 selects the right side. RLChannel follows ActiveEar, and the side
  // channel is always set through platform code 1.
  s.ActiveEar = index == 0 ? 0 : 1;
  s.RLChannel = s.ActiveEar;
  s.LastResult = Device().SetSideChannel(s.RLChannel, 1);
}

// Shown modal and owned by this window; the dialog reads the state in its own onLoad.
void frmSelection::mnuPreferences_Click() { Preferences()->showModal(this); }

void frmSelection::mnuVoicePrompts_Click() {
  // Without a registered dialog the user gets a message instead of the dialog.
  if (VoicePromptDialogRegistered()) {
    ShowVoicePromptDialog(this);
  } else {
    fk::msgBox(QStringLiteral("The voice-prompt conversion dialog is not available in this version of "
                              "Faderon."));
  }
}

void frmSelection::RunSelectorProgram(const char* program) {
  // The window is hidden while the picker runs and shown again once RunAndWait returns.
  hide();
  // The picker lies in the program folder, where the screens read the tables it fills.
  RunAndWait(ProgramFolder() + "/" + program);
  show();
  update();
}

void frmSelection::mnuLaunchMicSelector_Click() { RunSelectorProgram("Pickmic"); }
void frmSelection::mnuLaunchReceiverSelector_Click() { RunSelectorProgram("Pickrec"); }

// --- the one instance -----------------------------------------------------------------------

namespace {
// Both accessors below share this one slot, so SelectionWindow() and SelectionWindowLoaded()
// always refer to the same instance.
fk::FormSlot<frmSelection>& Slot() {
  static fk::FormSlot<frmSelection> slot;
  return slot;
}
}  // namespace

frmSelection* SelectionWindow() { return Slot().get(); }
bool SelectionWindowLoaded() { return Slot().isLoaded(); }

}  // namespace faderon
