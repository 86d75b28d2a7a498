/*
 * Collects a 64-point FONIX level curve, either typed into a grid of text boxes or read from the
 * analyzer after a sweep, and keeps it in the shared FonixDataState and Globals. Each edit or
 * imported sweep lands in s_.fonixData, is interpolated into g_.interpolatedMeasuredResponse and
 * is redrawn on FR_Graph. While the code itself fills all boxes, g_.loadingFonixData holds off
 * that per-box work, and one Interpolate and one redraw follow. The sweep path sets up the
 * analyzer, repeats sweeps until the user accepts one, then reads the points through GetData_Click
 * into TakeSweep. The main window creates this form and is shown again through showMain when the
 * form unloads.
 */
#include "tubecast/data_entry.h"

#include <charconv>

#include "faderon/number_text.h"
#include "formkit/dialogs.h"
#include "formkit/geometry.h"
#include "sysclock/clock.h"

namespace tubecast {

namespace {

// Log target for the raw and interpolated sweep blocks; the main window uses the same name, so
// both forms write to one log.
constexpr const char* kDataLog = "\\TubecastData.log";
// Carriage return used as the line break inside the message-box texts built below.
constexpr char kCr = '\r';

// Columns of boxes from left to right: their first point and count; the first four start two
// rows lower.
constexpr std::pair<int, int> kColumns[] = {{0, 8}, {18, 8}, {36, 8}, {54, 8},
                                            {8, 10}, {26, 10}, {44, 10}, {62, 2}};

// The number a box's text stands for ("." as decimal separator); false when the whole text is
// not one number.
bool ToNumber(const QString& text, float& value) {
  // Surrounding spaces are trimmed. One leading '+' is dropped before std::from_chars sees it, so
  // "+12" reads as 12 while "++12" fails.
  std::string t = text.trimmed().toStdString();
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  if (t.empty()) return false;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The parse must use every character: "12x" parses 12 but stops before 'x', so end differs and
  // false is returned.
  return ec == std::errc() && end == t.data() + t.size();
}

}  // namespace

int FonixFrequency(int i) {
  static constexpr int kHigh[] = {5800, 5900, 6000, 6300, 6500, 6700, 7100, 7500, 8000};
  return i <= 54 ? 200 + 100 * i : kHigh[i - 55];
}

// Builds the controls in place and wires their events. volume_ holds a factory, so the gain dialog
// is created only when AdjustGain first asks for it.
formLoadFONIXData::formLoadFONIXData(Globals& g, FonixDataState& state, HybridDrivers& hybrid,
                                     benchtools::Frye6500_7000& fonix,
                                     benchtools::BenchFileUtilities& log)
    : fk::Form(QStringLiteral("formLoadFONIXData")),
      g_(g),
      s_(state),
      hybrid_(hybrid),
      fonix_(fonix),
      log_(log),
      volume_([&hybrid] { return new dlgVolumeAdjust(hybrid); }) {
  setCaption(QStringLiteral("Enter FONIX data"));
  setBorderStyle(fk::BorderStyle::Fixed);
  QWidget* c = client();
  FonixStatus = new fk::Shape(c, "FonixStatus", fk::ShapeKind::Circle);
  FonixStatus->setFillStyle(fk::FillStyle::Solid);
  fk::place(FonixStatus, 120, 120, 300, 300);
  FonixIndicatortext = new fk::Label(c, "FonixIndicatortext");
  fk::place(FonixIndicatortext, 480, 150, 3600, 255);
  Label1 = new fk::Label(c, "Label1", QStringLiteral("Values are in dB SPL"));
  fk::place(Label1, 4800, 150, 3000, 255);
  // One label and one text box per index 0..63. Each box's index is captured in its onChange, so
  // textFreqData_Change knows which data point changed.
  for (int col = 0; col < 8; ++col) {
    const auto [first, count] = kColumns[col];
    for (int r = 0; r < count; ++r) {
      const int i = first + r;
      // Rows are 315 apart from 540, and the first four columns add two rows. Box 0 (column 0, row
      // 0) sits at 540 + 2*315 = 1170, while box 8 (column 4, row 0) sits at 540.
      const double top = 540 + (r + (col < 4 ? 2 : 0)) * 315;
      auto* label = new fk::Label(c, "labelFreq", QString::number(FonixFrequency(i)), i);
      label->setAlign(fk::Align::Right);
      fk::setFont(label, "Courier New", 11.25);
      // Columns are 1800 apart. The label sits at 60 + col*1800, left of its box at 810 +
      // col*1800, and 30 lower than the box.
      fk::place(label, 60 + col * 1800, top + 30, 720, 270);
      labelFreq.add(i, label);
      auto* box = new fk::TextBox(c, "textFreqData", {}, i);
      box->setAlign(fk::Align::Center);
      fk::setFont(box, "Courier New", 11.25, true);
      fk::place(box, 810 + col * 1800, top, 960, 300);
      box->onChange = [this, i] { textFreqData_Change(i); };
      textFreqData.add(i, box);
    }
  }
  Label2 = new fk::Label(c, "Label2",
                         QStringLiteral("Goal: a fairly smooth response other than the normal coupling "
                                        "resonances. If the response comes out spikey or noisy click "
                                        "the \"Adjust Gain\" button."));
  Label2->setWordWrap(true);
  fk::setFont(Label2, "MS Sans Serif", 8.25, true);
  fk::place(Label2, 120, 4380, 14200, 480);

  // Both mode frames share one rectangle; ShowEntryMode shows exactly one of them, chosen by
  // g_.automaticEntry.
  frmManualMode = new fk::Frame(c, "frmManualMode", QStringLiteral("Manual Mode"));
  fk::setFont(frmManualMode, "Verdana", 12, true);
  fk::place(frmManualMode, 120, 4920, 7300, 5835);
  auto* manual = new fk::Label(
      frmManualMode, "lblManual",
      QStringLiteral("1. Set FONIX to PURE-TONE mode. For FONIX 7000, 'Exit' out to main screen and press "
                     "'F1' to get to \"Coupler\" mode and choose \"Tone Long\" source. Use SPL view.\n"
                     "2. Set NOISE-REDUCTION mode to 4\n"
                     "3. Set INPUT LEVEL to 60 dB\n"
                     "4. Turn HARMONIC DISTORTION mode OFF\n"
                     "5.  Press START to begin test.\n"
                     "6.  After test is completed, inspect curve to see if results are acceptable.  If "
                     "so preceed to step 7, otherwise repeat step 5 after making neccesary adjustments."
                     "  Use \"Adjust Gain\" button if neccesary (Reasons when press button).\n"
                     "7.  Press DATA button to display data table, then press PRINT button to make "
                     "papaer printout of data table\n"
                     "8. Type to data into the text boxes displayed above"));
  manual->setWordWrap(true);
  fk::setFont(manual, "MS Sans Serif", 8.25);
  fk::place(manual, 120, 360, 7000, 4500);
  frmAutomatic = new fk::Frame(c, "frmAutomatic", QStringLiteral("Automatic Mode"));
  fk::setFont(frmAutomatic, "Verdana", 12, true);
  fk::place(frmAutomatic, 120, 4920, 7300, 5835);
  auto* automatic = new fk::Label(
      frmAutomatic, "lblAutomatic",
      QStringLiteral("1. Coupler the receiver to the coupler and place the mic in the center of the "
                     "chamber.\n2. Press 'Setup and Run Sweep' button. When you accept the data it "
                     "will be automatically imported."));
  automatic->setWordWrap(true);
  fk::setFont(automatic, "MS Sans Serif", 8.25);
  fk::place(automatic, 120, 360, 7000, 1500);
  SetupRunSweep = new fk::CommandButton(frmAutomatic, "SetupRunSweep", QStringLiteral("Setup And Run Sweep"));
  fk::setFont(SetupRunSweep, "MS Sans Serif", 8.25);  // not the frame's heading font
  fk::place(SetupRunSweep, 120, 2040, 3000, 495);

  FR_Graph = new fk::Canvas(c, "FR_Graph");
  FR_Graph->setScaleMode(fk::ScaleMode::Pixels);
  fk::place(FR_Graph, 7560, 4920, 5055, 5835);
  AdjustGain = new fk::CommandButton(c, "AdjustGain", QStringLiteral("Adjust Gain"));
  fk::place(AdjustGain, 12000, 5160, 2400, 495);
  commandReturn = new fk::CommandButton(c, "commandReturn", QStringLiteral("Return to Main Screen"));
  fk::place(commandReturn, 12000, 5880, 2400, 495);
  prgWait = new fk::ProgressBar(c, "prgWait");
  prgWait->setTextVisible(false);
  fk::place(prgWait, 12000, 6600, 2400, 200);
  prgWait->setVisible(false);
  fk::place(this, 0, 0, 14610, 11400);

  SetupRunSweep->onClick = [this] { SetupRunSweep_Click(); };
  AdjustGain->onClick = [this] { AdjustGain_Click(); };
  commandReturn->onClick = [this] { commandReturn_Click(); };
}

formLoadFONIXData::~formLoadFONIXData() = default;

void formLoadFONIXData::onLoad() {
  // Progress reports from the analyzer wrapper go to this form's bar while it is loaded; onUnload
  // removes the hook again.
  fonix_.SetProgressHook([this](uint32_t e, uint32_t l) { Progress(e, l); });
  // With the link down the data are cleared once, when the window opens, so that values
  // typed by hand survive a visit to the matrix-gain dialog.
  if (!fonix_.fonixConnected) {
    FonixStatus->setVisible(false);
    FonixIndicatortext->setVisible(false);
    clearDataArrays();
  }
}

void formLoadFONIXData::onActivate() {
  // Each activation starts as a receiver step; RunTelecoilSweep sets telecoilStep only for its
  // second sweep.
  s_.telecoilStep = false;
  // The flag is held while SetBoxes fills the boxes, so their change handlers store values without
  // interpolating or redrawing per box.
  g_.loadingFonixData = true;
  ShowEntryMode();
  if (!fonix_.fonixConnected) DrawFonixGraph();
  SetBoxes();
  g_.loadingFonixData = false;
  Interpolate();
  DrawFonixGraph();
  ShowFonixStatus();
}

void formLoadFONIXData::onUnload(bool&) {
  // The gain dialog is unloaded only if it was ever created. The progress hook is removed so the
  // wrapper stops calling into this form, and showMain, when set, brings the main window back.
  if (volume_.exists()) volume_->unload();
  fonix_.SetProgressHook(nullptr);
  if (showMain) showMain();
}

void formLoadFONIXData::SetBoxes() {
  const auto& d = s_.fonixData;
  // When all four sampled points (200, 1400, 2400 and 8000 Hz) equal 20, the fill value left by
  // clearDataArrays, the boxes stay blank. Any other value at one of them shows all 64 numbers.
  const bool absent = d[0] == 20.0f && d[12] == 20.0f && d[22] == 20.0f && d[63] == 20.0f;
  for (int i = 0; i < 64; ++i)
    textFreqData[i]->setText(absent ? QString() : QString::fromStdString(faderon::NumberText(d[static_cast<size_t>(i)])));
}

void formLoadFONIXData::ShowEntryMode() {
  frmManualMode->setVisible(!g_.automaticEntry);
  frmAutomatic->setVisible(g_.automaticEntry);
}

void formLoadFONIXData::clearDataArrays() {
  // Both arrays are set to 20, the value SetBoxes treats as no data, and the interpolated curve is
  // rebuilt from them.
  g_.interpolatedMeasuredResponse.fill(20.0f);
  s_.fonixData.fill(20.0f);
  g_.loadingFonixData = false;
  Interpolate();
}

void formLoadFONIXData::Interpolate() {
  // interpolations counts the calls. The shared helper derives g_.interpolatedMeasuredResponse
  // from s_.fonixData and logs through log_.
  ++interpolations;
  benchtools::General::interpolate(s_.fonixData, g_.interpolatedMeasuredResponse, log_);
}

void formLoadFONIXData::textFreqData_Change(int index) {
  fk::TextBox* box = textFreqData[index];
  const QString text = box->text();
  // An empty box returns without touching s_.fonixData, so emptying a box keeps its previous
  // stored value.
  if (text.isEmpty()) return;
  // Removes the last typed character. setText re-enters this handler with the shorter text, which
  // is checked again, and the cursor is moved to the end.
  auto dropLast = [box, &text] {
    box->setText(text.left(text.size() - 1));  // runs this handler again
    box->setCursorPosition(static_cast<int>(box->text().size()));
  };
  const qsizetype p = text.indexOf('.');
  // A leading '.' is removed, as is a second '.' typed at the end: "1.2." has p = 1 and another
  // '.' at 3, so it becomes "1.2".
  if (p == 0 || (text.endsWith('.') && p >= 0 && text.indexOf('.', p + 1) >= 0)) {
    dropLast();
    return;
  }
  const QChar last = text.back();
  // Only the last character is checked because each keystroke arrives here: "12a" becomes "12".
  if (!last.isDigit() && last != '.') {
    dropLast();
    return;
  }
  float value = 0;
  // A text that is not one number ("1-2", "1.2.3") is not stored.
  if (!ToNumber(text, value)) return;
  s_.fonixData[static_cast<size_t>(index)] = value;
  // Values above 160 are refused: the box is emptied, its re-entered handler returns at once on
  // the empty text, and the point is stored as 0. 160 itself is kept.
  if (value > 160) {
    fk::msgBox(QStringLiteral("That is too large a number for FONIX data. Try again..."));
    box->setText({});
    s_.fonixData[static_cast<size_t>(index)] = 0;
  }
  // While the program fills the boxes the curve does not change: one interpolation and one
  // redraw follow at the end.
  if (g_.loadingFonixData) return;
  Interpolate();
  DrawFonixGraph();
}

void formLoadFONIXData::DrawFonixGraph() {
  // Draws the grid first and then the interpolated curve over it; the draw width is set back to 1
  // afterwards.
  DrawResponseGrid(*FR_Graph, false);
  DrawLevelCurve(*FR_Graph, g_.interpolatedMeasuredResponse, kFonixCurveColour);
  FR_Graph->setDrawWidth(1);
}

void formLoadFONIXData::ShowFonixStatus() {
  if (fonix_.fonixConnected) {
    FonixStatus->setFillColor(fk::rgb(0, 255, 0));
    static const char* const kModels[] = {"Fonix 6500 Connected", "Fonix 7000 Connected",
                                          "Fonix 8000 Connected"};
    // Model codes 0, 1 and 2 name the 6500, 7000 and 8000; any other code gets the generic text.
    const int m = fonix_.fonixModel;
    FonixIndicatortext->setCaption(m >= 0 && m <= 2 ? kModels[m] : "Some Fonix thing is Connected.");
  } else {
    FonixStatus->setFillColor(fk::rgb(255, 0, 0));
    FonixIndicatortext->setCaption(QStringLiteral("Fonix Not Connected"));
  }
}

void formLoadFONIXData::AdjustGain_Click() {
  // The first get() creates the dialog through the constructor's factory; later clicks reuse it.
  dlgVolumeAdjust* d = volume_.get();
  d->load();
  d->show();
}

void formLoadFONIXData::Progress(uint32_t elapsed, uint32_t limit) {
  // The waits handle no window events: the bar is painted at once.
  prgWait->setRange(0, static_cast<int>(limit > 0 ? limit : 1));
  prgWait->setValue(static_cast<int>(elapsed));
  prgWait->setVisible(true);
  // Repaints only while the form is shown.
  if (isVisible()) prgWait->repaint();
}

// Sweeps ------------------------------------------------------------------------------------

void formLoadFONIXData::SetupRunSweep_Click() {
  // Receiver models always use the receiver sweep. Telecoil models need a model code other than 0,
  // the code ShowFonixStatus names the 6500.
  if (!g_.telecoilModel) {
    RunReceiverSweep();
  } else if (fonix_.fonixModel != 0) {
    RunTelecoilSweep();
  } else {
    fk::msgBox(QStringLiteral("Telecoil models cannot be created with the FONIX 6500. You must use a "
                              "FONIX 7000 or 8000."),
               fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Sorry..."));
  }
}

void formLoadFONIXData::SetupReceiverSweep() {
  // The busy cursor lasts for this scope. These are the settings the manual steps ask for: tone
  // mode, noise reduction 4, distortion off, level 60.
  fk::BusyPointer busy(this);
  fonix_.SelectToneMode();
  fonix_.SetSweepMode();
  fonix_.SelectSpeakerSource();
  fonix_.SetOption12(0);
  fonix_.SetNoiseReduction(4);
  fonix_.SetDistortion(0);
  fonix_.SetAmplitude(60);
}

void formLoadFONIXData::SetupTelecoilSweep() {
  fk::BusyPointer busy(this);
  fonix_.SelectToneMode();
  fonix_.SetSweepMode();
  fonix_.SelectTelecoilSource();
  fonix_.SetOption12(0);
  fonix_.SetNoiseReduction(4);
  fonix_.SetDistortion(0);
  // Differs from the receiver setup only in the telecoil source and the amplitude of 31.6, the
  // value the step-2 prompt tells the user to expect.
  fonix_.SetAmplitude(31.6);
}

void formLoadFONIXData::StartSweep() {
  fonix_.RunTest();
  // Refreshes the lamp from fonix_ after each test.
  ShowFonixStatus();
}

void formLoadFONIXData::WaitSeconds(double seconds) {
  // Elapsed time on the tick counter: a wait across midnight (or a wrap) ends on time.
  const uint32_t limit = static_cast<uint32_t>(seconds * 1000.0 + 0.5);
  const uint32_t start = sysclock::tick_ms();
  for (;;) {
    // Unsigned subtraction gives the right elapsed time even when the counter wraps between start
    // and now.
    const uint32_t elapsed = sysclock::tick_ms() - start;
    Progress(elapsed < limit ? elapsed : limit, limit);
    if (elapsed >= limit) break;
    // Sleeps in steps of 50 ms, shorter for the last one, so the bar moves about every 50 ms and
    // the wait does not overshoot the limit.
    sysclock::sleep_ms(std::min<uint32_t>(50, limit - elapsed));
  }
  prgWait->setVisible(false);
}

bool formLoadFONIXData::SweepLoop(const QString& title, const QString& text) {
  // Runs a sweep and waits sweepWaitSeconds for it, then asks the user. Yes accepts (true), Cancel
  // abandons (false), and any other answer runs another sweep.
  for (;;) {
    StartSweep();
    WaitSeconds(sweepWaitSeconds);
    // The wait cursor set by the caller is dropped before the question.
    setMousePointer(fk::MousePointer::Default);
    const fk::MsgAnswer a = fk::msgBox(text, fk::MsgButtons::YesNoCancel, fk::MsgIcon::None, title);
    if (a == fk::MsgAnswer::Yes) return true;
    if (a == fk::MsgAnswer::Cancel) return false;
  }
}

namespace {

// Builds the acceptance question; acceptable is inserted verbatim, and cancelAdvice appends the
// 'Adjust Gain' hint.
QString SweepQuestion(const char* acceptable, bool cancelAdvice) {
  QString t = QStringLiteral("Watch FONIX screen until sweep finishes...") + kCr + kCr +
              QStringLiteral("Is data on FONIX screen ") + acceptable + "?" + kCr + kCr +
              QStringLiteral("    Click 'No' after make adjustments to run sweep again.");
  if (cancelAdvice)
    t += QString(kCr) + kCr + QStringLiteral("    Click cancel and then 'Adjust Gain' until you get a smooth response.");
  return t;
}

const QString kPosition =
    QStringLiteral("Position mic in center of chamber and close lid tight. Click 'Ok' when ready to run sweep.");

}  // namespace

// Receiver sweep: mic input, receiver setup, one positioning prompt, the sweep loop, then the
// accepted data are read as a non-telecoil step.
void formLoadFONIXData::RunReceiverSweep() {
  setMousePointer(fk::MousePointer::Busy);
  hybrid_.SelectMicInput(0, -1);
  SetupReceiverSweep();
  if (fk::msgBox(kPosition, fk::MsgButtons::OKCancel, fk::MsgIcon::None,
                 QStringLiteral("Step 1 - Mic + Reciever Sweep")) == fk::MsgAnswer::Cancel)
    return;
  if (!SweepLoop(QStringLiteral("Mic + Receiver Sweep"), SweepQuestion("Acceptable", true))) return;
  // With telecoilStep false, TakeSweep treats the data as a receiver measurement.
  s_.telecoilStep = false;
  GetData_Click();
}

// Two-stage telecoil measurement. The first accepted sweep is read with telecoilStep false, so
// TakeSweep copies it into g_.measuredReceiverResponse. The second, telecoil sweep is read with
// telecoilStep true and stays in g_.interpolatedMeasuredResponse. Cancelling or a failed read
// stops before the next stage.
void formLoadFONIXData::RunTelecoilSweep() {
  s_.telecoilStep = false;
  hybrid_.SelectMicInput(0, -1);
  SetupReceiverSweep();
  if (fk::msgBox(kPosition + kCr + kCr +
                     QStringLiteral("NOTE: this procedure will not work with the FONIX 6500 (only works "
                                    "with FONIX 7000 & 8000)"),
                 fk::MsgButtons::OKCancel, fk::MsgIcon::None,
                 QStringLiteral("Step 1 - Mic + Reciever Sweep")) == fk::MsgAnswer::Cancel)
    return;
  setMousePointer(fk::MousePointer::Busy);
  if (!SweepLoop(QStringLiteral("Mic + Receiver Sweep"), SweepQuestion("Accpetable", true))) return;
  // Step 2 needs the stored receiver response, so a failed read ends here.
  if (!GetData_Click()) return;
  hybrid_.SelectTelecoilInput(0, -1);
  SetupTelecoilSweep();
  const QString title = QStringLiteral("Step 2 - TC + Reciever Sweep");
  if (fk::msgBox(QStringLiteral("Move Telecoil Wand over aid until get highest dBSPL number on FONIX "
                                "display, then hold the wand in that position. Click 'Ok' when ready to "
                                "run sweep.") +
                     kCr + kCr + QStringLiteral("NOTE: Source amplitude should be set to 31.6 mA/M."),
                 fk::MsgButtons::OKCancel, fk::MsgIcon::None, title) == fk::MsgAnswer::Cancel)
    return;
  setMousePointer(fk::MousePointer::Busy);
  if (!SweepLoop(title, SweepQuestion("Accpetable", false))) return;
  s_.telecoilStep = true;
  GetData_Click();
}

bool formLoadFONIXData::GetData_Click() {
  // The ready timeout is raised to 20000 for the transfer and restored afterwards, on success or
  // failure.
  const int32_t saved = fonix_.ReadyTimeout();
  fonix_.ReadyTimeout(20000);
  benchtools::FonixPoints points{};
  int got = 0;
  const int16_t r = fonix_.GetSweepData();
  // The points are taken from this answer before anything else is received.
  if (r == 0) got = fonix_.GetSweepPoints(points, 63);
  // ReceiveResponse runs on every path, including when GetSweepData failed.
  fonix_.ReceiveResponse();
  fonix_.ReadyTimeout(saved);
  prgWait->setVisible(false);
  // On failure nothing is stored: s_.fonixData and the boxes keep their previous values.
  if (r != 0 || got < 64) {
    fk::msgBox(QStringLiteral("No complete sweep came from the FONIX: the data were not read. Check "
                              "the connection and run the sweep again."));
    ShowFonixStatus();
    return false;
  }
  TakeSweep(points);
  return true;
}

void formLoadFONIXData::TakeSweep(const benchtools::FonixPoints& points) {
  // Boxes are filled under loadingFonixData, so their handlers only store values; one
  // interpolation and one redraw follow.
  g_.loadingFonixData = true;
  s_.fonixData = points;
  // An empty line separates this sweep's log blocks from earlier ones.
  log_.AppendLogFile("", kDataLog, true);
  benchtools::AppendLogBlock(log_, kDataLog, "GetData_Click:() Start Fonix Data, fonixData[]", s_.fonixData,
                             "End");
  for (int i = 0; i < 64; ++i)
    textFreqData[i]->setText(QString::fromStdString(faderon::NumberText(s_.fonixData[static_cast<size_t>(i)])));
  g_.loadingFonixData = false;
  Interpolate();
  DrawFonixGraph();
  benchtools::AppendLogBlock(log_, kDataLog, "Fonix Interpolated Data, interpolatedMeasuredResponse[]",
                             g_.interpolatedMeasuredResponse, "END");
  // Only the first stage of a telecoil model saves the receiver curve; the main window's telecoil
  // model uses it beside the telecoil curve.
  if (g_.telecoilModel && !s_.telecoilStep) g_.measuredReceiverResponse = g_.interpolatedMeasuredResponse;
  // haveMeasuredData makes the main window build a model when it is next activated.
  g_.haveMeasuredData = true;
  ShowFonixStatus();
}

}  // namespace tubecast
