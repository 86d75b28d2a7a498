/*
 * Builds and drives the data-logging dialog: a left panel with event-type options, an event list
 * and totals labels, and a right panel with a program-usage pie and two histogram frames. The
 * click handlers call the datalog engine's parse, line, histogram and pie builders and turn what
 * they return into list items, captions and canvas drawing. DataLogFullSW records whether the
 * engine's tables hold a successful parse. The option buttons parse only while it is false, the
 * read button always parses, and onLoad and a completed reset clear it. The feedback view borrows
 * the first histogram frame and canvas, and clicking that canvas redraws the wearing histogram,
 * which restores its texts. ShowDataLogging opens the form modally, and RegisterDataLogViewer
 * hands it to screenkit as the DataLog tool dialog.
 */
#include "datalog_ui/frm_datalogging.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

#include "datalog/engine.h"
#include "datalog/lines.h"
#include "datalog/parse.h"
#include "faderon/state.h"
#include "faderon_tools/word_scale.h"
#include "screenkit/tool_dialogs.h"

namespace datalog {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr fk::VbColor kBlue = 0xFF0000;
constexpr double kTwoPi = 6.28318530718;
constexpr int16_t kTamsel = 70;

// Design tops of a histogram frame's side labels (twips in the frame), top to bottom: five
// sixths to none of a box 3345 twips high (25 to 0 % where 30 % fills the height).
constexpr double kSideLabelTops[6] = {928, 1485, 2043, 2600, 3158, 3715};

// A histogram's bottom numbers each under the bar it names; a frame without bars shows its
// label as it stands.
void PlaceBottomNumbers(fk::Label* label, QWidget* box, double (*barCentre)(int)) {
  if (!barCentre) {
    faderon::tools::WordScale::install(label, {});
    return;
  }
  // The value is the bar's centre moved from box coordinates into the label's, since box and label
  // share the frame as parent. For "15<" the digits are "15", barCentre(15) is used, and shift
  // adds half the width of "<".
  faderon::tools::WordScale::install(label, [label, box, barCentre](int, const QString& word) -> std::optional<double> {
    int digits = 0;
    while (digits < word.size() && word[digits].isDigit()) ++digits;
    // A word that does not start with a digit names no bar and gets no position.
    if (digits == 0) return std::nullopt;
    // The number, not a sign after it, stands over the bar.
    const double shift = (label->fontMetrics().horizontalAdvance(word) -
                          label->fontMetrics().horizontalAdvance(word.left(digits))) / 2.0;
    return box->x() - label->x() + barCentre(word.left(digits).toInt()) + shift;
  });
}

// The average label inside a graph: as wide as its text, on the graph's colour, so that a tall
// bar runs behind it and leaves it readable.
void FitNote(fk::Label* note, QWidget* box) {
  // At least 1, so a note that starts past the box's right edge still gets a positive width.
  const int room = std::max(1, box->width() - note->x());
  // The text width plus 4 pixels of margin, capped at the room left, so the note never runs past
  // the box's right edge.
  note->resize(std::min(room, note->fontMetrics().horizontalAdvance(note->text()) + 4), note->height());
}

fk::Label* MakeLabel(QWidget* parent, const char* name, const QString& caption, double left, double top,
                     double width, int index = -1) {
  auto* label = new fk::Label(parent, name, caption, index);
  fk::place(label, left, top, width, 255);
  return label;
}

}  // namespace

frmDatalogging::frmDatalogging() : fk::Form(QStringLiteral("frmDatalogging")) {
  setBorderStyle(fk::BorderStyle::FixedDialog);
  setCaption(QStringLiteral("Data Logging"));
  fk::place(this, 60, 450, 14775, 12510);
  fk::setFont(this, "MS Sans Serif", 8.25);  // the dialog font; the buttons' captions fit it

  // ---- Left panel ----
  FrameLeft = new fk::Frame(this, "FrameLeft");
  fk::place(FrameLeft, 0, 0, 6615, 12495);
  FrameEventOptions = new fk::Frame(FrameLeft, "FrameEventOptions");
  fk::place(FrameEventOptions, 360, 120, 4335, 1575);
  auto option = [&](const char* name, const char* caption, double left, double top) {
    auto* o = new fk::OptionButton(FrameEventOptions, name, caption);
    fk::place(o, left, top, left < 2000 ? 1900 : 2120, 255);  // the left column ends before the right
    return o;
  };
  optAllEvents = option("optAllEvents", "All Events", 240, 240);
  optVC_Events = option("optVC_Events", "VC Events", 240, 600);
  optLowBatt = option("optLowBatt", "Low Battery Events", 240, 960);
  optPB_Events = option("optPB_Events", "Push Button Events", 2160, 240);
  optPowerOnEvents = option("optPowerOnEvents", "Power On Events", 2160, 600);
  cmdGetDatalogging = new fk::CommandButton(FrameEventOptions, "cmdGetDatalogging", "Read Data Logging");
  fk::place(cmdGetDatalogging, 2280, 960, 1695, 375);
  lstDataLogging = new fk::ListBox(FrameLeft, "lstDataLogging");
  fk::place(lstDataLogging, 90, 1920, 6375, 5520);
  lblVC_Events = MakeLabel(FrameLeft, "lblVC_Events", "VC Events", 1440, 7800, 4000);
  lblPushButtonEvents = MakeLabel(FrameLeft, "lblPushButtonEvents", "PushButton Events", 600, 8160, 4000);
  lblPowerOnEvents = MakeLabel(FrameLeft, "lblPowerOnEvents", "Power On Events", 720, 8520, 4000);
  lblLowBatt = MakeLabel(FrameLeft, "lblLowBatt", "Low Battery Events", 480, 8880, 4000);
  lblTotalHours = MakeLabel(FrameLeft, "lblTotalHours", "Total Hours", 240, 9300, 4000);
  lblTotalEvents = MakeLabel(FrameLeft, "lblTotalEvents", "Total Events", 240, 9600, 6200);
  cmdReset = new fk::CommandButton(FrameLeft, "cmdReset", "Reset Datalogging");
  fk::place(cmdReset, 1200, 10080, 1695, 375);
  cmdGet_FB_Data = new fk::CommandButton(FrameLeft, "cmdGet_FB_Data", "Get Feedback Data");
  fk::place(cmdGet_FB_Data, 3120, 10080, 1575, 375);
  fk::setFont(cmdGet_FB_Data, "MS Sans Serif", 7.5);  // the narrower button

  // ---- Right panel ----
  FrameRight = new fk::Frame(this, "FrameRight");
  fk::place(FrameRight, 6720, 0, 8055, 12495);
  FramePie = new fk::Frame(FrameRight, "FramePie");
  fk::place(FramePie, 120, 0, 7815, 3735);
  picPieChart = new fk::Canvas(FramePie, "picPieChart");
  // The pie (3500 high once drawn) ends above the wearing-time frame, which overlaps this one.
  fk::place(picPieChart, 120, 100, 4000, 3525);
  lblPieTitle = MakeLabel(FramePie, "lblPieTitle", "Program Usage", 4800, 600, 2800);
  // Five pie labels, indexed 0 to 4: Programs 1 to 4, then Telecoil. Their tops run 1320, 1800,
  // 2280, 2760 and 3240.
  for (int p = 0; p < 5; ++p)
    lblPgm.add(p, MakeLabel(FramePie, "lblPgm", p < 4 ? QStringLiteral("Program %1").arg(p + 1) : "Telecoil", 4800,
                            1320 + 480 * p, 2800, p));

  // Frame 0 holds the wearing-time histogram at top 3600 and frame 1 the VC histogram at top 7920.
  // The same index selects each control array below.
  for (int i = 0; i < 2; ++i) {
    fk::Frame* frame = frameGraph.add(i, new fk::Frame(FrameRight, "frameGraph", {}, i));
    fk::place(frame, 120, i == 0 ? 3600 : 7920, 7815, 4455);
    fk::Canvas* box = dl_Graph.add(i, new fk::Canvas(frame, "dl_Graph", i));
    fk::place(box, 480, 480, 7185, 3345);
    // Pixel scale, so the scaleHeight handed to the histogram builders is in pixels and DrawBars
    // draws one line per pixel row.
    box->setScaleMode(fk::ScaleMode::Pixels);
    box->setBackColor(kBlue);
    box->setFontName(QStringLiteral("Courier New"));
    box->clear();
    // Captures i so that a click redraws that canvas's own histogram.
    box->onClick = [this, i] { dl_Graph_Click(i); };
    const FrameTexts texts = i == 0 ? WearingFrameTexts() : VCFrameTexts();
    lblTop.add(i, MakeLabel(frame, "lblTop", Q(texts.title), 480, 180, 7185, i))->setAlign(fk::Align::Center);
    fk::Label* bottom = lb_bottom.add(i, MakeLabel(frame, "lb_bottom", Q(texts.bottom), 480, 3840, 7335, i));
    bottom->setWordWrap(false);
    fk::setFont(bottom, bottom->font().family(), 7);
    PlaceBottomNumbers(bottom, box, texts.barCentre);
    lblHours.add(i, MakeLabel(frame, "lblHours", Q(texts.axisTitle), 480, 4110, 7185, i))->setAlign(fk::Align::Center);
    // The note is parented to the box, not the frame, so it sits inside the graph.
    fk::Label* note = lblTopNote1.add(i, MakeLabel(box, "lblTopNote1", Q(texts.average), 120, 60, 5000, i));
    fk::setForeColor(note, 0xFFFFFF);
    fk::setBackColor(note, kBlue);
    note->setWordWrap(false);
    FitNote(note, box);
    note->setVisible(texts.averageVisible);
    // The side labels are numbered from 1: frame 0 uses 1 to 6 and frame 1 uses 7 to 12, so
    // 6*i+k+1 with i=1, k=0 gives 7.
    for (int k = 0; k < 6; ++k)
      lbl_Percent.add(6 * i + k + 1, MakeLabel(frame, "lbl_Percent", Q(texts.sides[k]), 40, kSideLabelTops[k], 420,
                                               6 * i + k + 1));
  }

  // The pie's frame lies over the top edge of the first histogram frame, not under it.
  FramePie->raise();

  cmdGetDatalogging->onClick = [this] { cmdGetDatalogging_Click(); };
  cmdReset->onClick = [this] { cmdReset_Click(); };
  cmdGet_FB_Data->onClick = [this] { cmdGet_FB_Data_Click(); };
  // Each type option passes the prefix its list lines carry, such as "VC Event".
  optAllEvents->onClick = [this] { ListAllEvents(); };
  optVC_Events->onClick = [this] { ListEventsOfType(kVCEvent, "VC Event"); };
  optPB_Events->onClick = [this] { ListEventsOfType(kPBEvent, "PB Event"); };
  optPowerOnEvents->onClick = [this] { ListEventsOfType(kStartUp, "Start Up"); };
  optLowBatt->onClick = [this] { ListEventsOfType(kLowBatt, "Low Batt"); };
  lstDataLogging->onClick = [this] { update(); };
  picPieChart->onClick = [this] { picPieChart_Click(); };
  // Silently, so building the form neither parses nor fills the list.
  optAllEvents->setValueSilently(true);
}

// The two panels fill the window's inside: their designed sizes are those of the whole window.
void frmDatalogging::onResize() {
  const double w = scaleWidth(), h = scaleHeight();
  // Does nothing when the frames are absent or the inside of the window has no size.
  if (!FrameLeft || !FrameRight || w <= 0 || h <= 0) return;
  fk::setHeight(FrameLeft, std::min(12495.0, h));
  // The right panel's width is capped by what remains to the right of its left edge.
  fk::setWidth(FrameRight, std::min(8055.0, w - fk::left(FrameRight)));
  fk::setHeight(FrameRight, std::min(12495.0, h));
}

void frmDatalogging::onLoad() {
  const faderon::ProcessState& s = faderon::State();
  if (!s.IconPath.empty()) setIconFile(Q(s.IconPath));
  // Centred on the screen.
  fk::move(this, std::max(0.0, (fk::screenWidthPixels() * fk::twipsPerPixelX() - fk::width(this)) / 2),
           std::max(0.0, (fk::screenHeightPixels() * fk::twipsPerPixelY() - fk::height(this)) / 2));
  // The first option click after loading therefore parses afresh.
  DataLogFullSW = false;
  lstDataLogging->clear();
  SetupPieChart();
  // The feedback button is shown only when the active side's circuit type equals kTamsel.
  // ActiveEar 1 selects index 1 and any other value selects index 0.
  cmdGet_FB_Data->setVisible(s.CircuitType[s.ActiveEar == 1 ? 1 : 0] == kTamsel);
}

// ---- Reading and lists -------------------------------------------------------------------------

bool frmDatalogging::ParseDataLog() {
  // On a nonzero result the error box is shown and DataLogFullSW and the captions are left as they
  // were.
  const ParseResult r = datalog::ParseDataLog();
  if (r.result != 0) {
    fk::msgBox(Q(ReadErrorText(r.result)), fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Error"));
    return false;
  }
  DataLogFullSW = true;
  const Totals t = TotalsAfterParse();
  lblTotalEvents->setCaption(Q(t.events));
  lblTotalHours->setCaption(Q(t.hours));
  lblVC_Events->setCaption(Q(t.vc));
  lblPushButtonEvents->setCaption(Q(t.pushButton));
  lblPowerOnEvents->setCaption(Q(t.powerOn));
  lblLowBatt->setCaption(Q(t.lowBatt));
  // A failure to write the file is reported after the captions are set, and the parse still counts
  // as a success.
  if (!r.fileError.empty()) fk::msgBox(Q("Unable to write the data-log file " + r.fileError));
  return true;
}

void frmDatalogging::ShowList(const std::vector<std::string>& lines) {
  lstDataLogging->clear();
  for (const std::string& line : lines) lstDataLogging->addItem(Q(line));
}

void frmDatalogging::ListAllEvents() {
  // Parses only when no successful parse is held. A failed parse leaves the list untouched.
  if (!DataLogFullSW && !ParseDataLog()) return;
  ShowList(AllEventLines());
}

void frmDatalogging::ListEventsOfType(int type, const std::string& text) {
  if (!DataLogFullSW && !ParseDataLog()) return;
  ShowList(EventLinesOfType(type, text));
}

void frmDatalogging::cmdGetDatalogging_Click() {
  fk::BusyPointer busy(this);
  lstDataLogging->clear();
  ParseDataLog();
  // What this parse left, or the last parse's tables after a failed read: the aid is asked
  // once per press.
  ShowList(AllEventLines());
  // The charts are drawn from the same engine tables, so after a failed read they show the
  // previous parse.
  DrawWearingHistogram();
  DrawVCHistogram();
  ComputeProgramUsage();
  DrawPieChart();
  update();
}

void frmDatalogging::ClearDisplay() {
  DataLogFullSW = false;
  lstDataLogging->clear();
  // The caption texts come from the engine's cleared totals rather than being blanked here.
  const Totals t = TotalsCleared();
  lblTotalEvents->setCaption(Q(t.events));
  lblTotalHours->setCaption(Q(t.hours));
  lblVC_Events->setCaption(Q(t.vc));
  lblPushButtonEvents->setCaption(Q(t.pushButton));
  lblPowerOnEvents->setCaption(Q(t.powerOn));
  lblLowBatt->setCaption(Q(t.lowBatt));
}

void frmDatalogging::cmdReset_Click() {
  if (fk::msgBox(QStringLiteral("All Previous Datalogging info will be lost - Continue Yes/No? "),
                 fk::MsgButtons::YesNo) != fk::MsgAnswer::Yes)
    return;
  bool called = false;
  // `called` tells whether a reset was attempted at all. When it is false, nothing is shown or
  // cleared.
  const int16_t r = ResetDataLogRecord(faderon::State().ActiveEar == 1 ? 1 : 0, &called);
  if (!called) return;
  if (r != 0) {
    fk::msgBox(Q(ResetErrorText(r)), fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Error"));
    return;
  }
  ClearDisplay();
}

// ---- Feedback view -----------------------------------------------------------------------------

bool frmDatalogging::ReadDataLog() {
  const faderon::ProcessState& s = faderon::State();
  const int side = s.ActiveEar == 1 ? 1 : 0;
  ferrin::Ferrin_DataLog& record = DataLog().FerrinDataLog[side];
  // Programmer 2 fills the record with simulated data instead of reading the aid, and lists
  // nothing.
  if (s.Active_Programmer == 2) {
    SimulateDataLog(record);
    return true;
  }
  // Only a successful read lists the record's coefficient lines.
  const int16_t r = ReadDataLogRecord(side);
  if (r != 0) {
    fk::msgBox(Q(ReadErrorText(r)), fk::MsgButtons::OK, fk::MsgIcon::None, QStringLiteral("Error"));
    return false;
  }
  ShowList(FeedbackCoefficientLines(record));
  return true;
}

void frmDatalogging::cmdGet_FB_Data_Click() {
  // Cleared before the read, so a failed read leaves the box blank.
  dl_Graph[0]->clear();
  if (!ReadDataLog()) return;  // nothing held from before is plotted
  ShowFeedbackData();
}

void frmDatalogging::ShowFeedbackData() {
  // Frame 0 keeps the feedback texts until dl_Graph_Click(0) or a new read redraws the wearing
  // histogram.
  ShowFrameTexts(0, FeedbackFrameTexts());
  fk::Canvas* box = dl_Graph[0];
  box->clear();
  const FeedbackPlot plot = FeedbackCoefficientPlot();
  for (const Segment& s : plot.segments) {
    box->setDrawWidth(s.width);
    box->line(s.x1, s.y1, s.x2, s.y2, s.colour);
  }
  box->setDrawWidth(1);
  // The log-of-zero line is added after the coefficient lines.
  if (plot.logOfZero) lstDataLogging->addItem(QStringLiteral("Error: Call to Log10() function attempting log(0)."));
  lblTotalEvents->setCaption(Q(plot.energy));
  update();
  dl_Graph[1]->setForeColor(0xFFFFFF);
}

// ---- Charts ------------------------------------------------------------------------------------

void frmDatalogging::ShowFrameTexts(int frame, const FrameTexts& texts) {
  lblTop[frame]->setCaption(Q(texts.title));
  lblHours[frame]->setCaption(Q(texts.axisTitle));
  lblHours[frame]->setVisible(texts.axisTitleVisible);
  lb_bottom[frame]->setCaption(Q(texts.bottom));
  PlaceBottomNumbers(lb_bottom[frame], dl_Graph[frame], texts.barCentre);
  lblTopNote1[frame]->setCaption(Q(texts.average));
  FitNote(lblTopNote1[frame], dl_Graph[frame]);
  lblTopNote1[frame]->setVisible(texts.averageVisible);
  // Each side label goes to its design top unless texts give a non-negative top for the first (k
  // 0) or the fifth (k 4). A negative value keeps the design top.
  for (int k = 0; k < 6; ++k) {
    fk::Label* side = lbl_Percent[6 * frame + k + 1];
    side->setCaption(Q(texts.sides[k]));
    double top = kSideLabelTops[k];
    if (k == 0 && texts.topSideLabelTop >= 0) top = texts.topSideLabelTop;
    if (k == 4 && texts.bottomSideLabelTop >= 0) top = texts.bottomSideLabelTop;
    fk::setTop(side, top);
  }
}

// Fills each bar with one-pixel horizontal lines from top to bottom inclusive. A top above the box
// is clamped to -1: for top -50 and bottom 100, lines are drawn at y = -1 to 100.
void frmDatalogging::DrawBars(fk::Canvas* box, const Histogram& h) {
  box->clear();
  box->setDrawWidth(1);
  for (const Bar& bar : h.bars)
    for (double y = std::max(bar.top, -1.0); y <= bar.bottom; ++y) box->line(bar.left, y, bar.right, y, kWhite);
}

void frmDatalogging::DrawWearingHistogram() {
  // The histogram is scaled to the box's pixel height. Its side labels replace the frame defaults,
  // so the scale labels follow the data.
  const Histogram h = WearingTimeHistogram(dl_Graph[0]->scaleHeight());
  FrameTexts texts = WearingFrameTexts();
  texts.sides = h.sides;
  ShowFrameTexts(0, texts);
  DrawBars(dl_Graph[0], h);
  // Set after ShowFrameTexts, which writes the default average text, then refitted to the new
  // width.
  lblTopNote1[0]->setCaption(Q(h.average));
  FitNote(lblTopNote1[0], dl_Graph[0]);
}

void frmDatalogging::DrawVCHistogram() {
  const Histogram h = VCSettingHistogram(dl_Graph[1]->scaleHeight());
  FrameTexts texts = VCFrameTexts();
  // The bottom row comes from VCBottomLabelsDrawn instead of the frame default.
  texts.bottom = VCBottomLabelsDrawn();
  texts.sides = h.sides;
  ShowFrameTexts(1, texts);
  DrawBars(dl_Graph[1], h);
  lblTopNote1[1]->setCaption(Q(h.average));
  FitNote(lblTopNote1[1], dl_Graph[1]);
}

void frmDatalogging::SetupPieChart() {
  // A 3500-twip square in twips. g_pcCenter and g_pcRadius are the state DrawPieChart and
  // picPieChart_Click read.
  picPieChart->setScaleMode(fk::ScaleMode::Twips);
  fk::setWidth(picPieChart, 3500);
  fk::setHeight(picPieChart, 3500);
  g_pcCenter = kPieCentre;
  g_pcRadius = kPieRadius;
  picPieChart->clear();
}

void frmDatalogging::DrawPieChart() {
  picPieChart->clear();
  const PieChart pie = ProgramUsagePie();
  picPieChart->setFillStyle(fk::FillStyle::Solid);
  for (const PieSlice& s : pie.slices) {
    picPieChart->setFillColor(s.colour);
    // start and end are percentages of the circle. A slice from 25 to 50 spans 1.571 to 3.142
    // radians.
    picPieChart->pie(g_pcCenter, g_pcCenter, g_pcRadius, kTwoPi * s.start / 100, kTwoPi * s.end / 100);
  }
  // A hidden label keeps its old caption, but its colour is still updated.
  for (int p = 0; p < 5; ++p) {
    fk::setForeColor(lblPgm[p], pie.labels[p].colour);
    lblPgm[p]->setVisible(pie.labels[p].visible);
    if (pie.labels[p].visible) lblPgm[p]->setCaption(Q(pie.labels[p].caption));
  }
}

void frmDatalogging::picPieChart_Click() {
  // Toggles between the two radii. Any value other than kPieRadiusLarge switches to it.
  g_pcRadius = g_pcRadius == kPieRadiusLarge ? kPieRadius : kPieRadiusLarge;
  DrawPieChart();
}

void frmDatalogging::dl_Graph_Click(int index) {
  if (index == 0)
    DrawWearingHistogram();
  else
    DrawVCHistogram();
}

// ---- Opening -----------------------------------------------------------------------------------

void ShowDataLogging(fk::Form* owner) {
  // QPointer, because with delete-on-unload the form can be destroyed during showModal. Each later
  // step checks that it still exists, so it is never touched after deletion.
  QPointer<frmDatalogging> form = new frmDatalogging();
  form->setDeleteOnUnload(true);
  form->showModal(owner);
  if (form && form->isLoaded()) form->unload();
  if (form && !form->isDisposed()) form->deleteLater();
}

// The test's TearDown undoes this by registering nullptr.
void RegisterDataLogViewer() { screenkit::setToolDialog(screenkit::ToolDialog::DataLog, &ShowDataLogging); }

}  // namespace datalog
