// The design state of the ZK1 screen: every control under its name, placed in twips.
#include "formkit/geometry.h"
#include "screenkit/screen_layout.h"
#include "screenkit/trimmer_pictures.h"
#include "zk1_screen/main_zk1_gui.h"

#include <cmath>

namespace zk1screen {
namespace {

using screenkit::label;
using screenkit::placedFader;
using screenkit::placedOption;

// The empty entries stand between groups of buttons. The keys are what the screen answers to:
// "trimmer" and "config_id" open the mapping and configuration dialogs, and "prog1" to "prog4" are
// the program buttons, of which init_settings leaves only the first two visible.
std::vector<screenkit::ToolDef> zk1Toolbar() {
  using S = fk::ToolStyle;
  return {
      {"exitsign", "Exit Programmer"},
      {"openprogram", "Opens a from disk"},
      {"saveprogram", "Save a program to disk"},
      {},
      {"selection", "Return to Selection Module", S::Plain, true, "selection3"},
      {},
      {"lock", "Lock Parameters (for final use)"},
      {"load", "Load Parameters into HA (trial load)"},
      {"read", "Read Parameters from HA"},
      {},
      {"multicurve", "Toggle Multi-curve View"},
      {"savecurve", "Save Curve into Multi-curve Buffer"},
      {"50_80", "Show 50/80 Curves"},
      {},
      {"left", "Left Hearing Aid", S::ButtonGroup},
      {"right", "Right Hearing Aid", S::ButtonGroup},
      {},
      {"trimmer", "Trimmer Mapping"},
      {"config_id", "Edit Configuration/ID Data"},
      {},
      {"prog1", "Edit Program 1", S::ButtonGroup},
      {"prog2", "Edit Program 2", S::ButtonGroup},
      {"prog3", "Edit Program 3", S::ButtonGroup},
      {"prog4", "Edit Program 4", S::ButtonGroup},
  };
}

// Each item's number is the 1-based position of the matching toolbar entry, counting the empty
// entries: Exit 1, Open 2, Save 3, Lock 7, Load 8, Read 9, MultiCurve 11, Save Response 12, 50/80
// 13. The dashed line and About carry 0 and match no toolbar entry.
std::vector<screenkit::MenuDef> zk1Menus() {
  return {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"----------------------", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display", {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
}

// A fader with its caption label (the mapping row's LblFaderon) and its value label.
// The caption is labelW wide; a horizontal fader faderW wide, a vertical one 400.
fk::Fader* captioned(Main_ZK1_GUI* s, QWidget* parent, const char* name, Qt::Orientation o, int row,
                     const char* caption, double l, double t, double labelW, double faderW, double h, int max) {
  // With a mapping row the caption goes into LblFaderon at that row. Otherwise it is a free label
  // named after the fader, so SldrPAG's caption is "lblSldrPAGCaption".
  if (row >= 0)
    s->LblFaderon.add(row, label(parent, "LblFaderon", QString::fromUtf8(caption), l, t, labelW, 240, row));
  else
    label(parent, QStringLiteral("lbl%1Caption").arg(QString::fromUtf8(name)), QString::fromUtf8(caption), l, t, labelW,
          240);
  // The fader sits 260 twips below the caption's top, just under the 240-high caption. For
  // example, SldrHPFO with t = 100 starts at 360. Its range runs from 0 to max.
  return placedFader(parent, QString::fromUtf8(name), o, -1, l, t + 260, o == Qt::Horizontal ? faderW : 400, h, 0, max);
}

// A time-constant mode's picture: one, two or three attack-and-release envelopes side by side.
void drawTimeConstantMode(fk::Canvas* c, int envelopes) {
  // Everything is drawn on a 100 by 30 unit scale with the baseline at y 26, so the picture does
  // not depend on the canvas size in twips.
  c->setBackColor(fk::rgb(255, 255, 255));
  c->clear();
  c->setScale(0, 0, 100, 30);
  c->setForeColor(fk::rgb(0, 0, 0));
  c->line(2, 26, 98, 26);
  // Each envelope gets an equal share of the 96 units between x 2 and x 98. Three envelopes get 32
  // each, and each is inset 3 units on both sides, leaving w = 26.
  const double span = 96.0 / envelopes;
  for (int e = 0; e < envelopes; ++e) {
    const double x0 = 2 + span * e + 3;
    const double w = span - 6;
    // The attack is one straight line over the first tenth of the envelope's width, from the
    // baseline to y 4.
    c->line(x0, 26, x0 + 0.1 * w, 4);
    double px = x0 + 0.1 * w, py = 4;
    for (int k = 1; k <= 6; ++k) {
      const double x = x0 + 0.1 * w + 0.9 * w * k / 6.0;
      // The release takes six segments that fall back towards the baseline geometrically: k = 1
      // gives 26 − 22·0.55 = 13.9, and k = 6 gives about 25.4, so the last point stays just short
      // of the baseline.
      const double y = 26 - 22 * std::pow(0.55, k);
      c->line(px, py, x, y);
      px = x;
      py = y;
    }
  }
}

// A frame is made under its parent and placed at once, so callers get back an already positioned
// frame.
fk::Frame* frame(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  auto* f = new fk::Frame(parent, QString::fromUtf8(name), QString::fromUtf8(caption));
  fk::place(f, l, t, w, h);
  return f;
}

}  // namespace

// The form is laid out at 15390 by 11355 twips. onLoad forces the same size again after restoring
// the window position.
void Main_ZK1_GUI::buildLayout() {
  setCaption(QStringLiteral("Faderon Software - Mirabel 2C Amplifier"));
  fk::place(this, 0, 0, 15390, 11355);
  buildChrome(zk1Toolbar(), zk1Menus(), {7200, 2700, 2250, 2880});
  StatusBar1->setText(1, QStringLiteral("status"));
  StatusBar1->setText(2, QStringLiteral("graph mode"));
  StatusBar1->setText(3, QStringLiteral("Right side"));
  StatusBar1->setText(4, QStringLiteral("Edit Program #"));
  // Program 1 starts pressed, and init_settings presses only program button 0 as well.
  Toolbar1->button(QStringLiteral("prog1"))->setValue(true);

  // ---- Top row: input, preamplifier, cuts, notch, crossover, resonance boost, trimmers ----
  auto* input = frame(this, "FrameInput", "Input", 120, 700, 1800, 1450);
  // There are four input options, indexes 0 to 3, spaced 290 twips apart. init_settings selects
  // only index 3.
  for (int i = 0; i < 4; ++i)
    OptInputMUX.add(i, placedOption(input, "OptInputMUX", QStringLiteral("Input %1").arg(i), i, 100, 250 + 290 * i, 1600));

  auto* pre = frame(this, "FramePreamp", "", 2040, 700, 2400, 750);
  // The preamp gain fader has no mapping row (-1), so its caption is a free label and it ranges
  // from 0 to 7.
  SldrPAG = captioned(this, pre, "SldrPAG", Qt::Horizontal, -1, "Preamp Gain", 100, 150, 2200, 2200, 300, 7);
  auto* lowCut = frame(this, "FrameLowCut", "", 2040, 1500, 2400, 1350);
  // Only the vertical slope fader passes faderW 0, because a vertical fader takes the fixed width
  // of 400.
  SldrHPFO = captioned(this, lowCut, "SldrHPFO", Qt::Vertical, 0, "Low Cut - Slope", 100, 100, 2200, 0, 900, 3);
  SldrHPFC = captioned(this, lowCut, "SldrHPFC", Qt::Horizontal, 1, "Low Cut - Corner", 600, 380, 1750, 1700, 300, 6);
  lblLCFC = label(lowCut, "lblLCFC", "", 600, 1000, 1300, 240);

  auto* highCut = frame(this, "FrameHighCut", "", 4560, 700, 2200, 750);
  SldrLPFC = captioned(this, highCut, "SldrLPFC", Qt::Horizontal, 2, "High Cut", 100, 150, 2000, 1250, 300, 6);
  lblHCFC = label(highCut, "lblHCFC", "", 1400, 410, 750, 240);
  auto* notch = frame(this, "FrameNotch", "", 4560, 1500, 2200, 750);
  // The notch fader uses mapping row 28. Its value label lblFN sits right of the 1250-wide fader,
  // at 1400.
  SldrFBN = captioned(this, notch, "SldrFBN", Qt::Horizontal, 28, "Feedback Notch", 100, 150, 2000, 1250, 300, 6);
  lblFN = label(notch, "lblFN", "", 1400, 410, 750, 240);
  auto* cross = frame(this, "FrameCrossover", "", 4560, 2300, 2200, 600);
  SldrCrossover = captioned(this, cross, "SldrCrossover", Qt::Horizontal, -1, "Crossover", 100, 40, 2000, 1150, 300, 6);
  lblCrossover = label(cross, "lblCrossover", "", 1300, 320, 850, 240);

  // The resonance fader is placed directly rather than through captioned. Its visible caption
  // "Resonance Boost" is a free label, and the mapping row's label is made separately below.
  Label16 = label(this, "Label16", "Resonance Boost", 6900, 700, 2000, 240);
  // The value right of the fader has room for its longest text, "1.25kHz", before the copy frame.
  SldrRP = placedFader(this, "SldrRP", Qt::Horizontal, -1, 6900, 960, 1250, 300, 0, 6);
  lblRB = label(this, "lblRB", "", 8200, 1000, 850, 240);
  // Mapping row 27's label is created 340 twips under the fader and starts hidden, so the row
  // exists in LblFaderon while "Resonance Boost" is what shows.
  LblFaderon.add(27, label(this, "LblFaderon", "Resonant Peak", 6900, 1300, 2000, 240, 27));
  LblFaderon[27]->setVisible(false);

  label(this, "lblSerialNumber", "Serial Number", 6900, 1650, 1500, 240);
  txtSN = new fk::TextBox(this, "txtSN");
  fk::place(txtSN, 6900, 1900, 1500, 315);
  txtSN->setTextSilently(QStringLiteral("00000000"));

  frame(this, "FrameCopy", "", 9100, 650, 1500, 700);
  cmdCopy = new fk::CommandButton(this, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 9200, 800, 1300, 400);

  // There are four trimmer canvases, indexed 1 to 4 and 1100 twips apart, so trimmer 4 spans 14100
  // to 14925, inside the 15390-wide form. Each label starts 100 twips further left and is 225
  // wider than its 825-wide canvas. onLoad sets the pictures.
  for (int t = 1; t <= 4; ++t) {
    auto* c = trimmer.add(t, new fk::Canvas(this, "trimmer", t));
    fk::place(c, 10800 + 1100 * (t - 1), 700, 825, 825);
    LblTrim.add(t, label(this, "LblTrim", "", 10700 + 1100 * (t - 1), 1560, 1050, 480, t));
    LblTrim[t]->setVisible(false);
  }

  // ---- Graphs -------------------------------------------------------------------------------
  FR_Graph = new fk::Canvas(this, "FR_Graph");
  fk::place(FR_Graph, 1260, 2940, 4545, 5505);
  IO_Curve_Graph = new fk::Canvas(this, "IO_Curve_Graph");
  fk::place(IO_Curve_Graph, 8145, 2880, 3120, 4515);

  // The input-level fader has 15 positions (0 to 14). onLoad sets its start position from
  // InputLevel through faderOfInputLevel.
  InputLevelFaderon = placedFader(this, "InputLevelFaderon", Qt::Horizontal, -1, 1260, 8500, 4545, 300, 0, 14);
  // There are eight scale labels reading 30 to 100 in steps of 10, placed 600 twips apart from the
  // fader's left edge and indexed 0 to 7.
  for (int k = 0; k < 8; ++k)
    lblInputScale.add(k, label(this, "lblInputScale", QString::number(30 + 10 * k), 1260 + 600 * k, 8820, 450, 240, k));
  // The fader's caption on the left, the level it sets on the right, side by side under the scale.
  lblInputLevelCaption = label(this, "lblInputLevelCaption", "Input Level - dB SPL", 1260, 9080, 2100, 240);
  // The level label ends at 3400 + 2405 = 5805, the right edge of the fader (1260 + 4545), and its
  // text is right-aligned to that edge. It starts hidden like the fader's other labels, which
  // show_input_level_labels shows and hides together.
  LbLInputLevel = label(this, "LbLInputLevel", "", 3400, 9080, 2405, 240);
  LbLInputLevel->setAlign(fk::Align::Right);
  LbLInputLevel->setVisible(false);

  FrameDisplayMode = frame(this, "FrameDisplayMode", "Display Mode", 5950, 2940, 2050, 900);
  // Index 0 is Gain and index 1 is Output. onLoad selects Output.
  OptGraphMode.add(0, placedOption(FrameDisplayMode, "OptGraphMode", "Gain", 0, 100, 250, 1800));
  OptGraphMode.add(1, placedOption(FrameDisplayMode, "OptGraphMode", "Output", 1, 100, 540, 1800));

  auto* lcio = frame(this, "FrameLCIO", "LC I/O", 8145, 7450, 1500, 800);
  // The LC and HC options are indexed 1 and 2, not 0. This matches onLoad setting LCIOFrequency to
  // 1 and HCIOFrequency to 2, which are the 500 Hz and 4000 Hz options preselected here.
  OptLCIO.add(1, placedOption(lcio, "OptLCIO", "500 Hz", 1, 100, 260, 1300));
  OptLCIO.add(2, placedOption(lcio, "OptLCIO", "1000 Hz", 2, 100, 530, 1300));
  OptLCIO[1]->setValueSilently(true);
  auto* hcio = frame(this, "FrameHCIO", "HC I/O", 9765, 7450, 1500, 800);
  OptHCIO.add(1, placedOption(hcio, "OptHCIO", "2000 Hz", 1, 100, 260, 1300));
  OptHCIO.add(2, placedOption(hcio, "OptHCIO", "4000 Hz", 2, 100, 530, 1300));
  OptHCIO[2]->setValueSilently(true);

  // ---- Overall gain, MPO, volume control ------------------------------------------------------
  label(this, "lblGainCaption", "Gain", 5950, 3950, 900, 240);
  // The overall gain fader ranges from 0 to 47 and has no mapping row. The MPO fader next to it
  // gets its row-14 label added by hand, because it is placed without captioned.
  SldrMainGain = placedFader(this, "SldrMainGain", Qt::Vertical, -1, 6050, 4200, 400, 2600, 0, 47);
  lblMatrixGain = label(this, "lblMatrixGain", "", 5950, 6850, 700, 240);
  LblFaderon.add(14, label(this, "LblFaderon", "MPO", 7000, 3950, 900, 240, 14));
  SldrMPO = placedFader(this, "SldrMPO", Qt::Vertical, -1, 7100, 4200, 400, 2600, 0, 6);
  lblMPOLevel = label(this, "lblMPOLevel", "", 7000, 6850, 800, 240);
  CombMPOTC = new fk::ComboBox(this, "CombMPOTC");
  fk::place(CombMPOTC, 5950, 7150, 2190, 315);

  // The volume-control frame and its fader (0 to 31) start hidden and disabled. The top and bottom
  // labels are tied to the fader's start and end values, and "-xx dB" is only the starting text of
  // the setting label.
  FrameVCG = new fk::Frame(this, "FrameVCG", QStringLiteral("Volume Control "));
  fk::place(FrameVCG, 5950, 7600, 2050, 2300);
  SldrVCG = placedFader(FrameVCG, "SldrVCG", Qt::Vertical, -1, 150, 300, 400, 1700, 0, 31);
  SldrVCG->setEnabled(false);
  LabelVCGTop = label(FrameVCG, "LabelVCGTop", "0 dB", 650, 300, 900, 240);
  LabelVCGMiddle = label(FrameVCG, "LabelVCGMiddle", "", 650, 1050, 900, 240);
  LabelVCGBottom = label(FrameVCG, "LabelVCGBottom", "", 650, 1740, 900, 240);
  fk::tieToEnd(LabelVCGTop, SldrVCG, SldrVCG->startValue());
  fk::tieToEnd(LabelVCGBottom, SldrVCG, SldrVCG->endValue());
  LabelVCGSetting = label(FrameVCG, "LabelVCGSetting", "-xx dB", 650, 2010, 1300, 240);
  FrameVCG->setVisible(false);

  FrameTG = frame(this, "FrameTG", "", 120, 3000, 1100, 1700);
  // The row-13 caption is 480 high and wraps, so "Trimmer Gain" takes two lines in the narrow
  // hidden frame.
  LblFaderon.add(13, label(FrameTG, "LblFaderon", "Trimmer Gain", 60, 150, 1000, 480, 13));
  LblFaderon[13]->setWordWrap(true);
  SldrTG = placedFader(FrameTG, "SldrTG", Qt::Vertical, -1, 350, 650, 400, 950, 0, 6);
  FrameTG->setVisible(false);

  // ---- Compression channels -----------------------------------------------------------------
  auto* times = frame(this, "FrameTimeConstants", "Time Constants", 8145, 8350, 7100, 1100);
  // One body builds either compression channel. high picks which member pointers it fills, through
  // the references below: the high channel uses mapping rows 5 and 6, the low channel rows 9 and
  // 10. The time-constant combo goes into the shared Time Constants frame rather than the
  // channel's own frame.
  auto channel = [this, times](const char* name, const char* caption, double top, bool high) {
    auto* f = frame(this, name, caption, 11400, top, 3850, 2500);
    fk::Fader*& ratio = high ? SldrHCR : SldrLCR;
    fk::Fader*& threshold = high ? SldrHCTH : SldrLCTH;
    fk::Fader*& expansion = high ? SldrHCEX : SldrLCEX;
    fk::Label*& thresholdText = high ? lblHCCT : lblLCCT;
    fk::Label*& expansionText = high ? lblHCET : lblLCET;
    fk::ComboBox*& tc = high ? CombHCTC : CombLCTC;
    auto& modes = high ? pictHFmode : pictLFmode;
    const char* prefix = high ? "HC" : "LC";
    // The ratio is vertical with faderW 0. The threshold to its right starts at the same top, and
    // the expansion fader below has no mapping row and ranges from 0 to 3.
    ratio = captioned(this, f, high ? "SldrHCR" : "SldrLCR", Qt::Vertical, high ? 5 : 9,
                      high ? "HC - Ratio" : "LC - Ratio", 100, 300, 1150, 0, 1250, 6);
    threshold = captioned(this, f, high ? "SldrHCTH" : "SldrLCTH", Qt::Horizontal, high ? 6 : 10,
                          high ? "HC - Threshold" : "LC - Threshold", 1300, 300, 1750, 1750, 300, 6);
    thresholdText = label(f, QStringLiteral("lbl%1CT").arg(QLatin1String(prefix)), "", 3100, 600, 700, 240);
    expansion = placedFader(f, high ? "SldrHCEX" : "SldrLCEX", Qt::Horizontal, -1, 1300, 1150, 1750, 300, 0, 3);
    label(f, QStringLiteral("lbl%1Expansion").arg(QLatin1String(prefix)), "Expansion", 1300, 900, 1750, 240);
    expansionText = label(f, QStringLiteral("lbl%1ET").arg(QLatin1String(prefix)), "", 3100, 1180, 700, 240);
    tc = new fk::ComboBox(times, high ? "CombHCTC" : "CombLCTC");
    label(times, QStringLiteral("lbl%1TimeConstant").arg(QLatin1String(prefix)), high ? "High" : "Low", 100,
          high ? 280 : 680, 700, 240);
    // The high channel's combo sits at 250 and the low channel's at 650 in the shared frame, each
    // beside its "High" or "Low" caption.
    fk::place(tc, 850, high ? 250 : 650, 6100, 315);
    const char* captions[3] = {"single", "dual", "trio"};
    // There are three mode pictures per channel, 1230 twips apart. Picture i draws i + 1
    // envelopes, so "single", "dual" and "trio" show one, two and three.
    for (int i = 0; i < 3; ++i) {
      auto* holder = new fk::Frame(f, QStringLiteral("fra%1mode").arg(QLatin1String(prefix)), QString::fromLatin1(captions[i]));
      fk::place(holder, 100 + 1230 * i, 1850, 1150, 620);
      auto* c = modes.add(i, new fk::Canvas(holder, high ? "pictHFmode" : "pictLFmode", i));
      fk::place(c, 100, 300, 950, 260);
      drawTimeConstantMode(c, i + 1);
    }
  };
  // The high channel sits at 2880 and the low channel at 5450. With a height of 2500 this leaves
  // 70 twips between them.
  channel("FrameHighChannel", "High Channel", 2880, true);
  channel("FrameLowChannel", "Low Channel", 5450, false);

  // ---- Equaliser ------------------------------------------------------------------------------
  auto* eq = frame(this, "FrameEqualizer", "Equalizer", 120, 9400, 5700, 1300);
  const char* bands[10] = {"1k", "1.5k", "2k", "2.5k", "3k", "3.5k", "4k", "4.5k", "5k", "6.5k"};
  for (int b = 0; b < 10; ++b) {
    // The ten equaliser faders are keyed by mapping rows 16 to 25, while their band labels are
    // keyed 0 to 9. The last fader ends at 4820, before the up-down control at 5000.
    SldrEQ.add(16 + b, placedFader(eq, "SldrEQ", Qt::Vertical, 16 + b, 100 + 480 * b, 200, 400, 800, 0, 6));
    label(eq, "lblEqBand", QString::fromLatin1(bands[b]), 100 + 480 * b, 1020, 460, 240, b);
  }
  udAdjAllEq = new fk::UpDown(eq, "udAdjAllEq");
  fk::place(udAdjAllEq, 5000, 250, 300, 700);
  udAdjAllEq->setRange(-1, 1);

  // ---- Transducers and hidden controls --------------------------------------------------------
  auto* tables = frame(this, "FrameTables", "", 8145, 9500, 7100, 850);
  label(tables, "lblMicTable", "Mic Table", 100, 150, 3300, 240);
  ComboMic = new fk::ComboBox(tables, "ComboMic");
  fk::place(ComboMic, 100, 400, 3300, 315);
  label(tables, "lblRecTable", "Rec Table", 3600, 150, 3300, 240);
  ComboReceiver = new fk::ComboBox(tables, "ComboReceiver");
  fk::place(ComboReceiver, 3600, 400, 3300, 315);

  // Both checkboxes start checked. init_settings hides them and clears them only outside
  // simulation mode, so in simulation they stay checked.
  CheckboxAutowrite = new fk::CheckBox(this, "CheckboxAutowrite", QStringLiteral("disable auto-write"));
  fk::place(CheckboxAutowrite, 8145, 10450, 2000, 280);
  CheckboxAutowrite->setValueSilently(1);
  CheckSimRead = new fk::CheckBox(this, "CheckSimRead", QStringLiteral("Simulated read"));
  fk::place(CheckSimRead, 10200, 10450, 2000, 280);
  CheckSimRead->setValueSilently(1);
  cmdDetect = new fk::CommandButton(this, "cmdDetect", QStringLiteral("Detect"));
  fk::place(cmdDetect, 12300, 10400, 900, 360);
  cmdSTT = new fk::CommandButton(this, "cmdSTT", QStringLiteral("Set to Test"));
  fk::place(cmdSTT, 13250, 10400, 1000, 360);
  CmdSaveFRArray = new fk::CommandButton(this, "CmdSaveFRArray", QStringLiteral("Save FR Array"));
  fk::place(CmdSaveFRArray, 14300, 10400, 1000, 360);
  // Detect, Set to Test and Save FR Array are built but hidden. Their click handlers are
  // cmdDetect_Click, cmdSTT_Click and CmdSaveFRArray_Click.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdDetect, cmdSTT, CmdSaveFRArray}) w->setVisible(false);
  buildTrimSelect();
}

}  // namespace zk1screen
