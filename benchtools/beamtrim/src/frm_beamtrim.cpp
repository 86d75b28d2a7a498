/*
 * Builds and runs the calibration window. The constructor lays out the controls and wires the
 * handlers. onLoad fills the lists from the shared Settings, starts the drivers and, when Connect
 * is set, the analyzer; onUnload saves the settings and shuts everything down. The mode is kept
 * both in ManualCalFlag (-1 manual, 0 automatic) and in settings_.Connect, and
 * optFonixEnable_Click and ShowManualMode change them together. Calibration runs in dir_tests_,
 * which shares fonix_ with the window, and every status change is redrawn through UpdateStatus
 * from the three status strings.
 */
#include "beamtrim/frm_beamtrim.h"

#include <QApplication>

#include <exception>

#include "beamtrim/drivers.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "formkit/menu.h"

namespace beamtrim {

namespace {

constexpr int kMajor = 1, kMinor = 0, kRevision = 0;

// The combo's list index is the position in kProgrammers, while the stored ProgrammerType is
// interface_number. So "Not Connected" is index 0 but number 2.
struct Programmer {
  const char* entry;
  int32_t interface_number;
};
constexpr Programmer kProgrammers[] = {
    {"Not Connected", 2}, {"HI-PRO", 0}, {"MicroCard/MicroConnect", 1}, {"Tavbox", 4},
    {"eMiniTec", 5}};

const char* const kSpacings[] = {"5mm", "6mm", "7mm", "8mm", "9mm", "10mm", "12mm", "14mm"};

void Box(const char* text) { fk::msgBox(QString::fromUtf8(text)); }

// A step of the window's load: a failure is shown and the load goes on.
template <class F>
void Trapped(F&& step) {
  // Only std::exception is caught; anything else leaves onLoad.
  try {
    step();
  } catch (const std::exception& e) {
    fk::msgBox(QStringLiteral("Error # - 5. ") + QString::fromStdString(e.what()));
  }
}

}  // namespace

// fonix_ is built on *sweeplink_, so sweeplink_ must be initialized first. A null binding is
// replaced by a default one.
frmBeamtrim::frmBeamtrim(Settings& settings, std::string settings_path,
                         std::unique_ptr<benchtools::SweeplinkBinding> sweeplink)
    : fk::Form(QStringLiteral("frmBeamtrim")),
      settings_(settings),
      settings_path_(std::move(settings_path)),
      sweeplink_(sweeplink ? std::move(sweeplink) : std::make_unique<benchtools::SweeplinkBinding>()),
      fonix_(*sweeplink_),
      dir_tests_(*this, fonix_) {
  setCaption(QStringLiteral("Beamtrim"));
  setBorderStyle(fk::BorderStyle::Fixed);
  QWidget* c = client();

  Label1 = new fk::Label(c, "Label1",
                         "Connect HI receiver to FONIX 2cc coupler and place instrument in FONIX "
                         "chamber with microphones as close to the center of the chamber as "
                         "possible. Choose the appropraite Microphone Port Spacing and then click "
                         "on the Calibrate button to begin the calibration procedure.");
  Label1->setWordWrap(true);
  Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
  fk::place(Label1, 120, 120, 7200, 1150);

  FraFryeControl = new fk::Frame(c, "FraFryeControl", "FONIX Communication");
  fk::place(FraFryeControl, 120, 1380, 3600, 2100);
  ComPortSel = new fk::ComboBox(FraFryeControl, "ComPortSel");
  fk::place(ComPortSel, 120, 300, 1800, 315);
  btnFonixInit = new fk::CommandButton(FraFryeControl, "btnFonixInit", "Initialize");
  fk::place(btnFonixInit, 2040, 270, 1400, 375);
  optFonixEnable.add(0, new fk::OptionButton(FraFryeControl, "optFonixEnable",
                                             "Disable (Manual Calibration)", 0));
  fk::place(optFonixEnable[0], 120, 900, 3300, 300);
  optFonixEnable.add(1, new fk::OptionButton(FraFryeControl, "optFonixEnable",
                                             "Enable (Automatic Calibration)", 1));
  fk::place(optFonixEnable[1], 120, 1300, 3300, 300);

  lblProgrammer = new fk::Label(c, "lblProgrammer", "Programmer type:");
  fk::setFont(lblProgrammer, "MS Sans Serif", 9.75);
  fk::place(lblProgrammer, 120, 3600, 1900, 300);
  cbProgrammer = new fk::ComboBox(c, "cbProgrammer");
  fk::place(cbProgrammer, 2040, 3570, 2400, 315);

  fraManualCal = new fk::Frame(c, "fraManualCal", "Manual Cal");
  fk::place(fraManualCal, 3900, 1380, 3420, 2100);
  optCalWhich.add(0, new fk::OptionButton(fraManualCal, "optCalWhich", "Front Mic", 0));
  fk::place(optCalWhich[0], 120, 300, 1500, 300);
  optCalWhich.add(1, new fk::OptionButton(fraManualCal, "optCalWhich", "Rear Mic", 1));
  fk::place(optCalWhich[1], 1700, 300, 1500, 300);
  optCalWhich[0]->setValueSilently(true);
  Label5 = new fk::Label(fraManualCal, "Label5", "Cal Val");
  fk::place(Label5, 120, 900, 900, 300);
  cmbCalValue = new fk::ComboBox(fraManualCal, "cmbCalValue");
  // These 21 entries are replaced by 32 calibration factor texts when populate_cmbCalValue runs
  // during onLoad.
  for (int v = 0; v <= 20; ++v) cmbCalValue->addItem(QString::number(v));
  fk::place(cmbCalValue, 1100, 870, 1600, 315);
  fraManualCal->setVisible(false);

  Label2 = new fk::Label(c, "Label2", "Microphone Port Spacing");
  fk::place(Label2, 120, 4100, 2400, 300);
  cboPortSpacing = new fk::ComboBox(c, "cboPortSpacing");
  for (const char* s : kSpacings) cboPortSpacing->addItem(s);
  fk::place(cboPortSpacing, 2640, 4070, 1200, 315);

  btnCalibrate = new fk::CommandButton(c, "btnCalibrate", "Calibrate");
  fk::setFont(btnCalibrate, "Arial", 13.5, true);
  fk::place(btnCalibrate, 4200, 3900, 3120, 700);

  Label3 = new fk::Label(c, "Label3", "Cal Input");
  fk::place(Label3, 120, 4800, 1200, 300);
  lblCalInput = new fk::Label(c, "lblCalInput");
  lblCalInput->setFrameStyle(QFrame::Box | QFrame::Plain);
  fk::place(lblCalInput, 1320, 4770, 1200, 345);
  Label4 = new fk::Label(c, "Label4", "Cal Factor");
  fk::place(Label4, 3000, 4800, 1200, 300);
  lblCalFactor = new fk::Label(c, "lblCalFactor");
  lblCalFactor->setFrameStyle(QFrame::Box | QFrame::Plain);
  fk::place(lblCalFactor, 4200, 4770, 1500, 345);

  lblStatus = new fk::Label(c, "lblStatus");
  lblStatus->setAlign(fk::Align::Center);
  fk::setFont(lblStatus, "Arial", 13.5);
  fk::place(lblStatus, 120, 5300, 7200, 450);
  prgWait = new fk::ProgressBar(c, "prgWait");
  prgWait->setTextVisible(false);
  fk::place(prgWait, 120, 5800, 7200, 200);
  prgWait->setVisible(false);

  StatusBar1 = new fk::StatusBar(c, "StatusBar1");
  StatusBar1->addPanel(2400, "Programmer Status");
  StatusBar1->addPanel(1700, "Fonix Status");
  StatusBar1->addPanel(1400, "Calibration Status");
  StatusBar1->addPanel(1350, fk::PanelStyle::Date);
  StatusBar1->addPanel(900, fk::PanelStyle::Time);

  fk::MenuItem* file = addMenu("mnuFile", "&File");
  fk::MenuItem* exit = file->add("mnuexit", "&Exit");
  exit->onClick = [this] { mnuexit_Click(); };

  fk::place(this, 0, 0, 8100, 7100);

  // ComPortNum holds the list index, so 0 means "COM Port 1".
  ComPortSel->onClick = [this] { settings_.ComPortNum = static_cast<int16_t>(ComPortSel->listIndex()); };
  cboPortSpacing->onClick = [this] {
    PortSpacingIndex = static_cast<int16_t>(cboPortSpacing->listIndex());
  };
  cbProgrammer->onClick = [this] {
    const int i = cbProgrammer->listIndex();
    // Any index outside the five rows, such as -1 for no selection, leaves ProgrammerType
    // unchanged.
    if (i >= 0 && i < 5) settings_.ProgrammerType = kProgrammers[i].interface_number;
  };
  optFonixEnable[0]->onClick = [this] { optFonixEnable_Click(0); };
  optFonixEnable[1]->onClick = [this] { optFonixEnable_Click(1); };
  btnFonixInit->onClick = [this] { btnFonixInit_Click(); };
  btnCalibrate->onClick = [this] { btnCalibrate_Click(); };

  // These hooks let the analyzer's waits drive prgWait and sound a beep.
  fonix_.SetProgressHook([this](uint32_t e, uint32_t l) { Progress(e, l); });
  fonix_.SetBeepHook([] { QApplication::beep(); });
}

frmBeamtrim::~frmBeamtrim() = default;

void frmBeamtrim::onLoad() {
  // Drivers are closed first so that the later start begins from a closed state. Each step is
  // trapped on its own, so one failing step does not stop the ones after it.
  Trapped([&] { CloseDrivers(); });
  Trapped([&] {
    ProgrammerStatusText = "Programmer Connected";
    AnalyzerStatusText = "No FONIX";
    CalStepText.clear();
    UpdateStatus("");
  });
  Trapped([&] { FillComPortList(); });
  Trapped([&] { SelectAnalyzerOption(); });
  Trapped([&] { populate_cmbCalValue(); });
  // The list must be filled before a row can be selected here. InitializeDrivers then uses the
  // same ProgrammerType.
  Trapped([&] { FillProgrammerList(); });
  Trapped([&] { SetOptProgrammerCombo(settings_.ProgrammerType); });
  Trapped([&] { InitializeDrivers(); });
  // Read from the option that SelectAnalyzerOption has just set: manual gives -1, automatic gives
  // 0.
  Trapped([&] { ManualCalFlag = optFonixEnable[0]->value() ? -1 : 0; });
  Trapped([&] {
    setCaption(QStringLiteral("Beamtrim - Version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision));
  });
  Trapped([&] {
    if (settings_.Connect) InitAnalyzer();
  });
  Trapped([&] { cboPortSpacing->setListIndex(0); PortSpacingIndex = 0; });
  Trapped([&] { UpdateStatus(""); });
}

// The window is the program: it ends with it.
void frmBeamtrim::onUnload(bool&) {
  // Settings are saved before the drivers and the analyzer are closed.
  WriteSettings(settings_, settings_path_);  // a failed write keeps the previous file
  CloseDrivers();
  fonix_.CloseAnalyzer();
  fk::endProgram();
}

void frmBeamtrim::FillComPortList() {
  ComPortSel->clear();
  // Fills 64 entries, "COM Port 1" to "COM Port 64", at indexes 0 to 63.
  for (int i = 1; i <= 64; ++i) ComPortSel->addItem(QStringLiteral("COM Port %1").arg(i));
  // A stored index outside the list selects the first port.
  if (settings_.ComPortNum < 0 || settings_.ComPortNum >= 64) settings_.ComPortNum = 0;
  ComPortSel->setListIndex(settings_.ComPortNum);
}

void frmBeamtrim::SelectAnalyzerOption() { SelectMode(settings_.Connect ? 1 : 0); }

void frmBeamtrim::SelectMode(int index) {
  // The mode handler runs also when the option is already selected.
  if (optFonixEnable[index]->value())
    optFonixEnable_Click(index);
  else
    optFonixEnable[index]->setValue(true);
}

void frmBeamtrim::populate_cmbCalValue() {
  cmbCalValue->clear();
  for (int v = 0; v <= 31; ++v) cmbCalValue->addItem(QString::fromStdString(CalFactorText(v)));
  cmbCalValue->setListIndex(0);
}

void frmBeamtrim::FillProgrammerList() {
  cbProgrammer->clear();
  for (const Programmer& p : kProgrammers) cbProgrammer->addItem(p.entry);
}

// Selects the row whose interface number matches; with no match the selection stays as it was. For
// example, 4 selects "Tavbox" at index 3.
void frmBeamtrim::SetOptProgrammerCombo(int32_t interface_number) {
  for (int i = 0; i < 5; ++i)
    if (kProgrammers[i].interface_number == interface_number) cbProgrammer->setListIndex(i);
}

void frmBeamtrim::InitializeDrivers() {
  const DriverStart start = beamtrim::InitializeDrivers(settings_.ProgrammerType);
  dir_tests_.LastResult = start.last_result;
  // Panel 1 says "Programmer Connected" only when every driver started.
  if (start.first_failure != 0) {
    const std::string name = ErrorName(start.first_failure);
    // Shows the error name of the first failing driver, or its number when ErrorName gives an
    // empty string.
    ProgrammerStatusText = name.empty() ? std::to_string(start.first_failure) : name;
  }
  UpdateStatus("");
}

// Opens the analyzer on the stored port and reads its machine type. It returns 0 only for types 1
// to 3. For example, type 2 shows "7000 Connected" and returns 0, while type 0 or 5 shows "No
// FONIX" and returns -1.
int16_t frmBeamtrim::StartFryeUp() {
  int16_t result = -1;
  fonix_.PresetBuffers();
  fonix_.channel = settings_.ComPortNum;
  if (fonix_.OpenAnalyzer() != 0) {
    AnalyzerStatusText = "No FONIX";
    Box("RS232 link not enabled");
  } else {
    fonix_.SetReadyTimeout(2000);
    fonix_.Delay(2.0f);
    if (fonix_.GetStatus() < 0) {
      AnalyzerStatusText = "No FONIX";
    } else {
      fonix_.Delay(2.0f);
      // The type is stored in settings_, so it is saved on unload; btnCalibrate_Click treats 0 as
      // no analyzer.
      settings_.FonixType = static_cast<int16_t>(fonix_.GetMachineType());
      static const char* const kConnected[] = {"No FONIX", "6500 Connected", "7000 Connected",
                                               "8000 Connected"};
      const int type = settings_.FonixType;
      AnalyzerStatusText = type >= 0 && type <= 3 ? kConnected[type] : "No FONIX";
      result = type >= 1 && type <= 3 ? 0 : -1;
    }
  }
  UpdateStatus("");
  return result;
}

void frmBeamtrim::InitAnalyzer() {
  // Any open link is closed before the link is reopened on the current port.
  fonix_.CloseAnalyzer();
  ManualCalFlag = 0;
  UpdateStatus("Initializing COM port");
  dir_tests_.LastResult = StartFryeUp();
  if (dir_tests_.LastResult == 0) {
    // Marks the link as lost and switches the state to manual: Connect false and ManualCalFlag -1.
    auto lost = [this](const char* text) {
      Box(text);
      AnalyzerStatusText = "No FONIX";
      ManualCalFlag = -1;
      settings_.Connect = false;
    };
    UpdateStatus("Resetting FONIX");
    if (fonix_.DoReset() != 0) {
      lost("DoReset: FONIX Communication error");
    } else if (settings_.FonixType == 2 || settings_.FonixType == 3) {
      if (fonix_.SetInstrumentState(14, 0) != 0) {
        lost("SetInstrumentState: FONIX Communication error");
        // The tone command decides whether automatic calibration comes back.
        fonix_.commandWords[1] = benchtools::fonix::kSetFrequency;
        fonix_.commandWords[2] = 1;
        fonix_.commandWords[3] = 1000;
        if (fonix_.SendCommand() < 0)
          lost("FONIX Communication error");
        else
          SelectMode(1);
      }
    }
  }
  // Connect is false here when it was false on entry or when a lost link cleared it. SelectMode(1)
  // runs optFonixEnable_Click(1), which sets Connect back to true and so skips manual mode.
  if (!settings_.Connect) ShowManualMode();
  UpdateStatus("");
}

// Sets the same state as choosing the manual option, then SelectMode(0) makes that option selected
// and runs its handler.
void frmBeamtrim::ShowManualMode() {
  ManualCalFlag = -1;
  AnalyzerStatusText = "No FONIX";
  optCalWhich[0]->setValue(true);
  cmbCalValue->setListIndex(0);
  fraManualCal->setVisible(true);
  SelectMode(0);
}

void frmBeamtrim::optFonixEnable_Click(int index) {
  if (index == 1) {
    settings_.Connect = true;
    fraManualCal->setVisible(false);
    ManualCalFlag = 0;
  } else {
    ManualCalFlag = -1;
    AnalyzerStatusText = "No FONIX";
    optCalWhich[0]->setValue(true);
    cmbCalValue->setListIndex(0);
    fraManualCal->setVisible(true);
    settings_.Connect = false;
  }
  UpdateStatus("");
}

int16_t frmBeamtrim::ManualValue() const {
  const int i = cmbCalValue->listIndex();
  // No selection (-1) gives 0.
  return static_cast<int16_t>(i < 0 ? 0 : i);
}

void frmBeamtrim::ShowResult(const std::string& input, const std::string& factor) {
  lblCalInput->setCaption(QString::fromStdString(input));
  lblCalFactor->setCaption(QString::fromStdString(factor));
}

// Manual mode runs the calibration at once. Automatic mode first requires a detected analyzer
// type, then sets up the tone and stops at the first command that fails.
void frmBeamtrim::btnCalibrate_Click() {
  if (ManualCalFlag != 0) {
    fk::BusyPointer busy(this);
    dir_tests_.RunCalibration();
    return;
  }
  if (settings_.FonixType == 0) {
    Box("FONIX must be connected for automatic calibration to work. Switch to manual "
        "calibration if you are unable to connect to the FONIX");
    return;
  }
  lblCalFactor->setCaption({});
  lblCalInput->setCaption({});
  lblStatus->setCaption(QStringLiteral("Testing"));
  UpdateStatus("Testing");
  fk::BusyPointer busy(this);
  Repaint(this);
  auto send = [this](int16_t code, int16_t arg) {
    fonix_.commandWords[1] = code;
    fonix_.commandWords[2] = 1;
    fonix_.commandWords[3] = arg;
    return fonix_.SendCommand();
  };
  // Each command runs only after the one before it succeeds, so failure holds the message of the
  // first command that failed.
  const char* failure = nullptr;
  if (send(benchtools::fonix::kSetFrequency, 1000) < 0)
    failure = "Error setting to Pure tone Mode";
  else if (send(benchtools::fonix::kSetFrequency, 500) < 0)
    failure = "Error setting frequency to 500Hz";
  else if (fonix_.SetAmplitude(60) < 0)
    failure = "Error setting amplitude to 60dB SPL";
  else if (send(benchtools::fonix::kSetNoiseReduction, 0) < 0)
    failure = "Error setting noise reduction to 0";
  if (failure) {
    Box(failure);
    UpdateStatus("Calibration Failed");
    return;
  }
  dir_tests_.RunCalibration();
}

void frmBeamtrim::UpdateStatus(const std::string& message) {
  // A step text is shown for one update only. When CalStepText is "X" and panel 3 shows something
  // else, the panel becomes "X". On the next call the panel already equals "X", so CalStepText is
  // cleared and the panel empties.
  if (StatusBar1->text(3).toStdString() == CalStepText) CalStepText.clear();
  StatusBar1->setText(1, QString::fromStdString(ProgrammerStatusText));
  StatusBar1->setText(2, QString::fromStdString(AnalyzerStatusText));
  StatusBar1->setText(3, QString::fromStdString(CalStepText));
  lblStatus->setCaption(QString::fromStdString(message));
  // Every status update hides the progress bar until Progress shows it again.
  prgWait->setVisible(false);
  Repaint(lblStatus);
  Repaint(this);
}

void frmBeamtrim::Progress(uint32_t elapsed, uint32_t limit) {
  // A zero limit becomes 1 so the range is never empty. For example, elapsed 500 with limit 2000
  // fills a quarter of the bar.
  prgWait->setRange(0, static_cast<int>(limit > 0 ? limit : 1));
  prgWait->setValue(static_cast<int>(elapsed));
  prgWait->setVisible(true);
  Repaint(prgWait);
}

void frmBeamtrim::Repaint(QWidget* w) {
  // The waits handle no window events: paint now so that the texts show while they run.
  if (w->isVisible()) w->repaint();
}

// settings is read into the caller's object and the window keeps a reference to it, so it must
// outlive the returned window.
std::unique_ptr<frmBeamtrim> Main(Settings& settings) {
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Beamtrim);
  const std::string path = SettingsFolder(fu) + "/Beamtrim.ini";
  settings = ReadSettings(fu, path);
  auto form = std::make_unique<frmBeamtrim>(settings, path);
  form->load();
  form->show();
  return form;
}

}  // namespace beamtrim
