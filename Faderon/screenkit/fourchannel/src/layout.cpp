// The design state of the four-channel screens: every control under its name, placed in twips.
#include "formkit/geometry.h"
#include "screenkit/four_channel/four_channel_screen.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/screen_layout.h"

namespace screenkit {
namespace {

// The shared toolbar with the trimmer key before the configuration key; the device keys, the
// first program button and the telecoil button have no tool tip.
std::vector<ToolDef> fourChannelToolbar() {
  std::vector<ToolDef> tools;
  // Each tool is taken by value, so clearing a tool tip changes only this screen's copy and leaves
  // the standard list as it was.
  for (ToolDef t : standardToolbar()) {
    // The trimmer key is pushed just before the configuration key itself, so it lands to that
    // key's left; without a "config_id" tool the toolbar has no trimmer key.
    if (t.key == QLatin1String("config_id")) tools.push_back({"trimmer", QString()});
    // Each tool named here keeps its place on the toolbar and loses only its tool tip.
    for (const char* bare : {"exitsign", "openprogram", "lock", "load", "read", "prog1", "AutoTelecoilPgm"})
      if (t.key == QLatin1String(bare)) t.toolTip.clear();
    tools.push_back(t);
  }
  return tools;
}

std::vector<MenuDef> fourChannelMenus() {
  return {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"Save &Response", 0}, {"-", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display", {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
}

}  // namespace

// Every position and size below is in twips.
void FourChannelScreen::buildLayout() {
  setCaption(QStringLiteral("Faderon Software"));
  fk::place(this, 0, 0, 15720, 11220);
  // Menus and toolbar are built before the controls so that frmKlvdName can be parented to
  // Toolbar1.
  buildChrome(fourChannelToolbar(), fourChannelMenus(), {7200, 2700, 2250, 2880});

  // The name frame sits inside the toolbar at its right end, holding the amplifier name and the
  // Copy key.
  frmKlvdName = new fk::Frame(Toolbar1, "frmKlvdName");
  fk::place(frmKlvdName, 11700, 0, 3800, 450);
  lblAmpName = label(frmKlvdName, "lblAmpName", names_.ampName, 100, 120, 2300, 280);
  // A copy of the label's font is made bold and set back, so only this label changes.
  QFont bold = lblAmpName->font();
  bold.setBold(true);
  lblAmpName->setFont(bold);
  cmdCopy = new fk::CommandButton(frmKlvdName, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 2500, 40, 1200, 380);

  // ---- Left column: preamplifiers, input, cuts, threshold, noise, features, transducers --
  framePAG1 = new fk::Frame(this, "framePAG1", QStringLiteral("Preamplifier 1"));
  fk::place(framePAG1, 120, 600, 3800, 800);
  // The fader ends short of the frame: the last scale text, "30 dB", trails right of its mark.
  SldrPAG1 = placedFader(framePAG1, "SldrPAG1", Qt::Horizontal, -1, 100, 230, 3300, 300, 0, 7);
  scaleUnder(framePAG1, "lblPAG1Scale", fourch::preampCaptions(), SldrPAG1, 540);
  FramePAG2 = new fk::Frame(this, "FramePAG2", QStringLiteral("Preamplifier 2"));
  fk::place(FramePAG2, 120, 1450, 3800, 800);
  SldrPAG2 = placedFader(FramePAG2, "SldrPAG2", Qt::Horizontal, -1, 100, 230, 3300, 300, 0, 7);
  scaleUnder(FramePAG2, "lblPAG2Scale", fourch::preampCaptions(), SldrPAG2, 540);

  // Inputs in two columns; a fourth row moves what lies below it down.
  const int inputs = static_cast<int>(variant_.inputs.size());
  // Two inputs per row, rounded up: five inputs give three rows and no shift; seven give four
  // rows, so down is 260.
  const int rows = (inputs + 1) / 2;
  // down is added to the top of every left-column control below Frame5, and to Frame5's height, so
  // a fourth input row pushes the rest down instead of overlapping it.
  const double down = rows > 3 ? 260.0 * (rows - 3) : 0.0;
  Frame5 = new fk::Frame(this, "Frame5", QStringLiteral("Input Select"));
  fk::place(Frame5, 120, 2300, 3800, 1050 + down);
  for (int i = 0; i < inputs; ++i)
    OptInputMUX.add(i, placedOption(Frame5, "OptInputMUX", variant_.inputs[i], i, 100 + (i % 2) * 1850,
                              250 + (i / 2) * 260, 1800));

  Frame1 = new fk::Frame(this, "Frame1");
  fk::place(Frame1, 120, 3400 + down, 3800, 1300);
  label(Frame1, "lblLowCutCaption", "Low Cut (All PGMs)", 100, 150, 2400, 240);
  lblLow_Cut = label(Frame1, "lblLow_Cut", "LCFC", 2600, 150, 1100, 240);
  SldrLow_Cut = placedFader(Frame1, "SldrLow_Cut", Qt::Horizontal, -1, 100, 400, 3600, 300, 0, 6);
  label(Frame1, "lblHighCutCaption", "High Cut (All PGMs)", 100, 730, 2400, 240);
  lblHigh_Cut = label(Frame1, "lblHigh_Cut", "HCFC", 2600, 730, 1100, 240);
  SldrHigh_Cut = placedFader(Frame1, "SldrHigh_Cut", Qt::Horizontal, -1, 100, 980, 3600, 300, 0, 6);
  // The High Cut fader's ends are set in the reverse order of the Low Cut fader's.
  SldrHigh_Cut->setEnds(6, 0);

  label(this, "lblThresholdCaption", "Compression Threshold:", 220, 4780 + down, 2400, 240);
  lblKT = label(this, "lblKT", "CT", 2700, 4780 + down, 1100, 240);
  hsldTK1 = placedFader(this, "hsldTK1", Qt::Horizontal, -1, 220, 5030 + down, 3600, 300, 0, 6);
  label(this, "lblNoiseRedCaption", "Noise Reduction", 220, 5400 + down, 2000, 240);
  lblNoiseRedLevel = label(this, "lblNoiseRedLevel", "", 2300, 5400 + down, 1500, 240);
  hsldNoiseRed = placedFader(this, "hsldNoiseRed", Qt::Horizontal, -1, 220, 5650 + down, 3600, 300, 0, 3);

  label(this, "lblCompModeCaption", "Compression Mode (all programs)", 220, 6030 + down, 3600, 240);
  comboCompMode = new fk::ComboBox(this, "comboCompMode");
  fk::place(comboCompMode, 220, 6280 + down, 3600, 315);
  chkFBEnable = new fk::CheckBox(this, "chkFBEnable", QStringLiteral("Enable Feedback Management"));
  fk::place(chkFBEnable, 220, 6680 + down, 3600, 280);
  ckMicExpansionEnable = new fk::CheckBox(this, "ckMicExpansionEnable", QStringLiteral("Enable Mic Expansion (All PGMs)"));
  fk::place(ckMicExpansionEnable, 220, 6980 + down, 3600, 280);

  frmMicCal = new fk::Frame(this, "frmMicCal", QStringLiteral("2 Input Calibration"));
  fk::place(frmMicCal, 120, 7320 + down, 3800, 1000);
  optMicFrontRear.add(0, placedOption(frmMicCal, "optMicFrontRear", "Preamp 1 (front)", 0, 100, 250, 2000));
  optMicFrontRear.add(1, placedOption(frmMicCal, "optMicFrontRear", "Preamp 2 (rear)", 1, 100, 560, 2000));
  label(frmMicCal, "lblCalValue", "Cal Value", 2200, 290, 1400, 240);
  cbCalValue = new fk::ComboBox(frmMicCal, "cbCalValue");
  fk::place(cbCalValue, 2200, 560, 1450, 315);
  // The frame is built even when the platform has no calibration, so FillFields and the handlers
  // can still address its controls; it is only hidden.
  if (!variant_.micCalibration) frmMicCal->setVisible(false);

  // The transducer lists take the calibration frame's place where a platform has none.
  Frame3 = new fk::Frame(this, "Frame3");
  // Without calibration, the transducer frame takes the calibration frame's top (7320) instead of
  // 8380.
  fk::place(Frame3, 120, (variant_.micCalibration ? 8380 : 7320) + down, 3800, 1900);
  label(Frame3, "lblMicTable", "Mic Table", 100, 200, 3600, 240);
  ComboMic = new fk::ComboBox(Frame3, "ComboMic");
  fk::place(ComboMic, 100, 450, 3600, 315);
  label(Frame3, "lblRecTable", "Rec Table", 100, 850, 3600, 240);
  ComboReceiver = new fk::ComboBox(Frame3, "ComboReceiver");
  fk::place(ComboReceiver, 100, 1100, 3600, 315);
  label(Frame3, "lblTableNote", "Set these for correct graph data!", 100, 1500, 3600, 240);

  // ---- Middle: equaliser, gain, MPO, ratios, volume control, trimmers ----------------------
  auto* eq = new fk::Frame(this, "frameEqualizer");
  fk::place(eq, 4050, 600, 6850, 3700);
  const char* scale[5] = {"0 dB ", "-6 dB", "-14 dB", "-22 dB", "-30 dB"};
  // Five scale texts, 560 twips apart, down the equaliser's left edge.
  for (int k = 0; k < 5; ++k) label(eq, "lblEqScale", scale[k], 60, 220 + k * 560, 640, 240);
  for (int b = 1; b <= 12; ++b) {
    // Band faders are indexed 1 to 12, the numbers the handlers turn into kFcBand1 + b - 1; they
    // are 380 twips apart, so band 12 is at x 4880.
    auto* f = vsldEQ.add(b, placedFader(eq, "vsldEQ", Qt::Vertical, b, 700 + (b - 1) * 380, 250, 330, 2400, 0, 15));
    // Like High Cut, the band faders take their ends in reverse order.
    f->setEnds(15, 0);
  }
  // The handler applies one step to all bands and sets this control back to 0 after each press.
  udAdjAllEq = new fk::UpDown(eq, "udAdjAllEq");
  fk::place(udAdjAllEq, 700, 2800, 300, 600);
  label(eq, "lblAdjustAllBands", "Adjust All Bands", 1050, 3000, 1900, 240);
  label(eq, "lblOverallGain", "Overall Gain", 5300, 120, 1400, 240);
  label(eq, "lblGainTop", "0 dB", 5900, 380, 800, 240);
  label(eq, "lblGainBottom", "-47 dB", 5900, 2500, 800, 240);
  // The fader runs 0 to 47, the same span as the "0 dB" and "-47 dB" texts beside it.
  SldrMainGain = placedFader(eq, "SldrMainGain", Qt::Vertical, -1, 5350, 380, 450, 2400, 0, 47);
  lblMatrixGain = label(eq, "lblMatrixGain", "Matrix", 5300, 2850, 600, 240);
  label(eq, "lblMatrixGainUnit", "dB", 5950, 2850, 400, 240);

  auto* comp = new fk::Frame(this, "frameCompression");
  fk::place(comp, 4050, 4350, 4300, 3050);
  label(comp, "lblRatioCaption", "Compression Ratio", 100, 150, 2500, 240);
  // Seven rows of ratio captions, so ratioCaptions must supply at least seven entries.
  for (int i = 0; i < 7; ++i) label(comp, "lblRatioScale", fourch::ratioCaptions()[i], 100, 420 + i * 300, 950, 240);
  for (int c = 0; c < 4; ++c) {
    // Ratio faders are indexed 0 to 3 for channels A to D; the handlers store fader c into
    // kFcRatioA + c.
    vsldCR.add(c, placedFader(comp, "vsldCR", Qt::Vertical, c, 1100 + c * 480, 400, 380, 2150, 0, 6));
    label(comp, "lblChannel", QString(QChar('A' + c)), 1200 + c * 480, 2600, 300, 240);
  }
  udAdjAllCompRatio = new fk::UpDown(comp, "udAdjAllCompRatio");
  fk::place(udAdjAllCompRatio, 3100, 900, 300, 600);
  label(comp, "lblMpoCaption", "MPO", 3550, 150, 700, 240);
  SldrMPO = placedFader(comp, "SldrMPO", Qt::Vertical, -1, 3600, 400, 380, 2150, 0, 6);
  lblMPO = label(comp, "lblMPO", "MPO", 3500, 2600, 750, 240);

  // FillFields hides this frame when the side's record has no VC map word.
  fraVCMode = new fk::Frame(this, "fraVCMode", QStringLiteral("VC Map"));
  fk::place(fraVCMode, 8450, 4350, 2450, 850);
  OptVCMode.add(0, placedOption(fraVCMode, "OptVCMode", "VC Off", 0, 100, 250, 2200));
  OptVCMode.add(1, placedOption(fraVCMode, "OptVCMode", "VC On", 1, 100, 530, 2200));
  FrameVCG = new fk::Frame(this, "FrameVCG", QStringLiteral("Volume Control "));
  fk::place(FrameVCG, 8450, 5250, 2450, 2150);
  // The range of 0 to 31 matches the step count vcFrame reports; Display_VC_Settings sets it again
  // when the frame is shown.
  SldrVCG = placedFader(FrameVCG, "SldrVCG", Qt::Vertical, -1, 150, 300, 380, 1750, 0, 31);
  LabelVCGTop = label(FrameVCG, "LabelVCGTop", "0 dB", 650, 300, 900, 240);
  LabelVCGBottom = label(FrameVCG, "LabelVCGBottom", "", 650, 1800, 900, 240);
  LabelVCGSetting = label(FrameVCG, "LabelVCGSetting", "", 650, 1050, 1700, 240);

  // Trimmer pictures and LblTrim labels are indexed 1 to 4, in columns 1100 twips apart; trimmer 3
  // has its label at x 6350 and its picture at 6550.
  for (int t = 1; t <= 4; ++t) {
    const double x = 4150 + (t - 1) * 1100;
    auto* pic = trimmer.add(t, new fk::Canvas(this, "trimmer", t));
    fk::place(pic, x + 200, 7500, 480, 480);
    LblTrim.add(t, label(this, "LblTrim", QStringLiteral("trimmer %1").arg(t), x, 8000, 1000, 240, t));
  }
  for (int c = 0; c < 4; ++c) {
    // Lines are indexed 23 to 26 because draw_FR_graph passes Line with 23 as the first index.
    auto* line = Line.add(23 + c, new fk::LineShape(this, QStringLiteral("Line%1").arg(23 + c)));
    line->setBorderWidth(3);
    line->setPoints(4150 + c * 1100, 8500, 4550 + c * 1100, 8500);
    lblChannelKey.add(c, label(this, "lblChannelKey", QStringLiteral("Ch %1").arg(QChar('A' + c)), 4650 + c * 1100,
                               8390, 500, 240, c));
  }
  // Detect is created but hidden, and its click handler does nothing.
  cmdDetect = new fk::CommandButton(this, "cmdDetect", QStringLiteral("Detect"));
  fk::place(cmdDetect, 4150, 8800, 1100, 400);
  cmdDetect->setVisible(false);

  // ---- Right: graphs, display mode, input level ------------------------------------------
  FR_Graph = new fk::Canvas(this, "FR_Graph");
  fk::place(FR_Graph, 11000, 600, 4545, 5505);
  IO_Curve_Graph = new fk::Canvas(this, "IO_Curve_Graph");
  // The I/O canvas is sized from the profile's width and height at 15 twips per pixel.
  fk::place(IO_Curve_Graph, 12425, 6105, 15.0 * graphs::kFourChannelIoWidth,
            15.0 * graphs::kFourChannelIoHeight);
  Frame2 = new fk::Frame(this, "Frame2", QStringLiteral("Display Mode"));
  fk::place(Frame2, 9000, 7550, 1900, 900);
  OptGraphMode.add(0, placedOption(Frame2, "OptGraphMode", "Gain", 0, 100, 250, 1600));
  OptGraphMode.add(1, placedOption(Frame2, "OptGraphMode", "Output", 1, 100, 550, 1600));
  // Label 33 and Labels 34 to 41 are shown and hidden with InputLevelFader by
  // show_input_level_labels.
  Label.add(33, label(this, "Label33", "Input Level - dB SPL", 9000, 9650, 3200, 240));
  // The fader runs 0 to 14 and its handler sets InputLevel to 30 + 5 × value, so 0 gives 30 and 14
  // gives 100.
  InputLevelFader = placedFader(this, "InputLevelFader", Qt::Horizontal, -1, 9000, 9900, 3300, 300, 0, 14);
  // Eight scale texts, 30 to 100 dB in steps of 10, spaced 420 twips apart under the input level
  // fader.
  for (int k = 0; k < 8; ++k)
    Label.add(34 + k, label(this, QStringLiteral("Label%1").arg(34 + k), QString::number(30 + 10 * k),
                            9000 + k * 420, 10220, 420, 220));
  Lbl50dB = label(this, "Lbl50dB", "50dB", 11000, 7200, 600, 240);
  Lbl80dB = label(this, "Lbl80dB", "80dB", 11700, 7200, 600, 240);
  // The 50/80 dB texts start hidden.
  Lbl50dB->setVisible(false);
  Lbl80dB->setVisible(false);
}

}  // namespace screenkit
