// The design state of Main_Quorl_GUI: every control under its name, placed in twips.
#include "formkit/geometry.h"
#include "quorl_screen/main_quorl_gui.h"
#include "screenkit/four_channel_texts.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/screen_layout.h"

namespace quorlscreen {
namespace {

using screenkit::scaleUnder;
using screenkit::label;
using screenkit::placedFader;
using screenkit::placedOption;

// The toolbar of 13 keys, sides, trimmer and configuration, five program buttons and the four
// hidden program letters.
std::vector<screenkit::ToolDef> quorlToolbar() {
  using S = fk::ToolStyle;
  // Default-constructed entries stand between groups of keys. Counting them as positions, exitsign
  // is 1, openprogram 2, saveprogram 3, lock 7, load 8, read 9, multicurve 11, savecurve 12 and
  // 50_80 13. The last four entries pass false as their fourth value, which no other entry does.
  // Seven entries carry an empty tooltip.
  return {
      {"exitsign", "Opens a from disk"},
      {"openprogram", QString()},
      {"saveprogram", "Save a program to disk"},
      {},
      {"selection", "Return to Selection Module", S::Plain, true, "selection2"},
      {},
      {"lock", QString()},
      {"load", QString()},
      {"read", QString()},
      {},
      {"multicurve", "Toggle Multi-curve View"},
      {"savecurve", "Save Curve into Multi-curve Buffer"},
      {"50_80", "Show 50/80 Curves"},
      {},
      {"left", "Left Hearing Aid", S::ButtonGroup},
      {"right", "Right Hearing Aid", S::ButtonGroup},
      {},
      {"trimmer", QString()},
      {"config_id", "Edit Configuration/ID Data"},
      {},
      {"prog1", QString(), S::ButtonGroup},
      {"prog2", "Edit Program 2", S::ButtonGroup},
      {"prog3", "Edit Program 3", S::ButtonGroup},
      {"prog4", "Edit Program 4", S::ButtonGroup},
      {"AutoTelecoilPgm", QString(), S::ButtonGroup},
      {},
      {"ProgA", "Program A", S::ButtonGroup, false},
      {"ProgB", "Program B", S::ButtonGroup, false},
      {"ProgC", "Program C", S::ButtonGroup, false},
      {"ProgD", "Program D", S::ButtonGroup, false},
  };
}

// Each item pairs a caption with a number. The numbers 1–3, 7–9 and 11–13 equal the toolbar
// positions of the matching keys, separators included; for example "Loa&d" 8 matches load, the
// eighth entry. The separator line and About carry 0.
std::vector<screenkit::MenuDef> quorlMenus() {
  return {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"----------------------", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display", {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
}

// Caption order is the option index order. Options are placed two to a row, so indexes 0, 2 and 4
// form the first column and 1, 3 and 5 the second.
const QStringList kInputs = {"DAI", "MIC1 (Front)", "TC", "MIC2 (Rear)", "MIC1+TC", "DAI+MIC2"};
// There are seven ratio texts, one per step of the 0..6 compression-ratio faders, listed top to
// bottom.
const QStringList kRatios = {" 1.0 : 1", "1.14 : 1", "1.33 : 1", " 1.6 : 1", " 2.0 : 1", "2.65 : 1", " 4.0 : 1"};

}  // namespace

// Creates every control once. Positions and sizes are in twips relative to the parent control, so
// a control inside a frame counts from the frame's corner.
void Main_Quorl_GUI::buildLayout() {
  setCaption(QStringLiteral("Faderon Software - Quorl Amplifier"));
  // onLoad sets this same width and height again after restoring the saved window position.
  fk::place(this, 0, 0, 15420, 11490);
  buildChrome(quorlToolbar(), quorlMenus(), {7200, 2700, 2250, 2880});

  auto* nameFrame = new fk::Frame(Toolbar1, "frmQuorlName");
  // At x 13600 on the toolbar, the frame holds only the Copy button.
  fk::place(nameFrame, 13600, 0, 1500, 450);
  cmdCopy = new fk::CommandButton(nameFrame, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 100, 40, 1200, 380);

  // ---- Left column: preamplifiers, input, cuts, threshold, noise, lists, transducers -------
  framePAG1 = new fk::Frame(this, "framePAG1", QStringLiteral("Preamplifier 1"));
  // The left column stacks downward, each frame starting 50 twips below the previous one's bottom:
  // 600+800 ends at 1400, so the next frame starts at 1450, and 1450+800 is followed by 2300.
  fk::place(framePAG1, 120, 600, 3800, 800);
  // The fader ends short of the frame: the last scale text, "30 dB", trails right of its mark.
  SldrPAG1 = placedFader(framePAG1, "SldrPAG1", Qt::Horizontal, -1, 100, 230, 3300, 300, 0, 7);
  scaleUnder(framePAG1, "lblPAG1Scale", screenkit::fourch::preampCaptions(), SldrPAG1, 540);
  FramePAG2 = new fk::Frame(this, "FramePAG2", QStringLiteral("Preamplifier 2"));
  fk::place(FramePAG2, 120, 1450, 3800, 800);
  // Same geometry as Preamplifier 1 inside its own frame.
  SldrPAG2 = placedFader(FramePAG2, "SldrPAG2", Qt::Horizontal, -1, 100, 230, 3300, 300, 0, 7);
  scaleUnder(FramePAG2, "lblPAG2Scale", screenkit::fourch::preampCaptions(), SldrPAG2, 540);
  // Hidden from the start, but the frame keeps its place, so Input Select still begins at 2300
  // below it.
  FramePAG2->setVisible(false);

  Frame5 = new fk::Frame(this, "Frame5", QStringLiteral("Input Select"));
  fk::place(Frame5, 120, 2300, 3800, 1050);
  // Option i goes to column i % 2 (x 100 or 1950) and row i / 2 (y 250, 510 or 770). For example,
  // i = 3 "MIC2 (Rear)" lands at x 1950, y 510. Each option is stored in OptInputMUX under its
  // index, which onLoad uses to select index 1.
  for (int i = 0; i < 6; ++i)
    OptInputMUX.add(i, placedOption(Frame5, "OptInputMUX", kInputs[i], i, 100 + (i % 2) * 1850,
                                     250 + (i / 2) * 260, 1800));

  auto* cuts = new fk::Frame(this, "Frame1");
  fk::place(cuts, 120, 3400, 3800, 1300);
  label(cuts, "lblLowCutCaption", "Low Cut", 100, 150, 2400, 240);
  lblLow_Cut = label(cuts, "lblLow_Cut", "LCFC", 2600, 150, 1100, 240);
  // Low Cut and High Cut faders both run over 0..6.
  SldrLow_Cut = placedFader(cuts, "SldrLow_Cut", Qt::Horizontal, -1, 100, 400, 3600, 300, 0, 6);
  label(cuts, "lblHighCutCaption", "High Cut", 100, 730, 2400, 240);
  lblHigh_Cut = label(cuts, "lblHigh_Cut", "HCFC", 2600, 730, 1100, 240);
  SldrHigh_Cut = placedFader(cuts, "SldrHigh_Cut", Qt::Horizontal, -1, 100, 980, 3600, 300, 0, 6);
  // placedFader's closing pair was 0, 6; setEnds turns the High Cut fader's ends to 6 and 0.
  SldrHigh_Cut->setEnds(6, 0);

  // These controls sit on the form itself. Their x of 220 equals the frames' 120 plus the 100 used
  // inside frames, so they line up with the framed controls.
  label(this, "lblThresholdCaption", "Compression Threshold:", 220, 4780, 2400, 240);
  lblKT = label(this, "lblKT", "CT", 2700, 4780, 1100, 240);
  hsldTK1 = placedFader(this, "hsldTK1", Qt::Horizontal, -1, 220, 5030, 3600, 300, 0, 6);
  LabelHCEX = label(this, "LabelHCEX", "Noise Reduction", 220, 5400, 2000, 240);
  lblExpTK = label(this, "lblExpTK", "", 2300, 5400, 1500, 240);
  // Noise Reduction fader with steps 0..3. showPlatformControls hides it, its caption and lblExpTK
  // unless the platform row asks for them.
  hsldEXP = placedFader(this, "hsldEXP", Qt::Horizontal, -1, 220, 5650, 3600, 300, 0, 3);

  label(this, "lblCompModeCaption", "Compression Mode", 220, 6030, 3600, 240);
  comboCompMode = new fk::ComboBox(this, "comboCompMode");
  fk::place(comboCompMode, 220, 6280, 3600, 315);
  chkFBEnable = new fk::CheckBox(this, "chkFBEnable", QStringLiteral("Enable AFC"));
  fk::place(chkFBEnable, 220, 6680, 3600, 280);
  ckExpansion = new fk::CheckBox(this, "ckExpansion", QStringLiteral("Expansion (all programs)"));
  fk::place(ckExpansion, 220, 6980, 3600, 280);
  // showPlatformControls shows the notch caption and combo only for rows that ask for them.
  Label_FBNotch = label(this, "Label_FBNotch", "Feedback Notch", 220, 7320, 1700, 240);
  comboFBNotch = new fk::ComboBox(this, "comboFBNotch");
  fk::place(comboFBNotch, 1950, 7280, 1870, 315);

  auto* tables = new fk::Frame(this, "Frame3");
  // Ends at 7700+1900 = 9600, the bottom of the left column.
  fk::place(tables, 120, 7700, 3800, 1900);
  label(tables, "lblMicTable", "Mic Table", 100, 200, 3600, 240);
  ComboMic = new fk::ComboBox(tables, "ComboMic");
  fk::place(ComboMic, 100, 450, 3600, 315);
  label(tables, "lblRecTable", "Rec Table", 100, 850, 3600, 240);
  ComboReceiver = new fk::ComboBox(tables, "ComboReceiver");
  fk::place(ComboReceiver, 100, 1100, 3600, 315);
  label(tables, "lblTableNote", "Set these for correct graph data!", 100, 1500, 3600, 240);

  // ---- Middle: equaliser, gain, ratios, MPO, volume control, trimmers ---------------------
  auto* eq = new fk::Frame(this, "frameEqualizer");
  // Starts at x 4050, right of the left column's 120+3800 = 3920.
  fk::place(eq, 4050, 600, 6550, 3700);
  const char* scale[5] = {"0 dB ", "-6 dB", "-14 dB", "-22 dB", "-30 dB"};
  // The five scale texts stand 560 twips apart: y 220, 780, 1340, 1900 and 2460.
  for (int k = 0; k < 5; ++k) label(eq, "lblEqScale", scale[k], 60, 220 + k * 560, 640, 240);
  for (int b = 1; b <= 12; ++b) {
    // Bands 1..12 are 330 wide and 380 apart from x 700, so band 12 starts at 700+11*380 = 4880
    // and ends at 5210, just short of the gain fader at 5250. Each fader is stored in vsldEQ and
    // created under its band number b.
    auto* f = vsldEQ.add(b, placedFader(eq, "vsldEQ", Qt::Vertical, b, 700 + (b - 1) * 380, 250, 330, 2400, 0, 15));
    // Like High Cut, the band faders get their ends turned, to 15 and 0.
    f->setEnds(15, 0);
  }
  udAdjAllEq = new fk::UpDown(eq, "udAdjAllEq");
  // The up-down control steps from -10 to 10.
  udAdjAllEq->setRange(-10, 10);
  fk::place(udAdjAllEq, 700, 2800, 300, 600);
  label(eq, "lblAdjustAllBands", "Adjust All Bands", 1050, 3000, 1900, 240);
  label(eq, "lblOverallGain", "Overall Gain", 5250, 120, 1250, 240);
  label(eq, "lblGainTop", "0 dB", 5750, 380, 750, 240);
  label(eq, "lblGainBottom", "-47 dB", 5750, 2500, 750, 240);
  // Overall gain steps 0..47, with the "0 dB" text at its top and "-47 dB" at its bottom.
  SldrMainGain = placedFader(eq, "SldrMainGain", Qt::Vertical, -1, 5250, 380, 450, 2400, 0, 47);
  lblMatrixGain = label(eq, "lblMatrixGain", "Matrix", 5200, 2850, 600, 240);
  label(eq, "lblMatrixGainUnit", "dB", 5850, 2850, 400, 240);

  auto* comp = new fk::Frame(this, "frameCompression");
  fk::place(comp, 4050, 4350, 4300, 3050);
  label(comp, "lblRatioCaption", "Compression Ratio", 100, 150, 2500, 240);
  // Text i sits at y 420 + i*300, so the seven texts span 420..2220 beside faders that run from y
  // 400 over 2150 twips.
  for (int i = 0; i < 7; ++i) label(comp, "lblRatioScale", kRatios[i], 100, 420 + i * 300, 950, 240);
  // Low- and high-channel ratio faders, plus MPO below, each have the seven steps 0..6.
  vsldCR1 = placedFader(comp, "vsldCR1", Qt::Vertical, -1, 1150, 400, 380, 2150, 0, 6);
  vsldCR2 = placedFader(comp, "vsldCR2", Qt::Vertical, -1, 1750, 400, 380, 2150, 0, 6);
  label(comp, "lblLowCh", "Low Ch", 980, 2600, 800, 240);
  label(comp, "lblHighCh", "High Ch", 1790, 2600, 900, 240);
  label(comp, "lblMpoCaption", "MPO", 3250, 150, 700, 240);
  SldrMPO = placedFader(comp, "SldrMPO", Qt::Vertical, -1, 3300, 400, 380, 2150, 0, 6);
  lblMPO = label(comp, "lblMPOFaderon", "MPO", 3200, 2600, 900, 240);

  fraVCMode = new fk::Frame(this, "fraVCMode", QStringLiteral("VC Map"));
  fk::place(fraVCMode, 8450, 4350, 2150, 850);
  OptVCMode.add(0, placedOption(fraVCMode, "OptVCMode", "VC Off", 0, 100, 250, 1950));
  OptVCMode.add(1, placedOption(fraVCMode, "OptVCMode", "VC On", 1, 100, 530, 1950));
  FrameVCG = new fk::Frame(this, "FrameVCG");
  fk::place(FrameVCG, 8450, 5250, 2150, 2150);
  Label50 = label(FrameVCG, "Label50", "Volume Control ", 100, 60, 1950, 240);
  // Volume control fader with steps 0..31.
  SldrVCG = placedFader(FrameVCG, "SldrVCG", Qt::Vertical, -1, 150, 330, 380, 1720, 0, 31);
  LabelVCGTop = label(FrameVCG, "LabelVCGTop", "0 dB", 650, 330, 900, 240);
  LabelVCGBottom = label(FrameVCG, "LabelVCGBottom", "- xx dB", 650, 1800, 900, 240);
  LabelVCGSetting = label(FrameVCG, "LabelVCGSetting", "-xx dB", 650, 1050, 1450, 240);

  frameQuorlTrimmers = new fk::Frame(this, "frameQuorlTrimmers");
  fk::place(frameQuorlTrimmers, 4050, 7450, 4300, 1000);
  frameQuorlTrimmers->setBorder(false);
  // Three trimmer pictures 1350 apart, at x 200, 1550 and 2900, each with its caption 100 twips
  // further left. Both collections are keyed 1..3, the keys showTrimmer and the trimmer dialog
  // use.
  for (int t = 1; t <= 3; ++t) {
    auto* pic = trimmer.add(t, new fk::Canvas(frameQuorlTrimmers, "trimmer", t));
    fk::place(pic, 200 + (t - 1) * 1350, 100, 480, 480);
    LblTrim.add(t, label(frameQuorlTrimmers, "LblTrim", QStringLiteral("trimmer %1").arg(t), 100 + (t - 1) * 1350,
                         650, 1000, 240, t));
  }
  frameTrimmer4 = new fk::Frame(this, "frameTrimmer4", QStringLiteral("Trimmer 4 DP8"));
  fk::place(frameTrimmer4, 8450, 7450, 2150, 1500);
  cbTrimmer4Map = new fk::ComboBox(frameTrimmer4, "cbTrimmer4Map");
  fk::place(cbTrimmer4Map, 100, 250, 1950, 315);
  optT4_Rotation.add(0, placedOption(frameTrimmer4, "optT4_Rotation", "Forward", 0, 100, 650, 1100));
  optT4_Rotation.add(1, placedOption(frameTrimmer4, "optT4_Rotation", "Reverse", 1, 1100, 650, 1000));
  lblT4_Pos = label(frameTrimmer4, "lblT4_Pos", "Trimmer 4 position = ", 100, 1050, 2000, 240);
  // Trimmer 4 starts hidden.
  frameTrimmer4->setVisible(false);

  // PicQuorl and PicKlvd share one rectangle. showPlatformControls shows only the picture whose
  // number matches the platform row: 0, 1 or 2.
  PicQuorl = new fk::Canvas(this, "PicQuorl");
  fk::place(PicQuorl, 4150, 8600, 1500, 900);
  PicQuorlNR = new fk::Canvas(this, "PicQuorlNR");
  // At its left edge, in the free part of the toolbar's band before the name frame: the graphs
  // fill the column below it down to the status bar.
  fk::place(PicQuorlNR, 12960, 40, 600, 380);
  PicKlvd = new fk::Canvas(this, "PicKlvd");
  fk::place(PicKlvd, 4150, 8600, 1500, 900);
  Picture2 = new fk::Canvas(this, "Picture2");
  fk::place(Picture2, 5800, 8600, 1500, 900);
  Picture2->setVisible(false);

  // ---- Right: graphs, display mode, input level ------------------------------------------
  FR_Graph = new fk::Canvas(this, "FR_Graph");
  // Graph sizes are given in pixels times 15, the twips per pixel at 96 dpi: 303 by 367 pixels
  // here.
  fk::place(FR_Graph, 10700, 600, 15.0 * 303, 15.0 * 367);
  IO_Curve_Graph = new fk::Canvas(this, "IO_Curve_Graph");
  // The input/output graph takes its pixel size from the four-channel graph constants, scaled the
  // same way.
  fk::place(IO_Curve_Graph, 12100, 6105, 15.0 * screenkit::graphs::kFourChannelIoWidth,
            15.0 * screenkit::graphs::kFourChannelIoHeight);
  auto* mode = new fk::Frame(this, "Frame2", QStringLiteral("Display Mode"));
  fk::place(mode, 9000, 7550, 1900, 900);
  OptGraphMode.add(0, placedOption(mode, "OptGraphMode", "Gain", 0, 100, 250, 1600));
  OptGraphMode.add(1, placedOption(mode, "OptGraphMode", "Output", 1, 100, 550, 1600));
  // Two legend keys: c = 0 gives "Low" and c = 1 gives "High". Each is a 3-wide line at y 8650
  // from x 9000 to 9400, or 10000 to 10400, with its text starting 50 twips past the line's end.
  // The lines are stored as Line23 and Line24 under keys 23 and 24.
  for (int c = 0; c < 2; ++c) {
    auto* line = Line.add(23 + c, new fk::LineShape(this, QStringLiteral("Line%1").arg(23 + c)));
    line->setBorderWidth(3);
    line->setPoints(9000 + c * 1000, 8650, 9400 + c * 1000, 8650);
    label(this, "lblChannelKey", c == 0 ? QStringLiteral("Low") : QStringLiteral("High"), 9450 + c * 1000, 8540, 500,
          240, c);
  }
  // The Label collection is keyed by number: 33 is the heading and 34..41 the scale.
  Label.add(33, label(this, "Label33", "Input Level - dB SPL", 9000, 8950, 3000, 240));
  // Input level fader with steps 0..14 across 3000 twips.
  InputLevelFader = placedFader(this, "InputLevelFader", Qt::Horizontal, -1, 9000, 9200, 3000, 300, 0, 14);
  // Eight scale texts, 30 to 100 in steps of 10, each 380 twips wide. Fifteen fader steps over
  // 30..100 give 5 dB a step, which matches onLoad pairing step 4 with InputLevel 50.
  for (int k = 0; k < 8; ++k)
    Label.add(34 + k, label(this, QStringLiteral("Label%1").arg(34 + k), QString::number(30 + 10 * k), 9000 + k * 380,
                            9520, 380, 220));

  CheckboxAutowrite = new fk::CheckBox(this, "CheckboxAutowrite", QStringLiteral("disable auto-write"));
  // The window is 15420 twips wide, so x 16920 lies beyond it.
  fk::place(CheckboxAutowrite, 16920, 600, 2000, 280);
  CheckboxAutowrite->setVisible(false);  // past the window's right edge: out of the user's reach
}

}  // namespace quorlscreen
