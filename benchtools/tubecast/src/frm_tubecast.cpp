/*
 * Runs the tubecast main window. The user picks a model type, microphone, programmer and analyzer
 * COM port, connects the hybrid, opens the FONIX data entry form and saves the resulting receiver
 * table as a text file. The window owns the shared Globals, FonixDataState, hybrid driver,
 * analyzer wrapper and log, and passes them by reference to the entry form it creates on first
 * use; while that form is open, this window is hidden. On return, onActivate turns the measured
 * curve into a receiver or telecoil table through the hybrid driver and graphs it against the
 * measurement. Settings are read at load and written at unload.
 */
#include "tubecast/frm_tubecast.h"

#include <QCoreApplication>

#include <filesystem>

#include "faderon/number_text.h"
#include "formkit/geometry.h"
#include "formkit/safe_file.h"
#include "formkit/toolbar.h"
#include "screenkit/transducers/sources.h"
#include "screenkit/transducers/table_file.h"
#include "tubecast/general.h"
#include "tubecast/settings.h"

namespace tubecast {

namespace st = screenkit::transducers;

namespace {

constexpr int kMajor = 1, kMinor = 0, kRevision = 0;
// Same log name as the data entry form uses.
constexpr const char* kDataLog = "\\TubecastData.log";

constexpr fk::VbColor kGreen = fk::rgb(0, 255, 0), kRed = fk::rgb(255, 0, 0),
                      kBlack = fk::rgb(0, 0, 0), kWhite = fk::rgb(255, 255, 255);

// Programmer entries in list order. cmbProgrammerType_Click keeps positions 0..2 as the same type
// number and turns position 3 into 5.
const char* const kProgrammers[] = {"HI-PRO", "MicroCard/MicroConnect", "Simulate", "eMiniTec"};
// Names in the hybrid combo; hybrid_ selects one by index through setHybridCmbo, and the combo
// stays disabled for the user.
const char* const kPlatformNames[] = {"Mirabel 2C/2CT", "Mirabel 4CH/AFC", "Mirabel NR/NR+",
                                      "Quorl",          "QuorlNR",         "Brisko",
                                      "Ferrin",         "Tamsel",          "Kelvade",
                                      "CorvaneEG",      "Kelvade 450",     "Veltra 6",
                                      "Veltra 4",       "Veltra 8"};

void StepFont(QWidget* w, bool bold) { fk::setFont(w, "Verdana", 9.75, bold); }
void ButtonFont(QWidget* w) { fk::setFont(w, "MS Sans Serif", 9.75, true); }

}  // namespace

frm_Tubecast::frm_Tubecast(std::string programFolder, std::string settingsPath,
                           std::unique_ptr<benchtools::SweeplinkBinding> sweeplink)
    : fk::Form(QStringLiteral("frm_Tubecast")),
      programFolder_(std::move(programFolder)),
      settingsPath_(std::move(settingsPath)),
      sweeplink_(sweeplink ? std::move(sweeplink) : std::make_unique<benchtools::SweeplinkBinding>()),
      fonix_(*sweeplink_),
      dataEntry_([this] {
        auto* f = new formLoadFONIXData(g_, fonixState_, hybrid_, fonix_, log_);
        f->showMain = [this] { show(); };
        return f;
      }) {
  setBorderStyle(fk::BorderStyle::Fixed);
  // No control box: the window closes through "Exit" only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  QWidget* c = client();
  // Tops of step labels 1..7; index 0 is padding so k indexes the array directly.
  const int stepTop[] = {0, 120, 840, 1560, 2280, 3960, 5000, 6240};
  for (int k = 1; k <= 7; ++k) {
    auto* l = new fk::Label(c, "StepLabel", QStringLiteral("Step %1:").arg(k), k);
    StepFont(l, true);
    fk::place(l, 120, stepTop[k], 900, 255);
    StepLabel.add(k, l);
  }
  // Places a word-wrapped instruction label in the text column at the given top and height.
  auto instruction = [&](const char* name, const char* text, double top, double height) {
    auto* l = new fk::Label(c, name, QString::fromUtf8(text));
    StepFont(l, false);
    l->setWordWrap(true);
    fk::place(l, 1080, top, 7560, height);
    return l;
  };
  Label3 = instruction("Label3", "Choose the model type you want to create.", 120, 255);
  cmbModelType = new fk::ComboBox(c, "cmbModelType");
  fk::place(cmbModelType, 1080, 420, 3000, 315);

  LabelStep1 = instruction("LabelStep1", "Select Microphone from the list below:", 840, 255);
  ComboMic = new fk::ComboBox(c, "ComboMic");
  ComboMic->setToolTip(QStringLiteral(
      "Note: if using a single element directional microphone you must use a directional chamber!"));
  fk::place(ComboMic, 1080, 1140, 3600, 315);
  lblSkip = new fk::Label(c, "lblSkip", QStringLiteral("Skip This Step"));
  StepFont(lblSkip, false);
  fk::place(lblSkip, 4800, 1170, 2000, 255);

  Label2 = instruction("Label2", "Choose Programmer type", 1560, 255);
  cmbProgrammerType = new fk::ComboBox(c, "cmbProgrammerType");
  fk::place(cmbProgrammerType, 1080, 1860, 3000, 315);

  LabelStep2 = instruction("LabelStep2",
                           "Make sure Programmer is connected to PC, and Test Unit is wired to "
                           "Programmer.  Then click Detect button below.",
                           2280, 540);
  // Cmd_step_Click routes by index: 0 detects the amp, 1 is automatic entry, 2 is manual entry.
  Cmd_step.add(0, new fk::CommandButton(c, "Cmd_step", QStringLiteral("Detect and Configure Amp"), 0));
  fk::place(Cmd_step[0], 1080, 2880, 3000, 435);
  ProgrammerStatus = new fk::Shape(c, "ProgrammerStatus", fk::ShapeKind::Circle);
  ProgrammerStatus->setFillStyle(fk::FillStyle::Solid);
  ProgrammerStatus->setFillColor(kWhite);
  fk::place(ProgrammerStatus, 4200, 2910, 375, 375);
  PgmrAndTestDeviceIndicatortext = new fk::Label(c, "PgmrAndTestDeviceIndicatortext",
                                                 QStringLiteral("Not Connected"));
  StepFont(PgmrAndTestDeviceIndicatortext, false);
  fk::place(PgmrAndTestDeviceIndicatortext, 4680, 2970, 3960, 255);
  LabelHybrid = new fk::Label(c, "LabelHybrid", QStringLiteral("Hybrid Detected:"));
  StepFont(LabelHybrid, false);
  fk::place(LabelHybrid, 1080, 3480, 1900, 255);
  cmbHybridSelect = new fk::ComboBox(c, "cmbHybridSelect");
  cmbHybridSelect->setEnabled(false);
  fk::place(cmbHybridSelect, 3000, 3450, 2400, 315);
  // The hybrid row stays hidden until ShowLamp reports a connected hybrid.
  LabelHybrid->setVisible(false);
  cmbHybridSelect->setVisible(false);

  Label7 = instruction("Label7",
                       "If FONIX connected to PC, select it's COM port . Open Windows Device "
                       "Manager to see which COM port that is.",
                       3960, 540);
  LabelFonixComPort = new fk::Label(c, "LabelFonixComPort", QStringLiteral("Fonix COM Port"));
  StepFont(LabelFonixComPort, false);
  fk::place(LabelFonixComPort, 1080, 4560, 1800, 255);
  ComPortSel = new fk::ComboBox(c, "ComPortSel");
  ComPortSel->setToolTip(QStringLiteral(
      "The FONIX com port can be viewed in the Windows Device Manager under \"Ports\". The port "
      "name depends on how you are connected to the computer."));
  fk::place(ComPortSel, 3000, 4530, 1800, 315);

  LabelStep3 = instruction("LabelStep3",
                           "Run the FONIX data entry tool - click appropriate button below", 5000, 255);
  Cmd_step.add(1, new fk::CommandButton(c, "Cmd_step", QStringLiteral("Automatic Data Entry"), 1));
  Cmd_step[1]->setToolTip(QStringLiteral("Use if your FONIX is connected to this computer via USB or RS232."));
  fk::place(Cmd_step[1], 1080, 5340, 3000, 435);
  Cmd_step.add(2, new fk::CommandButton(c, "Cmd_step", QStringLiteral("Manual Data Entry"), 2));
  fk::place(Cmd_step[2], 4320, 5340, 3000, 435);
  ckResetFonix = new fk::CheckBox(c, "ckResetFonix", QStringLiteral("Reset Fonix"));
  fk::place(ckResetFonix, 1080, 5850, 2400, 255);

  Label1 = instruction("Label1",
                       "Create Reciever Table. First edit the text box which is the header "
                       "information in the file. This header is what is show in the Pickrec in "
                       "Faderon. Then click 'Save' button to save the Reciver Table.",
                       6240, 1020);
  textRecHeader = new fk::TextBox(c, "textRecHeader",
                                  QStringLiteral("Receiver Model,  1.3id x 4mm tube, HA-1"));
  fk::place(textRecHeader, 1080, 7320, 5880, 315);
  cmdSaveModelFile = new fk::CommandButton(c, "cmdSaveModelFile", QStringLiteral("Save"));
  fk::place(cmdSaveModelFile, 7080, 7290, 1440, 375);
  CmdExit = new fk::CommandButton(c, "CmdExit", QStringLiteral("Exit"));
  fk::place(CmdExit, 7080, 8040, 1440, 435);
  for (int i = 0; i < 3; ++i) ButtonFont(Cmd_step[i]);
  ButtonFont(cmdSaveModelFile);
  ButtonFont(CmdExit);

  FR_Graph = new fk::Canvas(c, "FR_Graph");
  FR_Graph->setScaleMode(fk::ScaleMode::Pixels);
  fk::place(FR_Graph, 8880, 120, 5055, 5835);
  auto legend = [&](const char* line, const char* label, const char* text, fk::VbColor colour,
                    double top, fk::LineShape*& l, fk::Label*& t) {
    l = new fk::LineShape(c, line);
    l->setBorderColor(colour);
    l->setBorderWidth(4);
    l->setPoints(8880, top + 120, 9480, top + 120);
    t = new fk::Label(c, label, QString::fromUtf8(text));
    fk::place(t, 9600, top, 4300, 255);
  };
  legend("LineBlack", "LabelBlack", "Modeled Frequency Response", kBlack, 6120, LineBlack, LabelBlack);
  legend("LineRed", "LabelRed", "Measured Frequency Response", kMeasuredColour, 6480, LineRed, LabelRed);
  legend("LineBlue", "LabelBlue", "Modeled - Measured  (difference)", kDifferenceColour, 6840, LineBlue,
         LabelBlue);

  StatusBar1 = new fk::StatusBar(c, "StatusBar1");
  StatusBar1->addPanel(8400, QStringLiteral("Status"));
  StatusBar1->setSpring(1);  // across the whole window, under both panes
  prgWait = new fk::ProgressBar(c, "prgWait");
  prgWait->setTextVisible(false);
  fk::place(prgWait, 8880, 8280, 5055, 200);
  prgWait->setVisible(false);
  fk::place(this, 0, 0, 14505, 9540);

  cmbModelType->onClick = [this] { cmbModelType_Click(); };
  ComboMic->onClick = [this] { ComboMic_Click(); };
  cmbProgrammerType->onClick = [this] { cmbProgrammerType_Click(); };
  // The stored port is the list index: choosing "COM Port 1" stores 0, which Cmd_step_Click passes
  // as fonix_.channel. A click with no selection is ignored.
  ComPortSel->onClick = [this] {
    if (ComPortSel->listIndex() >= 0) g_.fonixComPort = static_cast<int16_t>(ComPortSel->listIndex());
  };
  ckResetFonix->onClick = [this] { g_.resetFonix = ckResetFonix->value() != 0; };
  for (int i = 0; i < 3; ++i) Cmd_step[i]->onClick = [this, i] { Cmd_step_Click(i); };
  cmdSaveModelFile->onClick = [this] { cmdSaveModelFile_Click(); };
  CmdExit->onClick = [this] { CmdExit_Click(); };
  // Lets the hybrid driver pick a platform name by index without raising the combo's click event.
  hybrid_.setHybridCmbo = [this](int index) { SetHybridCmbo(index); };
  fonix_.SetProgressHook([this](uint32_t e, uint32_t l) { Progress(e, l); });
}

frm_Tubecast::~frm_Tubecast() = default;

void frm_Tubecast::onLoad() {
  // Folder-based mic models are tried first; LoadMicModelList switches to numbered files only when
  // the model folder is missing.
  useNumberedMicFiles = false;
  // globals.InitDefaults: the data log's folder and switch, the start values.
  log_.ApplicationLocalDataCompanySubFolder("\\Corvane");
  log_.DoLogging(true);
  // Globals start from defaults; ReadInitFile takes its default programmer type from them.
  g_ = Globals{};
  fonix_.fonixConnected = false;
  clearDataArrays();
  // The mic list is filled before ReadInitFile, which selects the stored microphone by name among
  // its entries.
  ReloadMicList();
  ReadInitFile();
  ckResetFonix->setValueSilently(1);
  programmerListReady = true;
  setCaption(QStringLiteral("Tubecast - version %1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision));
  FillComPortList();
  FillModelTypeList();
  FillHybridList();
  // The programmer list is filled after the settings are read, so the stored type selects its
  // entry.
  FillProgrammerList();
  programmerListReady = true;
  // A stored port outside the list selects the first one.
  if (g_.fonixComPort < 0 || g_.fonixComPort >= 64) g_.fonixComPort = 0;
  ComPortSel->setListIndex(g_.fonixComPort);
}

void frm_Tubecast::onUnload(bool&) {
  if (dataEntry_.exists()) {
    dataEntry_->showMain = nullptr;  // this window is going, not coming back
    dataEntry_->unload();
  }
  // Settings are written before the drivers close; the microphone name comes from the combo's
  // current text.
  WriteInitFile();
  hybrid_.CloseDrivers();
  if (fonix_.fonixConnected) fonix_.CloseAnalyzer();
}

void frm_Tubecast::ReadInitFile() {
  // An empty settingsPath_ falls back to SettingsPath(). WriteInitFile uses the same rule, so both
  // use one file.
  const std::string path = settingsPath_.empty() ? SettingsPath() : settingsPath_;
  const InitValues v = tubecast::ReadInitFile(path, g_.programmerType);
  g_.programmerType = v.programmerType;
  g_.fonixComPort = v.fonixComPort;
  // A stored name is selected only if the list holds it exactly; otherwise the current selection
  // stays.
  if (v.micModel) SelectMicModelByName(*v.micModel);
}

void frm_Tubecast::WriteInitFile() {
  const std::string path = settingsPath_.empty() ? SettingsPath() : settingsPath_;
  tubecast::WriteInitFile(path, g_.programmerType, g_.fonixComPort, ComboMic->text().toStdString());
}

void frm_Tubecast::FillComPortList() {
  ComPortSel->clear();
  // 64 entries, COM Port 1..64, so list index i stands for port i + 1; onLoad clamps the stored
  // index to 0..63.
  for (int i = 1; i <= 64; ++i) ComPortSel->addItem(QStringLiteral("COM Port %1").arg(i));
}

void frm_Tubecast::FillModelTypeList() {
  cmbModelType->clear();
  cmbModelType->addItem(QStringLiteral("Create Receiver Model"));
  cmbModelType->addItem(QStringLiteral("Create Telecoil Model"));
  cmbModelType->setListIndex(0);
}

void frm_Tubecast::cmbModelType_Click() {
  // Index 1 is the telecoil entry; any other index, including none, means a receiver model. The
  // header box gets a template for that type.
  g_.telecoilModel = cmbModelType->listIndex() == 1;
  lblSkip->setVisible(false);
  textRecHeader->setText(g_.telecoilModel ? QStringLiteral("Manf TC ModelNum, passive, wand")
                                          : QStringLiteral("Manf Rec ModelNum, 1.3id x 4mm tube, HA-1"));
}

void frm_Tubecast::FillProgrammerList() {
  cmbProgrammerType->clear();
  for (const char* p : kProgrammers) cmbProgrammerType->addItem(QString::fromLatin1(p));
  // Cleared while the selection is set, so a click event meanwhile cannot change
  // g_.programmerType; onLoad sets it back afterwards.
  programmerListReady = false;
  // NOAHlink and the Tavix box have no entry: they come only from the settings file.
  const int32_t t = g_.programmerType;
  // Types 0..2 map to their own positions and kEminitec to 3. Any other type, such as one set only
  // from the settings file, leaves nothing selected and the type unchanged.
  const int position = t >= 0 && t <= 2 ? t : t == kEminitec ? 3 : -1;
  cmbProgrammerType->setListIndexSilently(position);
}

void frm_Tubecast::cmbProgrammerType_Click() {
  if (!programmerListReady) return;
  const int i = cmbProgrammerType->listIndex();
  if (i < 0) return;
  // Position back to type: 0..2 stay the same, 3 becomes 5.
  g_.programmerType = i > 2 ? i + 2 : i;
}

void frm_Tubecast::FillHybridList() {
  cmbHybridSelect->clear();
  for (const char* name : kPlatformNames) cmbHybridSelect->addItem(QString::fromLatin1(name));
}

void frm_Tubecast::SetHybridCmbo(int index) { cmbHybridSelect->setListIndexSilently(index); }

void frm_Tubecast::clearDataArrays() {
  receiverTable.fill(0.0f);
  // 20 is the value the entry form treats as no data; the receiver table starts at 0.
  g_.interpolatedMeasuredResponse.fill(20.0f);
  g_.loadingFonixData = false;
}

void frm_Tubecast::ShowLamp(fk::VbColor colour, const char* text, bool platformShown) {
  ProgrammerStatus->setFillColor(colour);
  PgmrAndTestDeviceIndicatortext->setCaption(QString::fromLatin1(text));
  LabelHybrid->setVisible(platformShown);
  cmbHybridSelect->setVisible(platformShown);
}

void frm_Tubecast::ConnectProgrammerAndHybrid() {
  // Black lamp while connecting, with the hybrid row keeping its visibility; processEvents lets
  // the lamp paint before InitializeDrivers blocks.
  ShowLamp(kBlack, "Connnecting...", LabelHybrid->isVisible());
  QCoreApplication::processEvents();
  clearDataArrays();
  {
    // Busy cursor only for the driver start-up.
    fk::BusyPointer busy(this);
    hybrid_.InitializeDrivers();
  }
  // Connect state 1 is the left hybrid and 2 the right. 49 and above is a driver error, whose code
  // is in hybrid_.hybridResult; anything else means no aid was found.
  const int16_t state = g_.hybridConnectState;
  if (state == 1) {
    ShowLamp(kGreen, "Programmer and Left Hybrid Connected", true);
  } else if (state == 2) {
    ShowLamp(kGreen, "Programmer and RIGHT Hybrid Connected", true);
  } else if (state >= 49) {
    const int16_t code = hybrid_.hybridResult;
    fk::msgBox(QStringLiteral("Connection to Hybrid fails. Error #%1: ").arg(code) +
               QString::fromStdString(General::DriverErrorText(code)));
    ShowLamp(kRed, "Unable to Connect", false);
  } else {
    ShowLamp(kRed, "No Aids connected.", false);
  }
  // After any attempt, the graph shows the flat-table model against itself and the legend names
  // it.
  DrawResponseGraph(g_.flatModelResponse, g_.flatModelResponse, false);
  LabelBlack->setCaption(QStringLiteral("Modeled Response using Flat Receiver Table"));
}

void frm_Tubecast::Cmd_step_Click(int index) {
  if (index == 0) {
    ConnectProgrammerAndHybrid();
    return;
  }
  // Automatic entry connects the analyzer only if it is not already connected, using the COM index
  // chosen in step 5.
  if (index == 1) {
    Status(QStringLiteral("Connecting to FONIX box..."));
    g_.automaticEntry = true;
    if (!fonix_.fonixConnected) {
      fonix_.channel = g_.fonixComPort;
      // false here means the driver could not be used at all, which gets a different message from
      // a driver that loaded but found no analyzer below.
      const bool linked = fonix_.ConnectAnalyzer();
      prgWait->setVisible(false);
      if (!linked) {
        fk::msgBox(QStringLiteral("Cannot run program, Sweeplink Driver not loaded"), fk::MsgButtons::OK,
                   fk::MsgIcon::Critical, QStringLiteral("Error!"));
        return;
      }
      // A reset is sent only to a connected analyzer and only when the Reset Fonix box is ticked.
      if (fonix_.fonixConnected && g_.resetFonix) fonix_.DoReset();
      prgWait->setVisible(false);
      if (!fonix_.fonixConnected) {
        fk::msgBox(QStringLiteral("Cannot connect to FONIX box. Check physical connections to FONIX and "
                                  "verify the COM port FONIX is using in the Windows Device Manager."),
                   fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Error!"));
        return;
      }
    }
  } else {
    // Manual entry sets haveMeasuredData at once, so this window builds a model from whatever was
    // typed when it returns.
    g_.haveMeasuredData = true;
    g_.automaticEntry = false;
  }
  OpenDataEntry();
}

void frm_Tubecast::OpenDataEntry() {
  // The first call creates the entry form and later calls reuse it; this window stays hidden until
  // the form's showMain shows it again.
  formLoadFONIXData* f = dataEntry_.get();
  f->load();
  f->show();
  Status(QStringLiteral("Done..."));
  hide();
}

void frm_Tubecast::Status(const QString& text) {
  StatusBar1->setText(1, text);
  // Repainted at once because callers may block before the event loop runs again.
  if (StatusBar1->isVisible()) StatusBar1->repaint();
}

void frm_Tubecast::Progress(uint32_t elapsed, uint32_t limit) {
  // The waits handle no window events: the bar is painted at once.
  prgWait->setRange(0, static_cast<int>(limit > 0 ? limit : 1));
  prgWait->setValue(static_cast<int>(elapsed));
  prgWait->setVisible(true);
  if (prgWait->isVisible()) prgWait->repaint();
}

ResponseGraph frm_Tubecast::DrawResponseGraph(const Curve& measured, const Curve& modelled,
                                              bool withMeasured) {
  // The result is kept in lastGraph as well as returned.
  lastGraph = tubecast::DrawResponseGraph(*FR_Graph, measured, modelled, withMeasured);
  return lastGraph;
}

void frm_Tubecast::onActivate() {
  // Runs each time the window becomes active, including on return from the entry form.
  // receiverTable is drawn first; then, once data exist, the model for the chosen type is rebuilt
  // and redrawn.
  benchtools::AppendLogBlock(log_, kDataLog, "frm_Tubecast Form_Activate(): modeledResponse",
                             g_.modeledResponse, "END");
  DrawResponseGraph(receiverTable, receiverTable, true);
  if (g_.haveMeasuredData) {
    if (g_.telecoilModel)
      calcNewTcModelAndUpdateGraph();
    else
      calcNewRecModelAndUpdateGraph();
  }
}

// Microphone models -------------------------------------------------------------------------

void frm_Tubecast::ReloadMicList() {
  ComboMic->clear();
  // Numbered files are used when that mode is already set or when the listing reports the folder
  // missing. A listing error or an empty folder leaves the combo empty, with no fallback.
  if (useNumberedMicFiles || !LoadMicModelList()) LoadNumberedMicFiles();
}

bool frm_Tubecast::LoadMicModelList() {
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Tubecast);
  const std::string folder = st::modelFolderPath(programFolder_, st::Kind::Mic);
  // A missing folder switches to numbered mode for the rest of the session; ComboMic_Click reads
  // the same flag.
  if (!fu.bFolderExists(folder)) {
    useNumberedMicFiles = true;
    return false;
  }
  const st::ModelList list = st::listModelFolder(programFolder_, st::Kind::Mic);
  if (list.error) {
    fk::msgBox(QStringLiteral("The microphone models in '%1' cannot be listed: %2")
                   .arg(QString::fromStdString(folder), QString::fromStdString(list.error->description)));
    return true;
  }
  if (list.names.empty()) {
    fk::msgBox(QStringLiteral("The folder '%1' holds no microphone model.").arg(QString::fromStdString(folder)));
    return true;
  }
  for (const std::string& name : list.names) ComboMic->addItem(QString::fromStdString(name));
  ComboMic->setListIndex(0);
  return true;
}

void frm_Tubecast::MicFileRefused(const std::string& name, int errorNumber, const std::string& errorText) {
  if (errorNumber == st::kErrShortTable) {
    fk::msgBox(QStringLiteral("LoadMicModel(): mic model file '%1' doesn't appears to be missing data.")
                   .arg(QString::fromStdString(name)));
  } else {
    fk::msgBox(QStringLiteral("LoadMicModel(): mic model file '%1' cannot be read: %2")
                   .arg(QString::fromStdString(name), QString::fromStdString(errorText)));
  }
}

void frm_Tubecast::LoadNumberedMicFiles() {
  QStringList missing;
  // Each slot reads its own numbered file. Missing files are gathered into one message, while
  // unreadable ones are reported one by one.
  for (int slot = 1; slot <= kMicSlots; ++slot) {
    const std::string path = st::fixedTablePath(programFolder_, st::Kind::Mic, slot);
    const std::string name = "mic" + std::to_string(slot) + ".txt";
    if (!std::filesystem::exists(path)) {
      missing << QString::fromStdString(name);
      continue;
    }
    const st::TableResult r = st::readTableFile(path);
    if (!r.ok) {
      MicFileRefused(name, r.errorNumber, r.errorText);
      continue;
    }
    // Slot n fills micNames[n-1] and g_.micResponses[n-1].
    micNames[static_cast<size_t>(slot - 1)] = r.table.title;
    for (size_t i = 0; i < r.table.values.size(); ++i) g_.micResponses[static_cast<size_t>(slot - 1)][i] = r.table.values[i];
    // The entry keeps its slot, so a skipped file moves no other microphone.
    ComboMic->addItem(QString::fromStdString(r.table.title), slot);
  }
  if (!missing.isEmpty())
    fk::msgBox(QStringLiteral("Microphone files not found in '%1': %2")
                   .arg(QString::fromStdString(programFolder_), missing.join(QStringLiteral(", "))));
  if (ComboMic->listCount() > 0) ComboMic->setListIndex(0);
  // micSlot follows the first listed entry: if mic1.txt was missing and mic2.txt was read, it is
  // 2; with no entries it is 1.
  g_.micSlot = static_cast<int16_t>(ComboMic->listCount() > 0 ? ComboMic->itemData(0) : 1);
}

void frm_Tubecast::LoadMicModel() {
  const std::string name = ComboMic->text().toStdString();
  const st::TableResult r = st::readTableFile(st::modelFilePath(programFolder_, st::Kind::Mic, name));
  if (!r.ok) {
    MicFileRefused(name, r.errorNumber, r.errorText);
    return;
  }
  // Folder models always load into slot 1 and select it, so the chosen model replaces the previous
  // one.
  for (size_t i = 0; i < r.table.values.size(); ++i) g_.micResponses[0][i] = r.table.values[i];
  g_.micSlot = 1;
}

void frm_Tubecast::ComboMic_Click() {
  const int i = ComboMic->listIndex();
  if (i < 0) return;
  if (useNumberedMicFiles)
    g_.micSlot = static_cast<int16_t>(ComboMic->itemData(i));
  else
    LoadMicModel();
}

void frm_Tubecast::SelectMicModelByName(const std::string& name) {
  const QString q = QString::fromStdString(name);
  for (int i = 0; i < ComboMic->listCount(); ++i) {
    if (ComboMic->list(i) == q) {
      ComboMic->setListIndex(i);
      return;
    }
  }
}

// Models and the table file -----------------------------------------------------------------

void frm_Tubecast::LogBlock(const std::string& heading, const Curve& values, const char* closing,
                            benchtools::BlockEnd end) {
  benchtools::AppendLogBlock(log_, kDataLog, heading, values, closing, end);
}

void frm_Tubecast::calcNewRecModelAndUpdateGraph() {
  // Builds the receiver table from the measured curve in two driver passes. failed keeps the first
  // non-zero driver code, so one message names it after the graph is drawn.
  const Curve m = g_.interpolatedMeasuredResponse;
  LogBlock("calcNewRecModelAndUpdateGraph(): START interpolatedMeasuredResponse Data coming in...", m, "End");
  // The microphone in use goes to the driver first, so that a telecoil table of an earlier
  // computation never stands in for it.
  int16_t failed = hybrid_.SetMicResponse(g_.mic());
  auto keep = [&failed](int16_t r) {
    if (failed == 0) failed = r;
  };
  Curve rec, out{};
  // The starting guess is the measurement raised by 80.
  for (size_t i = 0; i < rec.size(); ++i) rec[i] = m[i] + 80.0f;
  LogBlock("calcNewRecModelAndUpdateGraph(): RecFr.element(i) after first calculation", rec, "End");
  keep(hybrid_.SetReceiverResponse(rec));
  keep(hybrid_.GetFRArray(60, out));
  LogBlock("calcNewRecModelAndUpdateGraph(): OutFr.element(i) after first get FR array", out, "End");
  for (size_t i = 0; i < rec.size(); ++i) {
    // The guess is corrected by the gap between measured and modelled output: with m = 100, rec =
    // 180 and out = 175, the new value is 180 - 175 + 100 = 105.
    rec[i] = rec[i] - out[i] + m[i];
    receiverTable[i] = rec[i];
  }
  LogBlock("calcNewRecModelAndUpdateGraph(): Receiver table", rec, "End");
  // The second pass models the corrected table, and that output becomes g_.modeledResponse.
  keep(hybrid_.SetReceiverResponse(rec));
  keep(hybrid_.GetFRArray(60, out));
  LogBlock("calcNewRecModelAndUpdateGraph(): mic + receiver modeled response", out, "End");
  g_.modeledResponse = out;
  LogBlock("calcNewRecModelAndUpdateGraph(): RecFr.element RECEIVER MODEL Data", rec, "End");
  DrawResponseGraph(m, g_.modeledResponse, true);
  LabelBlack->setCaption(QStringLiteral("Modeled Response using New Receiver Table"));
  if (failed != 0)
    fk::msgBox(QStringLiteral("Error #%1 in calculating response to graph: ").arg(failed) +
               QString::fromStdString(General::DriverErrorText(failed)));
}

// Telecoil table from the mic curve and the two measured sweeps, receiver r and telecoil t.
void frm_Tubecast::calcNewTcModelAndUpdateGraph() {
  const Curve mic = g_.mic();
  const Curve r = g_.measuredReceiverResponse;
  const Curve t = g_.interpolatedMeasuredResponse;
  const auto end = benchtools::BlockEnd::Unstamped;
  LogBlock("calcNewTcModelAndUpdateGraph(): mic_response used", mic, "End", end);
  LogBlock("calcNewTcModelAndUpdateGraph(): measuredReceiverResponse", r, "End", end);
  LogBlock("calcNewTcModelAndUpdateGraph(): interpolatedMeasuredResponse (the TC response)", t, "End", end);
  // Each point is the mic value minus the receiver-over-telecoil gap: mic 0, r 110 and t 95 give
  // -15.
  for (size_t i = 0; i < receiverTable.size(); ++i) receiverTable[i] = mic[i] - (r[i] - t[i]);
  Curve flat, out{}, receiver;
  // A flat input of 100 is modelled with the mic to find the receiver curve that reproduces r:
  // with out 90 and r 110, a point becomes 100 - 90 + 110 = 120.
  flat.fill(100.0f);
  hybrid_.ModelResponse(mic, flat, out);
  for (size_t i = 0; i < receiver.size(); ++i) receiver[i] = flat[i] - out[i] + r[i];
  LogBlock("calcNewTcModelAndUpdateGraph(): Receiver Model", receiver, "End", end);
  Curve table;
  std::copy(receiverTable.begin(), receiverTable.end(), table.begin());
  const int16_t c = hybrid_.ModelResponse(table, receiver, g_.modeledResponse);
  // Only the final model call's code is reported.
  if (c != 0)
    fk::msgBox(QStringLiteral("Error #%1 in calculating response to graph: ").arg(c) +
               QString::fromStdString(General::DriverErrorText(c)));
  LogBlock("calcNewTcModelAndUpdateGraph(): Modeled Response", g_.modeledResponse, "End", end);
  DrawResponseGraph(t, g_.modeledResponse, true);
  LabelBlack->setCaption(QStringLiteral("Modeled Response using New TC Table"));
}

// Text form of a table: the header in double quotes on the first line, then one number per line,
// every line ending in CR LF.
std::string ReceiverTableText(const std::string& header, const std::array<float, kGridPoints>& table) {
  std::string text = "\"" + header + "\"\r\n";
  for (float v : table) text += faderon::NumberText(v) + "\r\n";
  return text;
}

void frm_Tubecast::SaveReceiverTable() {
  const QString header = textRecHeader->text();
  // No reader could take a quoted header with a quote inside back whole.
  if (header.contains('"')) {
    fk::msgBox(QStringLiteral("The header cannot hold a double quote (\"). Change the header and save again."));
    return;
  }
  QString proposed = header;
  // Slashes are removed so the header can serve as the suggested file name.
  proposed.remove('/').remove('\\');
  ComDialSaveProgram.title = QStringLiteral("Save the Receiver Table file");
  ComDialSaveProgram.filter = QStringLiteral("Receiver Table files (*.txt)|*.txt");
  ComDialSaveProgram.fileName = proposed;
  if (!ComDialSaveProgram.showSave()) return;  // cancelled: nothing is written
  const std::string path = ComDialSaveProgram.fileName.toStdString();
  const std::string h = header.toStdString();
  // A result other than 0 puts a save error in the status bar and skips the log lines.
  if (formkit::SaveFileSafely(path, ReceiverTableText(h, receiverTable), 0666) != 0) {
    Status(QStringLiteral("File Save Error"));
    return;
  }
  Status(QStringLiteral("Table File Saved"));
  log_.AppendLogFile("saveRecModel(): saved model to file: " + path, kDataLog, true);
  log_.AppendLogFile("saveRecModel():   model name: " + h, kDataLog, true);
}

}  // namespace tubecast
