// The layout check: controls outside their container, controls under others, texts cut or
// running into each other.
#include "formkit/canvas.h"
#include "formkit/fader.h"
#include "kit_test.h"

#include <functional>
#include <memory>

namespace {

class LayoutTest : public KitTest {};

struct LayoutCase {
  const char* what;
  std::function<void(fk::Form&)> build;
  QStringList faults;
};

TEST_F(LayoutTest, FindsEachFaultOfAFixtureForm) {
  const std::vector<LayoutCase> cases = {
      {"a tidy form: a frame holds its controls, a line crosses a button",
       [](fk::Form& f) {
         auto* frame = new fk::Frame(&f, "fraLevel", "Level");
         fk::place(frame, 100, 100, 3000, 1500);
         fk::place(new fk::Label(frame, "lblLevel", "30 dB"), 150, 400, 1000, 300);
         fk::place(new fk::CommandButton(frame, "cmdRead", "Read"), 1300, 400, 1200, 400);
         auto* line = new fk::LineShape(&f, "Line1");
         fk::place(line, 1000, 400, 2500, 30);
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 1800, 3000, 1500);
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
         auto* scale = new fk::Label(frame, "lblScale", "30 dB", 1);
         fk::place(scale, 1200, 600, 900, 300);
       },
       {"outside: lblScale[1] in fraPreamp", "clipped: lblScale[1] \"30 dB\""}},
      {"a fader outside the window",
       [](fk::Form& f) {
         auto* fader = new fk::Fader(&f, "vsldGain", Qt::Vertical);
         fk::place(fader, 5000, 100, 300, 1500);
       },
       {"outside: vsldGain in F"}},
      {"two neighbours' texts run together; the text of a short box is cut",
       [](fk::Form& f) {
         auto* low = new fk::Label(&f, "lblScale", "90", 0);
         low->setAlign(fk::Align::Right);
         fk::place(low, 100, 100, 600, 300);
         auto* high = new fk::Label(&f, "lblScale", "100", 1);
         fk::place(high, 650, 100, 600, 300);
         fk::place(new fk::Label(&f, "lblTitle", "Frequency (Hz)"), 100, 600, 3000, 120);
       },
       {"clipped: lblTitle \"Frequency (Hz)\"", "overlap: lblScale[0] \"90\" / lblScale[1] \"100\""}},
      {"a scale's centred marks a few pixels apart read as one number",
       [](fk::Form& f) {
         for (int k = 0; k < 3; ++k) {
           auto* mark = new fk::Label(&f, "lblScale", QString::number(80 + 10 * k), k);
           mark->setAlign(fk::Align::Center);
           fk::place(mark, 100 + k * 307, 100, 400, 250);
         }
         // Printed marks: one blank apart reads as two.
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 600, 3000, 900);
         const double blank = picture->textWidth(" ");
         picture->printAt(5, 5, "90");
         picture->printAt(5 + picture->textWidth("90"), 5, "100");
         picture->printAt(5, 30, "90");
         picture->printAt(5 + picture->textWidth("90") + blank + 2, 30, "100");
       },
       {"overlap: lblScale[1] \"90\" / lblScale[2] \"100\"", "overlap: picGraph:\"90\" / picGraph:\"100\""}},
      {"controls stacked over controls",
       [](fk::Form& f) {
         auto* gain = new fk::Fader(&f, "vsldGain", Qt::Vertical, 0);
         fk::place(gain, 100, 100, 300, 1500);
         auto* ratio = new fk::Fader(&f, "vsldCR", Qt::Vertical);
         fk::place(ratio, 200, 100, 300, 1500);
         auto* adjust = new fk::UpDown(&f, "udAdjAll");
         fk::place(adjust, 1000, 100, 255, 500);
         auto* caption = new fk::Label(&f, "lblCR", "");
         fk::place(caption, 900, 300, 600, 300);
         // Disabled controls and a label's text under an opaque picture.
         auto* off = new fk::CommandButton(&f, "cmdOff", "Off");
         fk::place(off, 2000, 100, 900, 400);
         off->setEnabled(false);
         fk::place(new fk::Label(&f, "lblStatus", "Ready"), 2000, 800, 900, 300);
         fk::place(new fk::Canvas(&f, "picLogo"), 2000, 50, 900, 1000);
       },
       {"covered: vsldGain[0] under vsldCR", "covered: udAdjAll under lblCR",
        "covered: lblStatus under picLogo"}},
      {"picture texts cut at its edges or over each other",
       [](fk::Form& f) {
         auto* picture = new fk::Canvas(&f, "picGraph");
         fk::place(picture, 100, 100, 1500, 900);
         picture->printAt(picture->scaleWidth() - 10, 5, "8000");
         picture->printAt(5, 20, "Input Level");
         picture->printAt(10, 22, "A");
       },
       {"clipped: picGraph:\"8000\"", "overlap: picGraph:\"Input Level\" / picGraph:\"A\""}},
      {"a text box too narrow for its number",
       [](fk::Form& f) { fk::place(new fk::TextBox(&f, "txtModelID", "16388"), 100, 100, 300, 300); },
       {"clipped: txtModelID \"16388\""}},
  };
  for (const LayoutCase& c : cases) {
    auto f = std::make_unique<fk::Form>("F");
    fk::place(f.get(), 0, 0, 4500, 3600);
    c.build(*f);
    f->show();
    fk::processEvents();
    EXPECT_EQ(fk::layoutFaults(f.get()).join("\n").toStdString(), c.faults.join("\n").toStdString()) << c.what;
    f->unload();
  }
}

}  // namespace
