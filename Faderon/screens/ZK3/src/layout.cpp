// The design state of the twin screen: every control under its name, placed in twips.
#include "formkit/geometry.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"
#include "zk3_screen/main_zk3_gui.h"
#include "zk3_screen/twin_platform.h"

namespace zk3screen {
namespace {

using screenkit::label;
using screenkit::placedFader;
using screenkit::placedOption;

// The toolbar in order: a key, its tooltip, then, for some entries, a style and further settings.
// The exit tooltip comes from the platform. The side and program keys use the ButtonGroup style.
// The keys "trimmer" and "ProgA" to "ProgD" are the strings Main_ZK3_GUI::otherKey tests, so
// renaming one here stops its handling there.
std::vector<screenkit::ToolDef> twinToolbar(const TwinPlatform& p) {
  using S = fk::ToolStyle;
  return {
      {"exitsign", p.exitTooltip},
      {"openprogram", "Opens a from disk"},
      {"saveprogram", "Save a program to disk"},
      {},
      {"selection", "Return to Selection Module", S::Plain, true, "selection3"},
      {},
      {"lock", ""},
      {"load", ""},
      {"read", ""},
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
      {},
      {"ProgA", "Program A", S::ButtonGroup},
      {"ProgB", "Program B", S::ButtonGroup},
      {"ProgC", "Program C", S::ButtonGroup},
      {"ProgD", "Program D", S::ButtonGroup},
  };
}

// Each menu item's number is the 1-based position of the matching entry in twinToolbar: Open 2 is
// openprogram, Lock 7 is lock, 50/80 13 is 50_80. The separator line and About carry 0, since
// neither has a toolbar entry. Reordering the toolbar means renumbering these.
std::vector<screenkit::MenuDef> twinMenus() {
  return {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"----------------------", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display", {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
}

// Scale marks in a smaller type.
fk::Label* smallType(fk::Label* l) {
  QFont f = l->font();
  // Four fifths of the label's own size: 10 pt becomes 8 pt.
  f.setPointSizeF(f.pointSizeF() * 0.8);
  l->setFont(f);
  return l;
}

// A captioned frame placed at left, top, width and height in twips. It is returned so the caller
// can keep it in a member or drop it.
fk::Frame* frame(QWidget* parent, const char* name, const char* caption, double l, double t, double w, double h) {
  auto* f = new fk::Frame(parent, QString::fromUtf8(name), QString::fromUtf8(caption));
  fk::place(f, l, t, w, h);
  return f;
}

}  // namespace

// Every control is created here, in fixed twip positions. The ZK2 platform (code 2) gets taller
// ratio faders with a full scale, with everything below them moved down, and an equaliser scale.
// Everything else is the same for both codes.
void Main_ZK3_GUI::buildLayout() {
  const TwinPlatform& p = platform_;
  setCaption(p.designCaption);
  fk::place(this, 0, 0, p.width, p.height);
  buildChrome(twinToolbar(p), twinMenus(), {7200, 2700, 2250, 2880});
  // Placeholder panel texts; onLoad replaces panels 2 and 4 through setStatus.
  StatusBar1->setText(1, QStringLiteral("status"));
  StatusBar1->setText(2, QStringLiteral("graph mode"));
  StatusBar1->setText(3, QStringLiteral("Right side"));
  StatusBar1->setText(4, QStringLiteral("Edit Program #"));
  // Program 1 starts pressed, matching the CurrentProgram of 0 that onLoad and init_settings set.
  Toolbar1->button(QStringLiteral("prog1"))->setValue(true);

  // ---- Top row: input, directional modes, preamplifier, VC map, feedback, copy -------------
  FrameInput = frame(this, "FrameInput", "Input", 120, 700, 1900, 1450);
  const char* inputs[4] = {"Omni Mic", "Dir Mic", "Telecoil", "Direct Audio"};
  // Options 0 to 3 stack 290 twips apart from 250: Telecoil (i = 2) sits at 830.
  for (int i = 0; i < 4; ++i)
    OptInputMUX.add(i, placedOption(FrameInput, "OptInputMUX", QString::fromLatin1(inputs[i]), i, 100, 250 + 290 * i, 1700));
  FraDirectMode = frame(this, "FraDirectMode", "Directional Mode", 2140, 700, 2100, 1200);
  const char* modes[3] = {"Cardiod", "SuperCardioid", "HyperCardioid"};
  for (int i = 0; i < 3; ++i)
    OptDirMode.add(i, placedOption(FraDirectMode, "OptDirMode", QString::fromLatin1(modes[i]), i, 100, 250 + 290 * i, 1900));
  FraDirectMode->setVisible(false);

  auto* pre = frame(this, "FramePreamp", "", 4360, 700, 2500, 1100);
  label(pre, "lblPreampCaption", "Preamp Gain", 100, 120, 2300, 240);
  // Positions 0 to 3 against the four scale texts 18 to 27 dB, 3 dB a step.
  SldrPAG = placedFader(pre, "SldrPAG", Qt::Horizontal, -1, 100, 380, 2000, 300, 0, 3);  // "27 dB" trails
  screenkit::scaleUnder(pre, "lblPAGScale", {"18", "21", "24", "27 dB"}, SldrPAG, 720);

  fraVCMode = frame(this, "fraVCMode", "VC Map", 6980, 700, 1500, 850);
  OptVCMode.add(0, placedOption(fraVCMode, "OptVCMode", "No VC", 0, 100, 260, 1300));
  OptVCMode.add(1, placedOption(fraVCMode, "OptVCMode", "Linear", 1, 100, 530, 1300));

  chkFBEnable = new fk::CheckBox(this, "chkFBEnable", QStringLiteral("Enable FB Rejection"));
  fk::place(chkFBEnable, 8600, 760, 2500, 280);
  chkOpenEar = new fk::CheckBox(this, "chkOpenEar", QStringLiteral("Apply Open ear Correction"));
  fk::place(chkOpenEar, 8600, 1100, 3000, 280);
  // Shown only where the platform has the open-ear correction; responseCurve applies it only when
  // both the platform flag and this box are set.
  chkOpenEar->setVisible(p.openEar);

  frame(this, "FrameCopy", "", 11800, 650, 1500, 700);
  cmdCopy = new fk::CommandButton(this, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 11900, 800, 1300, 400);

  // ---- Response graph, overall gain and MPO ----------------------------------------------------
  FR_Graph = new fk::Canvas(this, "FR_Graph");
  fk::place(FR_Graph, 120, 2300, 4545, 5655);
  // Fifteen positions (0 to 14) against eight labels, 30 to 100, laid 600 twips apart: "100" (k =
  // 7) sits at 4320. onLoad sets the position from InputLevel through faderOfInputLevel.
  InputLevelFaderon = placedFader(this, "InputLevelFaderon", Qt::Horizontal, -1, 120, 8000, 4545, 300, 0, 14);
  for (int k = 0; k < 8; ++k)
    lblInputScale.add(k, label(this, "lblInputScale", QString::number(30 + 10 * k), 120 + 600 * k, 8320, 450, 240, k));
  lblInputLevelCaption = label(this, "lblInputLevelCaption", "Input Level - dB SPL", 120, 8560, 2100, 240);
  LbLInputLevel = label(this, "LbLInputLevel", "", 2300, 8560, 2365, 240);

  label(this, "lblGainCaption", "Overall Gain", 4720, 2300, 1250, 240);
  // Forty-eight positions (0 to 47), matching the end labels 0 dB and -47 dB.
  SldrMainGain = placedFader(this, "SldrMainGain", Qt::Vertical, -1, 4880, 2600, 400, 3000, 0, 47);
  label(this, "lblGainTop", "0 dB", 5300, 2600, 600, 240);
  label(this, "lblGainBottom", "-47 dB", 5300, 5360, 600, 240);
  label(this, "lblGainDb", "dB", 5300, 5750, 400, 240);
  // Left empty here; filled at run time.
  lblMatrixGain = label(this, "lblMatrixGain", "", 4780, 5750, 500, 240);
  label(this, "lblMPOCaption", "MPO", 6000, 2300, 700, 240);
  SldrMPO = placedFader(this, "SldrMPO", Qt::Vertical, -1, 6000, 2600, 400, 3000, 0, 6);
  lblMPOFaderon = label(this, "lblMPOFaderon", "MPO", 5950, 5750, 780, 240);

  // ---- Input/output graph and its key ----------------------------------------------------------
  IO_Curve_Graph = new fk::Canvas(this, "IO_Curve_Graph");
  fk::place(IO_Curve_Graph, 6800, 2300, 3120, 4515);
  FrameDisplayMode = frame(this, "FrameDisplayMode", "Display Mode", 6800, 6950, 1500, 900);
  OptGraphMode.add(0, placedOption(FrameDisplayMode, "OptGraphMode", "Gain", 0, 100, 250, 1300));
  OptGraphMode.add(1, placedOption(FrameDisplayMode, "OptGraphMode", "Output", 1, 100, 540, 1300));
  // Key lines Line23 to Line26 are keyed 23 + c, the same indices draw_FR_graph recolours, so both
  // must change together. Each channel label's top is 120 twips above its line, so a 240-high
  // label is centred on it: channel A's line at 7090, its label from 6970.
  for (int c = 0; c < 4; ++c) {
    auto* line = Line.add(23 + c, new fk::LineShape(this, QStringLiteral("Line%1").arg(23 + c)));
    line->setPoints(8450, 7090 + 220 * c, 8900, 7090 + 220 * c);
    line->setBorderWidth(4);
    line->setBorderColor(screenkit::graphs::fourChannelColours()[static_cast<size_t>(c)]);
    lblChannelKey.add(c, label(this, "lblChannelKey", QStringLiteral("Ch %1").arg(QChar('A' + c)), 9000, 6970 + 220 * c, 700,
                               240, c));
  }

  // ---- Compression channels ------------------------------------------------------------------
  // ZK2: a caption beside every step of the ratio faders, which are taller for the sixteen
  // lines (the controls below them move down by as much); ZK3: the two ends.
  const bool fullRatioScale = p.code == 2;
  // ZK2's extra 600 twips lengthen the ratio faders and move every later control in the frame, and
  // the frames below it, down by the same amount.
  const double extra = fullRatioScale ? 600 : 0;
  auto* comp = frame(this, "FrameCompression", "Compression", 10050, 2300, 5150, 4960 + extra);
  label(comp, "lblRatioCaption", "Compression Ratio", 100, 310, 2100, 240);
  // ZK2 packs the four faders closer (420 pitch, 360 wide against 480 and 400) to leave room for
  // the sixteen-line scale beside channel D.
  const double ratioPitch = fullRatioScale ? 420 : 480, ratioWidth = fullRatioScale ? 360 : 400;
  fk::Fader** ratios[4] = {&vsldCR1, &vsldCR2, &vsldCR3, &vsldCR4};
  for (int c = 0; c < 4; ++c) {
    *ratios[c] = placedFader(comp, QStringLiteral("vsldCR%1").arg(c + 1), Qt::Vertical, -1, 100 + ratioPitch * c, 560,
                             ratioWidth, 2400 + extra, 0, 15);
    label(comp, "lblRatioChannel", QString(QChar('A' + c)), 100 + ratioPitch * c + (fullRatioScale ? 30 : 100),
          3010 + extra, 300, 240, c);
  }
  if (fullRatioScale) {
    // The sixteen scale texts run beside channel D's fader, the last of the four.
    screenkit::scaleBeside(comp, "lblRatioScale", screenkit::ratioScale16(), vsldCR4, 1740, 680);
  } else {
    label(comp, "lblRatioTop", "1.0 : 1", 2050, 560, 700, 240);
    label(comp, "lblRatioBottom", "4.0 : 1", 2050, 2720, 700, 240);
  }
  udAdjAllCompRatio = new fk::UpDown(comp, "udAdjAllCompRatio");
  // Kept level with the middle of the faders: its top is 1360 on ZK3 and 1660 on ZK2 (half the
  // extra height added).
  fk::place(udAdjAllCompRatio, fullRatioScale ? 2450 : 2200, 1360 + extra / 2, 300, 700);
  udAdjAllCompRatio->setRange(-10, 10);
  label(comp, "lblThresholdCaption", "Threshold", 2850, 310, 1500, 240);
  for (int c = 0; c < 4; ++c) {
    // Threshold rows are 560 twips apart; each letter and value label sits 60 below its fader's
    // top, so channel D's fader is at 2240 and its label at 2300.
    label(comp, "lblTKChannel", QString(QChar('A' + c)), 2850, 620 + 560 * c, 250, 240, c);
    // Seven positions (0 to 6) per channel, keyed 0 to 3 like the ratio faders' channels.
    hsldTK.add(c, placedFader(comp, "hsldTK", Qt::Horizontal, c, 3100, 560 + 560 * c, 1300, 300, 0, 6));
    lblTK.add(c, label(comp, "lblTK", "", 4450, 620 + 560 * c, 650, 240, c));
  }
  udAdjAllTk = new fk::UpDown(comp, "udAdjAllTk");
  // Under channel D's threshold fader, which ends at 2540.
  fk::place(udAdjAllTk, 3100, 2810, 700, 300);
  udAdjAllTk->setRange(-10, 10);
  label(comp, "lblCompModeCaption", "Compression Mode", 100, 3310 + extra, 2500, 240);
  comboCompMode = new fk::ComboBox(comp, "comboCompMode");
  fk::place(comboCompMode, 100, 3560 + extra, 4900, 315);
  // The caption text comes from the platform.
  lblEXPCaption = label(comp, "lblEXPCaption", p.paramElevenCaption, 100, 4010 + extra, 2500, 240);
  hsldEXP = placedFader(comp, "hsldEXP", Qt::Horizontal, -1, 100, 4310 + extra, 2400, 300, 0, 3);
  lblExpTK = label(comp, "lblExpTK", "", 2650, 4360 + extra, 2350, 240);

  // ---- Volume control ----------------------------------------------------------------------
  FrameVCG = new fk::Frame(this, "FrameVCG", QStringLiteral("Volume Control "));
  fk::place(FrameVCG, 10050, 7300 + extra, 2300, 1800);
  // Thirty-two positions (0 to 31). The fader starts disabled; onLoad and go_configID call
  // enable_VC_fader only on platforms with a rocker control.
  SldrVCG = placedFader(FrameVCG, "SldrVCG", Qt::Vertical, -1, 150, 330, 400, 1020, 0, 31);  // "0 dB" below the title line
  SldrVCG->setEnabled(false);
  // The scale right of the fader, each text level with its mark: the top, -30 dB of the linear
  // control (position 20) and the far end.
  const auto scaleText = [this](const char* name, const char* text, int position) {
    // Placed at top 0 first; the next step moves it once its height is known.
    fk::Label* l = label(FrameVCG, name, text, 650, 0, 900, 240);
    // Centres the text on the mark: the top is the mark's y less half the label height, 120 twips
    // for a 240-high label.
    l->move(l->x(), fk::markPoint(SldrVCG, position, FrameVCG).y() - l->height() / 2);
    fk::tieToMark(l, SldrVCG, position);
    return l;
  };
  LabelVCGTop = scaleText("LabelVCGTop", "0 dB", 0);
  // The middle and bottom texts start empty and are set at run time.
  LabelVCGMiddle = scaleText("LabelVCGMiddle", "", 20);
  LabelVCGBottom = scaleText("LabelVCGBottom", "", 31);
  // The setting under the fader, a line below the scale and left of it: not read as a fourth
  // scale text.
  LabelVCGSetting = label(FrameVCG, "LabelVCGSetting", "-xx dB", 150, 1480, 2000, 240);
  // The frame is built hidden.
  FrameVCG->setVisible(false);

  // ---- Equaliser -------------------------------------------------------------------------------
  auto* eq = frame(this, "FrameEqualizer", "Equalizer", 120, 8850, 9800, 1910);
  const char* bands[12] = {"<250", "500", "1k", "1.5k", "2k", "2.5k", "3k", "3.5k", "4.25k", "5.25k", "6.25k", "7.25k"};
  // ZK2: the scale "+6 dB" (step 0, top) to "-24 dB" (step 15) left of the faders, 2 dB a step.
  const bool eqScale = p.code == 2;
  // The last band's fader starts at 7080 on ZK2 (700 + 580 × 11) and at 6970 on ZK3, both left of
  // the adjust-all control at 7700.
  const double eqLeft = eqScale ? 700 : 150, eqPitch = eqScale ? 580 : 620;
  if (eqScale) {
    const char* scale[6] = {"+6 dB", " 0 dB", "-6 dB", "-12 dB", "-18 dB", "-24 dB"};
    // Six labels, 200 twips apart, span the faders' 1200-twip height. Each label is three 2 dB
    // steps below the one above: +6 dB at step 0, -24 dB at step 15.
    for (int k = 0; k < 6; ++k) smallType(label(eq, "lblEqScale", scale[k], 100, 310 + 200 * k, 560, 200, k));
  }
  for (int b = 1; b <= 12; ++b) {
    // Bands are keyed 1 to 12, not from 0, and each has sixteen positions (0 to 15).
    vsldEQ.add(b, placedFader(eq, "vsldEQ", Qt::Vertical, b, eqLeft + eqPitch * (b - 1), 310, 400, 1200, 0, 15));
    // Each band text starts 50 twips left of its fader and is 160 twips wider.
    label(eq, "lblEqBand", QString::fromLatin1(bands[b - 1]), eqLeft - 50 + eqPitch * (b - 1), 1560, 560, 240, b);
  }
  udAdjAllEq = new fk::UpDown(eq, "udAdjAllEq");
  fk::place(udAdjAllEq, 7700, 410, 300, 700);
  udAdjAllEq->setRange(-10, 10);
  label(eq, "lblAdjustAllBands", "Adjust All Bands", 8100, 610, 1600, 240);

  // ---- Transducers and hidden controls --------------------------------------------------------
  Frame4 = frame(this, "Frame4", "", 10050, 9200 + extra, 5150, 1050);
  // The same caption gets a different control name per platform: "Label2" on code 3, "Label19"
  // otherwise.
  label(Frame4, p.code == 3 ? "Label2" : "Label19", "Mic Table", 100, 150, 2400, 240);
  ComboMic = new fk::ComboBox(Frame4, "ComboMic");
  fk::place(ComboMic, 100, 400, 2400, 315);
  label(Frame4, "Label20", "Rec Table", 2650, 150, 2400, 240);
  ComboReceiver = new fk::ComboBox(Frame4, "ComboReceiver");
  fk::place(ComboReceiver, 2650, 400, 2400, 315);

  CheckboxAutowrite = new fk::CheckBox(this, "CheckboxAutowrite", QStringLiteral("disable auto-write"));
  fk::place(CheckboxAutowrite, 12500, 7350 + extra, 2000, 280);
  // Both hidden boxes start checked. init_settings clears them outside simulation mode, and
  // onActivate reads the first one into AutoWrite.
  CheckboxAutowrite->setValueSilently(1);
  CheckSimRead = new fk::CheckBox(this, "CheckSimRead", QStringLiteral("Simulated read"));
  fk::place(CheckSimRead, 12500, 7700 + extra, 2000, 280);
  CheckSimRead->setValueSilently(1);
  cmdDetect = new fk::CommandButton(this, "cmdDetect", QStringLiteral("Detect"));
  fk::place(cmdDetect, 12500, 8100 + extra, 1000, 360);
  cmdSTT = new fk::CommandButton(this, "cmdSTT", QStringLiteral("Set to Test"));
  fk::place(cmdSTT, 13600, 8100 + extra, 1100, 360);
  CmdSaveFRArray = new fk::CommandButton(this, "CmdSaveFRArray", QStringLiteral("Save FR Array"));
  fk::place(CmdSaveFRArray, 12500, 8550 + extra, 1500, 360);
  // Kept hidden; Save FR Array also does nothing unless the platform enables it.
  for (QWidget* w : std::initializer_list<QWidget*>{cmdDetect, cmdSTT, CmdSaveFRArray}) w->setVisible(false);
}

}  // namespace zk3screen
