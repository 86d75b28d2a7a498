// The layout check: controls outside their container, controls, frame borders and texts under
// others, texts cut, running into each other or on a graph's plot, blank graphs, curve tags on
// their box's border or on each other, option groups showing no choice, scale names off their ticks.
#include "formkit/canvas.h"
#include "formkit/fader.h"
#include "kit_test.h"

#include <functional>
#include <memory>

namespace {

// Adds nothing to KitTest; it gives the layout tests their own suite name.
class LayoutTest : public KitTest {};

// `build` fills an empty form that was placed 4500 by 3600, and `faults` lists the lines
// fk::layoutFaults must return, in the same order; an empty list means the form has no fault.
struct LayoutCase {
  const char* what;
  std::function<void(fk::Form&)> build;
  QStringList faults;
};

// The whole report is joined by newlines and compared as one string, so a line that is extra,
// missing or out of order fails the case.
TEST_F(LayoutTest, FindsEachFaultOfAFixtureForm) {
  const std::vector<LayoutCase> cases = {
      {"a tidy form: a frame holds its controls, a line crosses a button",
       [](fk::Form& f) {
         auto* frame = new fk::Frame(&f, "fraLevel", "Level");
         fk::place(frame, 100, 100, 3000, 1500);
         fk::place(new fk::Label(frame, "lblLevel", "30 dB"), 150, 400, 1000, 300);
         fk::place(new fk::CommandButton(frame, "cmdRead", "Read"), 1300, 400, 1200, 400);
         auto* line = new fk::LineShape(&f, "Line1");
         // The line lies across cmdRead, but the case expects no fault, so a line shape over a
         // button must not count as covering it.
         fk::place(line, 1000, 400, 2500, 30);
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 1800, 3000, 1500);
         // Both texts sit near the canvas's top left and apart from each other, so neither may be
         // reported as cut or overlapping.
         picture->printAt(5, 5, "Gain (dB)");
         picture->printAt(5, 30, "250");
       },
       {}},
      {"separator lines from the window's left and top edges",
       [](fk::Form& f) {
         (new fk::LineShape(&f, "Line1"))->setPoints(0, 840, 3600, 840);
         (new fk::LineShape(&f, "Line2"))->setPoints(1500, 0, 1500, 900);
       },
       {}},
      {"a label running past its frame is cut there",
       [](fk::Form& f) {
         auto* frame = new fk::Frame(&f, "fraPreamp", "Preamp");
         fk::place(frame, 100, 100, 1500, 1500);
         // The trailing argument is the control's index, which the reports show as lblScale[1].
         auto* scale = new fk::Label(frame, "lblScale", "30 dB", 1);
         // The label runs from 1200 to 2100 inside a frame that is only 1500 wide, so this one
         // label gives three faults: outside, clipped, and over the frame's border.
         fk::place(scale, 1200, 600, 900, 300);
       },
       {"outside: lblScale[1] in fraPreamp", "clipped: lblScale[1] \"30 dB\"",
        "covered: fraPreamp border under lblScale[1] \"30 dB\""}},
      {"a fader outside the window",
       [](fk::Form& f) {
         auto* fader = new fk::Fader(&f, "vsldGain", Qt::Vertical);
         // Its left edge at 5000 lies past the form's width of 4500.
         fk::place(fader, 5000, 100, 300, 1500);
       },
       {"outside: vsldGain in F"}},
      {"two neighbours' texts run together; the text of a short box is cut",
       [](fk::Form& f) {
         auto* low = new fk::Label(&f, "lblScale", "90", 0);
         low->setAlign(fk::Align::Right);
         fk::place(low, 100, 100, 600, 300);
         auto* high = new fk::Label(&f, "lblScale", "100", 1);
         // "100" starts at 650, inside the span of the right-aligned "90" box, which ends at 700,
         // so the two texts are reported as running together.
         fk::place(high, 650, 100, 600, 300);
         // A box only 120 high cannot hold a line of text, so the title is reported as clipped.
         fk::place(new fk::Label(&f, "lblTitle", "Frequency (Hz)"), 100, 600, 3000, 120);
       },
       {"clipped: lblTitle \"Frequency (Hz)\"", "overlap: lblScale[0] \"90\" / lblScale[1] \"100\""}},
      {"a scale's centred marks a few pixels apart read as one number",
       [](fk::Form& f) {
         for (int k = 0; k < 3; ++k) {
           auto* mark = new fk::Label(&f, "lblScale", QString::number(80 + 10 * k), k);
           mark->setAlign(fk::Align::Center);
           // The 400-wide boxes step only 307 apart, so the centred numbers end up close; only the
           // pair [1]/[2] is expected in the report.
           fk::place(mark, 100 + k * 307, 100, 400, 250);
         }
         // Printed marks: one blank apart reads as two.
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 600, 3000, 900);
         const double blank = picture->textWidth(" ");
         picture->printAt(5, 5, "90");
         picture->printAt(5 + picture->textWidth("90"), 5, "100");
         picture->printAt(5, 30, "90");
         // On the first row, "100" starts exactly where "90" ends and is reported. Here a blank
         // plus 2 more separates them, and this pair must read as two numbers.
         picture->printAt(5 + picture->textWidth("90") + blank + 2, 30, "100");
       },
       {"overlap: lblScale[1] \"90\" / lblScale[2] \"100\"", "overlap: picGraph:\"90\" / picGraph:\"100\""}},
      {"controls stacked over controls",
       [](fk::Form& f) {
         // The index 0 makes the report name this fader vsldGain[0].
         auto* gain = new fk::Fader(&f, "vsldGain", Qt::Vertical, 0);
         fk::place(gain, 100, 100, 300, 1500);
         auto* ratio = new fk::Fader(&f, "vsldCR", Qt::Vertical);
         // This fader starts at 200, inside vsldGain's span from 100 to 400, and the report has
         // vsldGain[0] under it.
         fk::place(ratio, 200, 100, 300, 1500);
         auto* adjust = new fk::UpDown(&f, "udAdjAll");
         fk::place(adjust, 1000, 100, 255, 500);
         // A label with empty text still counts as covering: its box over the up-down is reported.
         auto* caption = new fk::Label(&f, "lblCR", "");
         fk::place(caption, 900, 300, 600, 300);
         // A disabled button (it shows all the same) and a label's text under an opaque picture.
         auto* off = new fk::CommandButton(&f, "cmdOff", "Off");
         fk::place(off, 2000, 100, 900, 400);
         // Being disabled does not exempt the button from the covered check.
         off->setEnabled(false);
         fk::place(new fk::Label(&f, "lblStatus", "Ready"), 2000, 800, 900, 300);
         // picLogo spans both cmdOff and lblStatus, and it gives the last two expected faults.
         fk::place(new fk::Canvas(&f, "picLogo"), 2000, 50, 900, 1000);
       },
       {"covered: vsldGain[0] under vsldCR", "covered: udAdjAll under lblCR", "covered: cmdOff under picLogo",
        "covered: lblStatus under picLogo"}},
      {"picture texts cut at its edges or over each other",
       [](fk::Form& f) {
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 100, 1500, 900);
         // Printing only 10 short of the scale width leaves too little room for "8000", so the
         // text is reported as clipped.
         picture->printAt(picture->scaleWidth() - 10, 5, "8000");
         picture->printAt(5, 20, "Input Level");
         // "A" lands 5 to the right of and 2 below the start of "Input Level", inside that text's
         // box.
         picture->printAt(10, 22, "A");
       },
       {"clipped: picGraph:\"8000\"", "overlap: picGraph:\"Input Level\" / picGraph:\"A\""}},
      {"labels stacked over faders, one of them disabled",
       [](fk::Form& f) {
         fk::place(new fk::Fader(&f, "vsldMPO", Qt::Vertical), 100, 100, 300, 1500);
         fk::place(new fk::Label(&f, "lblMPO", "MPO"), 150, 700, 600, 250);
         auto* off = new fk::Fader(&f, "vsldEQ", Qt::Vertical);
         fk::place(off, 1000, 100, 300, 1500);
         // A disabled fader under a label is still reported, just as vsldMPO is.
         off->setEnabled(false);
         fk::place(new fk::Label(&f, "lblEQ", "EQ"), 1050, 700, 600, 250);
       },
       {"covered: vsldMPO under lblMPO", "covered: vsldEQ under lblEQ"}},
      {"a graph: a tagged curve and its scales beside the plot; a text on it, a blank plot",
       [](fk::Form& f) {
         auto* graph = new fk::Canvas(&f, "picGraph");
         fk::place(graph, 100, 100, 3000, 2400);
         // The axis line and "130" are drawn before the plot area is set and lie at or left of its
         // left edge at 40, so neither counts as text on the plot.
         graph->line(40, 10, 40, 120);
         graph->printAt(2, 10, "130");
         // The last argument is true here and for picIO but false for picEmpty, and only picIO is
         // expected to be reported blank.
         graph->setPlotArea(40, 10, 190, 120, true);
         graph->line(40, 80, 190, 30);
         // A tag printed inside the plot is not reported as "on plot", unlike the plain "Input"
         // printed on picIO.
         graph->printTagAt(100, 50, "80");
         auto* blank = new fk::Canvas(&f, "picIO");
         fk::place(blank, 3150, 100, 1200, 1500);
         blank->setPlotArea(10, 10, 70, 90, true);
         // The only line runs at y 95, below the plot area that ends at 90, which leaves picIO's
         // plot blank.
         blank->line(0, 95, 70, 95);
         blank->printAt(5, 40, "Input");
         auto* empty = new fk::Canvas(&f, "picEmpty");  // no curves due: no fault
         fk::place(empty, 3150, 1700, 1200, 1500);
         empty->setPlotArea(10, 10, 70, 90, false);
       },
       {"blank: picIO", "on plot: picIO:\"Input\" on picIO"}},
      {"a label over a graph's plotting area",
       [](fk::Form& f) {
         auto* graph = new fk::Canvas(&f, "picGraph");
         fk::place(graph, 100, 100, 3000, 2400);
         graph->setPlotArea(40, 10, 190, 150, false);
         auto* note = new fk::Label(&f, "lblNote", "Gain");
         note->setAutoFillBackground(false);
         // The label does not fill its background and lies over the graph's plot area, and it is
         // reported as on the plot.
         fk::place(note, 1200, 600, 900, 300);
       },
       {"on plot: lblNote \"Gain\" on picGraph"}},
      {"texts on a frame's border: a caption running over it, one held on its top line; a caption "
       "beside the title, one ending short of the border",
       [](fk::Form& f) {
         auto* eq = new fk::Frame(&f, "fraEQ", "Equaliser");
         fk::place(eq, 100, 100, 3000, 1500);
         fk::place(new fk::Label(eq, "lblGain", "Gain"), 100, 400, 2000, 250);
         // Set at 150, close to the frame's top line, this label is reported over the border;
         // lblNote at 0, beside the title, is not.
         fk::place(new fk::Label(eq, "lblUnit", "dB"), 2200, 150, 600, 250);
         fk::place(new fk::Label(eq, "lblNote", "Bands"), 1500, 0, 600, 250);
         auto* adjust = new fk::Label(&f, "lblAdjust", "Adjust All");
         adjust->setWordWrap(false);
         // With word wrap off, the text spans from 2500 to 3500, across fraEQ's right border at
         // 3100.
         fk::place(adjust, 2500, 800, 1000, 250);
         auto* ends = new fk::Label(&f, "lblEnds", "Adjust");
         ends->setAlign(fk::Align::Right);
         // The right-aligned "Adjust" ends at 3000, short of the border at 3100, so it gives no
         // fault.
         fk::place(ends, 1500, 1200, 1500, 250);
       },
       {"covered: fraEQ border under lblUnit \"dB\"", "covered: fraEQ border under lblAdjust \"Adjust All\""}},
      {"a frame border under a graph stacked above it; one that stops short of it",
       [](fk::Form& f) {
         fk::place(new fk::Frame(&f, "fraInput", "Input Select"), 100, 100, 2000, 1000);
         fk::place(new fk::Frame(&f, "fraMic", "Mic"), 2200, 100, 2000, 1000);
         // picIO starts at 1000, inside fraInput's span that ends at 1100, so it sits over that
         // frame's bottom border. picFR starts at 1150, below fraMic's bottom, and is not
         // reported.
         fk::place(new fk::Canvas(&f, "picIO"), 300, 1000, 1500, 1500);
         fk::place(new fk::Canvas(&f, "picFR"), 2200, 1150, 1500, 1500);
       },
       {"covered: fraInput border under picIO"}},
      {"option groups: one shows its choice; one whose choice is hidden; one with none",
       [](fk::Form& f) {
         auto* input = new fk::Frame(&f, "fraInput", "Input");
         fk::place(input, 100, 100, 2000, 1200);
         auto* mic = new fk::OptionButton(input, "optInput", "Mic", 0);
         fk::place(mic, 100, 300, 1500, 300);
         fk::place(new fk::OptionButton(input, "optInput", "T-Coil", 1), 100, 700, 1500, 300);
         mic->setValue(true);
         // After "Mic" is chosen and then hidden, the group shows no choice; only the visible
         // optInput[1] is named in the fault.
         mic->hide();
         auto* vc = new fk::Frame(&f, "fraVCMap", "VC Map");
         fk::place(vc, 2200, 100, 2000, 1200);
         fk::place(new fk::OptionButton(vc, "optVcOff", "VC Off"), 100, 300, 1500, 300);
         // Neither option in fraVCMap is chosen, so both appear in a single fault.
         fk::place(new fk::OptionButton(vc, "optVcOn", "VC On"), 100, 700, 1500, 300);
         auto* graph = new fk::Frame(&f, "fraGraph", "Graph");
         fk::place(graph, 100, 1400, 2000, 1200);
         fk::place(new fk::OptionButton(graph, "optGain", "Gain"), 100, 300, 1500, 300);
         fk::place(new fk::OptionButton(graph, "optOutput", "Output"), 100, 700, 1500, 300);
         // Choosing optOutput, found by name, gives fraGraph a visible choice and therefore no
         // fault.
         fk::find<fk::OptionButton>(&f, "optOutput")->setValue(true);
       },
       {"unselected: optInput[1] \"T-Coil\" in fraInput",
        "unselected: optVcOff \"VC Off\" / optVcOn \"VC On\" in fraVCMap"}},
      {"an axis title whose ink meets the numbers above it; one a row lower reads apart",
       [](fk::Form& f) {
         auto* graph = new fk::Canvas(&f, "picGraph");
         fk::place(graph, 100, 100, 4300, 2400);
         graph->setFontSize(10);
         graph->printAt(40, 20, "1000");
         // This is the bottom row of the numbers' box, measured before the canvas is wiped.
         const int numbersEnd = graph->printedTexts().last().box.toRect().bottom();
         graph->setFontSize(8);
         const QString title = "Frequency (Hz)";
         graph->printAt(20, 0, title);
         // This is the top of the title's box when it is printed at y 0, which is the offset the y
         // values below subtract.
         const int titleInk = graph->printedTexts().last().box.toRect().top();
         // The wipe drops the measuring prints, so only the texts placed next remain to be
         // checked.
         graph->clear();
         graph->setFontSize(10);
         graph->printAt(40, 20, "1000");
         graph->printAt(170, 20, "2000");
         graph->setFontSize(8);
         // For example, with numbersEnd 35 and titleInk 3, y is 33 and the title's top lands on
         // row 36, right below row 35; this is the pair reported as stacked.
         graph->printAt(20, numbersEnd + 1 - titleInk, title);   // ink meets ink
         graph->printAt(150, numbersEnd + 2 - titleInk, title);  // one blank row between
       },
       {"stacked: picGraph:\"1000\" / picGraph:\"Frequency (Hz)\""}},
      {"a graph wiped and not drawn again is blank; one named again after its wipe is not",
       [](fk::Form& f) {
         auto* fr = new fk::Canvas(&f, "picFR");
         fk::place(fr, 100, 100, 2000, 1500);
         fr->setPlotArea(10, 10, 120, 90, true);
         fr->line(10, 80, 120, 20);
         // picFR is wiped after its curve and never drawn again, so it is reported blank; picIO is
         // reset at 793 with false and is not.
         fr->clear();
         auto* io = new fk::Canvas(&f, "picIO");
         fk::place(io, 2200, 100, 2000, 1500);
         io->setPlotArea(10, 10, 120, 90, true);
         io->line(10, 80, 120, 20);
         io->clear();
         io->setPlotArea(10, 10, 120, 90, false);
       },
       {"blank: picFR"}},
      {"curve tags: one clear in its box, one set on its box's border, two boxes that meet",
       [](fk::Form& f) {
         auto* graph = new fk::Canvas(&f, "picGraph");
         fk::place(graph, 100, 100, 3000, 1500);
         graph->setPlotArea(0, 0, 190, 90, false);
         graph->tagAt(10, 10, 32, 28, "50", 0);
         graph->setDrawWidth(2);
         // The "80" tag is drawn at width 2 into a smaller box, and it is the one expected on its
         // box's border.
         graph->tagAt(50, 10, 61, 19, "80", 0);
         graph->setDrawWidth(1);
         graph->tagAt(100, 10, 116, 28, "B", 0);
         // B's box ends at 116 and C's starts at 117, so the two boxes meet and are reported.
         graph->tagAt(117, 20, 133, 38, "C", 0);
         graph->tagAt(150, 40, 166, 58, "D", 0);
         // "A" printed at 167, just past D's box that ends at 166, is reported together with D.
         graph->printTagAt(167, 42, "A");
       },
       {"tag: picGraph:\"80\" on its box", "tags: picGraph:\"B\" / picGraph:\"C\"",
        "tags: picGraph:\"D\" / picGraph:\"A\""}},
      {"curve tags on a graph: one inside its plot, one past the plot's edge, one on the band bar, one "
       "over an axis number below the plot",
       [](fk::Form& f) {
         auto* graph = new fk::Canvas(&f, "picGraph");
         fk::place(graph, 100, 100, 3000, 1800);
         graph->setPlotArea(0, 0, 190, 90, true);
         // The band bar takes the rows from 82 to 90 at the bottom of the plot.
         graph->setPlotBar(0, 82, 190, 90);
         graph->line(0, 40, 190, 40);
         graph->printAt(130, 92, "250");
         graph->tagAt(10, 10, 32, 28, "50", 0);
         // This box runs to 198, past the plot's right edge at 190.
         graph->tagAt(178, 10, 198, 28, "80", 0);
         graph->tagAt(60, 70, 76, 88, "H", 0);
         // Running from 84 to 102 down, this tag crosses the band bar, passes the plot's bottom at
         // 90 and overlaps the "250" printed at 130, 92, giving four of the faults.
         graph->tagAt(128, 84, 144, 102, "L", 0);
       },
       {"overlap: picGraph:\"250\" / picGraph:\"L\"", "tag: picGraph:\"80\" outside the plot",
        "tag: picGraph:\"H\" on the band bar",
        "tag: picGraph:\"L\" outside the plot", "tag: picGraph:\"L\" on the band bar",
        "tag: picGraph:\"L\" on picGraph:\"250\""}},
      {"a text box too narrow for its number",
       [](fk::Form& f) { fk::place(new fk::TextBox(&f, "txtModelID", "16388"), 100, 100, 300, 300); },
       {"clipped: txtModelID \"16388\""}},
  };
  // Each case gets a fresh form, which is unloaded afterwards so the next case starts empty.
  for (const LayoutCase& c : cases) {
    auto f = std::make_unique<fk::Form>("F");
    fk::place(f.get(), 0, 0, 4500, 3600);
    c.build(*f);
    f->show();
    // Pending events are handled before the check, so the shown form's geometry is settled.
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(f.get()).join("\n").toStdString(), c.faults.join("\n").toStdString()) << c.what;
    f->unload();
  }
}

// Scale names stand by the ticks they name: centred under a horizontal fader's, level with a
// vertical one's; a name's first word ("30" of "30 dB") is what stands there.
TEST_F(LayoutTest, FindsScaleNamesOffTheirTicks) {
  auto f = std::make_unique<fk::Form>("F");
  fk::place(f.get(), 0, 0, 4500, 3600);
  auto* preamp = new fk::Fader(f.get(), "SldrPAG", Qt::Horizontal);
  preamp->setMax(3);
  // Four tick positions, one for each of the values 0 to 3 named below.
  preamp->setPositions(4);
  fk::place(preamp, 300, 100, 3000, 300);
  auto* eq = new fk::Fader(f.get(), "vsldEQ", Qt::Vertical);
  eq->setMax(2);
  eq->setPositions(3);
  fk::place(eq, 1500, 800, 300, 2400);
  f->show();
  fk::processEvents();
  // Each name's first word set `shift` pixels from its tick.
  struct Name {
    fk::Fader* fader;
    int value;
    const char* text;
    int shift;
  };
  // Each name is set `shift` pixels off its value's tick; only the shifts of -5 and 4 are expected
  // to be reported, so shifts of 2 and -2 count as on the tick.
  const Name names[] = {{preamp, 0, "18", 0},    {preamp, 1, "21", -5},     {preamp, 2, "24", 2},
                        {preamp, 3, "27 dB", 0}, {eq, 0, "0 dB", 0},        {eq, 1, "-6 dB", 4},
                        {eq, 2, "-12 dB", -2}};
  for (const Name& n : names) {
    const bool vertical = n.fader->orientation() == Qt::Vertical;
    // The value is also the label's index, which the report shows as [1].
    auto* label = new fk::Label(f.get(), vertical ? "lblEqScale" : "lblScale", n.text, n.value);
    label->setWordWrap(false);
    const QFontMetrics fm = label->fontMetrics();
    // Only the first word is aligned, so "27 dB" is placed by "27".
    const QString word = QString::fromLatin1(n.text).section(' ', 0, 0);
    const QRect ink = fm.tightBoundingRect(word);
    // The tick comes from the fader's own pixels, so the fader's x or y is added below.
    const int tick = n.fader->thumbCentre(n.value) + n.shift;
    if (vertical) {
      // tightBoundingRect is measured from the baseline, so subtracting the ink's middle puts that
      // middle on the tick; for example, ink from -9 to 0 gives a baseline 4 below the tick.
      const int baseline = n.fader->y() + tick - (ink.top() + ink.bottom()) / 2;
      // Taking the ascent off the baseline gives the box's top; at 55 wide, the box ends 5 pixels
      // left of the fader.
      label->setGeometry(n.fader->x() - 60, baseline - fm.ascent(), 55, fm.height());
    } else {
      // Same for a horizontal fader: the word's ink is centred over the tick, in a label 2 pixels
      // below the fader.
      const int left = n.fader->x() + tick - (ink.left() + ink.right()) / 2;
      label->setGeometry(left, n.fader->y() + n.fader->height() + 2, fm.horizontalAdvance(n.text) + 2, fm.height());
    }
    label->show();
    // This tells the check which fader value the label names, and the "off tick" distances are
    // measured from that value's tick.
    fk::tieToMark(label, n.fader, n.value);
  }
  fk::processEvents();
  // "21" was shifted -5 and is reported 5 px left; "-6 dB" was shifted 4 on the vertical fader and
  // is reported 4 px below.
  EXPECT_EQ(fk::layoutFaults(f.get()).join("\n").toStdString(),
            QStringList({"off tick: lblScale[1] \"21\" 5 px left of its tick on SldrPAG",
                         "off tick: lblEqScale[1] \"-6 dB\" 4 px below its tick on vsldEQ"})
                .join("\n")
                .toStdString());
  f->unload();
}

// Range names stand beside the end they name, within the fader's length and in its half at
// that end: level with the end, or a row further in where two share it.
TEST_F(LayoutTest, FindsRangeNamesOffTheirEnds) {
  auto f = std::make_unique<fk::Form>("F");
  fk::place(f.get(), 0, 0, 4500, 3600);
  auto* mpo = new fk::Fader(f.get(), "SldrMPO", Qt::Vertical);
  mpo->setMax(15);
  fk::place(mpo, 1500, 800, 300, 2400);  // 160 pixels long
  auto* cr = new fk::Fader(f.get(), "vsldCR", Qt::Horizontal);
  cr->setMax(15);
  fk::place(cr, 300, 100, 2400, 250);
  f->show();
  fk::processEvents();
  struct Name {
    const char* name;
    const char* text;
    fk::Fader* fader;
    bool top;   // names the top (left) end
    int from;   // the ink's centre, pixels in from that end's edge (negative: beyond it)
  };
  // "OFF" and "1.0 : 1" share the top end, the second a row further in. "Low" sits 90 in on a
  // fader 160 long, beyond its half. "High" and "Slow" lie beyond their ends.
  const Name names[] = {{"lblMinMPO", "OFF", mpo, true, 6},        {"lblMinComp", "1.0 : 1", mpo, true, 20},
                        {"lblMaxMPO", "-28 dB", mpo, false, 8},    {"lblLow", "Low", mpo, false, 90},
                        {"lblHigh", "High", mpo, true, -6},        {"lblFast", "Fast", cr, true, 10},
                        {"lblSlow", "Slow", cr, false, -9}};
  for (const Name& n : names) {
    auto* label = new fk::Label(f.get(), n.name, n.text);
    label->setWordWrap(false);
    const QFontMetrics fm = label->fontMetrics();
    const QRect ink = fm.tightBoundingRect(n.text);
    const fk::Fader* fader = n.fader;
    if (fader->orientation() == Qt::Vertical) {
      // A top name is measured down from the top edge and any other up from the bottom edge; for
      // example, lblMaxMPO at 8 is centred 8 above the bottom.
      const int centre = fader->y() + (n.top ? n.from : fader->height() - n.from);
      const int baseline = centre - (ink.top() + ink.bottom() + 1) / 2;
      const int column = n.from < 0 ? -90 : 4;  // beyond the top: left of the fader, apart from "OFF"
      label->setGeometry(fader->x() + fader->width() + column, baseline - fm.ascent(),
                         fm.horizontalAdvance(n.text) + 4, fm.height());
    } else {
      const int centre = fader->x() + (n.top ? n.from : fader->width() - n.from);
      // Taking off the ink's left offset and half its width puts the middle of the ink on
      // `centre`.
      label->setGeometry(centre - ink.left() - ink.width() / 2, fader->y() + fader->height() + 2,
                         fm.horizontalAdvance(n.text) + 4, fm.height());
    }
    label->show();
    // The end is given as the fader's start or end value, and the "off end" distances are measured
    // from that end.
    fk::tieToEnd(label, fader, n.top ? fader->startValue() : fader->endValue());
  }
  fk::processEvents();
  // Only the name in the far half and the two beyond their ends are expected; the others are
  // within their end's half.
  EXPECT_EQ(fk::layoutFaults(f.get()).join("\n").toStdString(),
            QStringList({"off end: lblLow \"Low\" 91 px in from its end of SldrMPO",
                         "off end: lblHigh \"High\" 7 px beyond its end of SldrMPO",
                         "off end: lblSlow \"Slow\" 10 px beyond its end of vsldCR"})
                .join("\n")
                .toStdString());
  f->unload();
}

}  // namespace
