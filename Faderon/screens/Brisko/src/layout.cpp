// The design state of Main_Brisko_GUI: every control under its name, placed in twips.
#include "brisko_screen/main_brisko_gui.h"
#include "formkit/geometry.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/screen_layout.h"
#include "screenkit/texts.h"

namespace briskoscreen {
namespace {

using screenkit::label;
using screenkit::placedFader;
using screenkit::placedOption;

// Scale marks and the narrow frames' captions in a smaller type.
template <class W>
W* small(W* w) {
  // Scales the widget's own point size by 0.8, so a 10 pt font becomes 8 pt, and hands the same
  // widget back so the call can wrap a constructor or label() inline.
  QFont f = w->font();
  f.setPointSizeF(f.pointSizeF() * 0.8);
  w->setFont(f);
  return w;
}

// The 29 keys: device keys, curve modes, sides, configuration, five program buttons and the
// four hidden program letters.
std::vector<screenkit::ToolDef> briskoToolbar() {
  using S = fk::ToolStyle;
  // The list holds 29 entries, 22 of them named; the menu numbers in briskoMenus match the 1-based
  // positions here (Exit 1, Open 2, Save 3, Lock 7, Load 8, Read 9, multicurve 11 to 50_80 13), so
  // inserting or removing an entry ahead of those keys breaks that match.
  return {
      {"exitsign", QString()},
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
      {"config_id", "Edit Configuration/ID Data"},
      {},
      {"prog1", QString()},
      {"prog2", "Edit Program 2", S::ButtonGroup},
      {"prog3", "Edit Program 3", S::ButtonGroup},
      {"prog4", "Edit Program 4", S::ButtonGroup},
      {"AutoTelecoilPgm", QString(), S::ButtonGroup},
      {},
      {"ProgA", QString(), S::ButtonGroup, false},
      {"ProgB", QString(), S::ButtonGroup, false},
      {"ProgC", QString(), S::ButtonGroup, false},
      {"ProgD", QString(), S::ButtonGroup, false},
  };
}

// Each item pairs a caption with a number that lines up with a toolbar entry's 1-based position in
// briskoToolbar; items with 0 have no such entry.
std::vector<screenkit::MenuDef> briskoMenus() {
  return {
      {"mnufile", "&File", {{"&Open", 2}, {"&Save", 3}, {"----------------------", 0}, {"&Exit", 1}}},
      {"mnucomm", "&Communication", {{"&Lock", 7}, {"Loa&d", 8}, {"&Read", 9}}},
      {"mnudisplay", "&Display", {{"&MultiCurve", 11}, {"Sa&ve Response", 12}, {"&50/80 dB Display", 13}}},
      {"mnuhelp", "&Help", {{"&About", 0}}},
  };
}

// Indexed by the input option's number, 0 to 15, in the grid below; the sixteenth entry's option
// is hidden once built.
const QStringList kInputs = {"AI 0 - TC",      "AI 1 - Front Mic", "AI 2 - DAI",     "AI 3 - Rear Mic",
                             "Fixed Card",     "Fixed Super",      "Fixed Hyper",    "Adaptive Card",
                             "Adaptive Super", "Adaptive Hyper",   "Filtered Card",  "Filtered super",
                             "Filtered Hyper", "MT 1",             "MT 2",           "Omni/Directional Module"};
// The kit's shared list, set beside the fourth compression-ratio fader.
const QStringList& kRatios = screenkit::ratioScale16();
// The equaliser bands' centres in kHz, as their faders' tooltips give them in Hz.
const char* const kEqBands[12] = {"<.25", ".5", "1", "1.5", "2", "2.5", "3", "3.5", "4.25", "5.25", "6.25", "7.25"};

}  // namespace

// Builds every control before the constructor wires controls and transducers, so every member
// those steps touch, including both combo boxes, must already exist; all positions and sizes are
// in twips.
void Main_Brisko_GUI::buildLayout() {
  setCaption(QStringLiteral("Faderon Software - Brisko"));
  // The same 14835 by 11385 size is applied again on opening, after the window position is
  // restored.
  fk::place(this, 0, 0, 14835, 11385);
  buildChrome(briskoToolbar(), briskoMenus(), {7200, 2700, 2250, 2565});

  cmdCopy = new fk::CommandButton(Toolbar1, "cmdCopy", QStringLiteral("Copy"));
  fk::place(cmdCopy, 11640, 120, 975, 360);
  CheckboxAutowrite = new fk::CheckBox(this, "CheckboxAutowrite", QStringLiteral("disable auto-write"));
  // Sits at x 22755, past the form's 14835 width; opening reads value 1 here as AutoWrite on, and
  // init_settings hides the box and clears it outside simulation.
  fk::place(CheckboxAutowrite, 22755, 720, 2000, 280);
  CheckboxAutowrite->setValueSilently(1);
  CheckSimRead = new fk::CheckBox(this, "CheckSimRead", QStringLiteral("Simulated read"));
  fk::place(CheckSimRead, 22755, 1080, 2000, 280);
  // Hidden from the start; init_settings hides it again and clears it outside simulation.
  CheckSimRead->setVisible(false);

  // Static texts that the graphs cover: never seen, so not shown (a text under a graph).
  for (fk::Label* covered : {label(this, "lblRB", "RB", 9750, 2985, 400, 240),
                             label(this, "lblLCFC", "LCFC", 9750, 3585, 600, 240),
                             label(this, "lblLowCutCorner", "Low Cut Corner", 8190, 3705, 1500, 240)})
    covered->setVisible(false);

  // ---- Equaliser row, overall gain, response graph ----------------------------------------
  udAdjAllEq = new fk::UpDown(this, "udAdjAllEq");
  fk::place(udAdjAllEq, 480, 1080, 255, 600);
  // Steps from -10 to 10 for the whole equaliser row.
  udAdjAllEq->setRange(-10, 10);
  label(this, "lblAdjustAllBands", "Adjust All Bands", 60, 1740, 640, 660)->setWordWrap(true);
  // Twelve faders evenly apart up to the input frame, each band's frequency (kHz) under its
  // fader, the dB scale level with the thumb positions it names.
  constexpr double kEqLeft = 1425, kEqPitch = 375, kEqTop = 1065, kEqHeight = 1575;
  // Band b's fader starts at 1425 + 375(b-1): band 12 sits at 5550 and ends at 5685; each label is
  // one pitch wide and starts 120 left of its fader (band 1 at 1305), so its centre 1492.5 is the
  // fader's centre.
  for (int b = 1; b <= 12; ++b) {
    auto* f = vsldEQ.add(b, placedFader(this, "vsldEQ", Qt::Vertical, b, kEqLeft + kEqPitch * (b - 1), kEqTop, 135,
                                        kEqHeight, 0, 20));
    f->setEnds(20, 0);
    small(label(this, "lblEqBand", kEqBands[b - 1], kEqLeft + kEqPitch * (b - 1) + 67.5 - kEqPitch / 2,
                kEqTop + kEqHeight + 15, kEqPitch, 225, b))
        ->setAlign(fk::Align::Center);
  }
  // Right-aligned and ending at 1230, just before band 1's label at 1305.
  small(label(this, "lblEqBandUnit", "kHz", 760, kEqTop + kEqHeight + 15, 470, 225))->setAlign(fk::Align::Right);
  const QStringList eqScale = {"0 dB ", "-8 dB", "-16 dB", "-24 dB", "-32 dB", "-40 dB"};
  // Six marks from 0 to -40 dB beside band 1's fader, in the same reduced type as small().
  screenkit::scaleBeside(this, "lblEqScale", eqScale, vsldEQ[1], 760, 600, 4, font().pointSizeF() * 0.8);
  label(this, "lblOverallGain", "Overall Gain", 60, 2640, 780, 480)->setWordWrap(true);
  label(this, "lblGainTop", "0 dB", 300, 3180, 500, 240);
  small(label(this, "lblGainBottom", "-47 dB", 240, 7080, 580, 240));
  // The 0 to 47 range matches the 0 dB and -47 dB labels; the top label shares the fader's top at
  // 3180 and the bottom label sits near its lower end at 7320.
  SldrMainGain = placedFader(this, "SldrMainGain", Qt::Vertical, -1, 840, 3180, 240, 4140, 0, 47);
  lblMatrixGain = label(this, "lblMatrixGain", "Matrix", 300, 7380, 540, 240);
  label(this, "lblMatrixGainUnit", "dB", 860, 7380, 360, 240);
  FR_Graph = new fk::Canvas(this, "FR_Graph");
  // The response graph that draw_FR_graph paints.
  fk::place(FR_Graph, 1260, 2940, 4545, 5505);

  // ---- Input select, preamp, transducers ---------------------------------------------------
  Frame5 = new fk::Frame(this, "Frame5", QStringLiteral("Input Select"));
  fk::place(Frame5, 5925, 690, 3900, 2250);
  // Two columns of eight: i / 8 picks the column and i % 8 the row, so option 9 sits at x 1990, y
  // 490; the last option is 50 twips wider.
  for (int i = 0; i < 16; ++i)
    OptInputMUX.add(i, placedOption(Frame5, "OptInputMUX", kInputs[i], i, 90 + (i / 8) * 1900, 250 + (i % 8) * 240,
                                    i == 15 ? 1800 : 1750));
  OptInputMUX[15]->setVisible(false);
  FraDirectMode = new fk::Frame(this, "FraDirectMode");
  fk::place(FraDirectMode, 7995, 1050, 1335, 1305);
  const char* dirModes[3] = {"Cardiod", "SuperCardioid", "HyperCardioid"};
  for (int i = 0; i < 3; ++i)
    OptDirMode.add(i, placedOption(FraDirectMode, "OptDirMode", dirModes[i], i, 60, 200 + i * 330, 1250));
  // Placed inside the input frame's area and hidden from the start.
  FraDirectMode->setVisible(false);

  label(this, "lblPreampGain", "Preamp Gain", 10200, 720, 1400, 240);
  // Four positions, 0 to 3, one per scale mark 18 to 27 dB in 3 dB steps.
  SldrPAG = placedFader(this, "SldrPAG", Qt::Horizontal, -1, 10200, 960, 960, 255, 0, 3);
  screenkit::scaleUnder(this, "lblPreampScale", {"18", "21", "24", "27 dB"}, SldrPAG, 1215, 1, font().pointSizeF() * 0.8);

  Frame1 = new fk::Frame(this, "Frame1", QStringLiteral("Set these for correct graph data!"));
  // Holds the receiver and microphone lists that wireTransducers binds to the transducer
  // selectors.
  fk::place(Frame1, 9960, 1440, 4455, 1575);
  label(Frame1, "lblRecTable", "Rec Table", 120, 300, 1200, 240);
  ComboReceiver = new fk::ComboBox(Frame1, "ComboReceiver");
  fk::place(ComboReceiver, 1320, 260, 3000, 315);
  label(Frame1, "lblMicTable", "Mic Table", 120, 900, 1200, 240);
  ComboMic = new fk::ComboBox(Frame1, "ComboMic");
  fk::place(ComboMic, 1320, 860, 3000, 315);

  // ---- Volume control -------------------------------------------------------------------------
  fraVCMode = new fk::Frame(this, "fraVCMode", QStringLiteral("VC Map"));
  fk::place(fraVCMode, 5940, 3150, 1125, 840);
  OptVCMode.add(0, placedOption(fraVCMode, "OptVCMode", "No VC", 0, 90, 240, 990));
  OptVCMode.add(1, placedOption(fraVCMode, "OptVCMode", "Linear", 1, 90, 510, 990));
  // The frame keeps its designed width: its caption stands inside it, on two lines.
  FrameVCG = small(new fk::Frame(this, "FrameVCG"));
  fk::place(FrameVCG, 5940, 4185, 1125, 2880);
  label(FrameVCG, "lblVCGCaption", "Volume Control ", 90, 120, 945, 420);
  SldrVCG = placedFader(FrameVCG, "SldrVCG", Qt::Vertical, -1, 90, 600, 300, 1800, 0, 31);
  // Disabled, and its four labels carry placeholder texts until the volume-control settings are
  // shown.
  SldrVCG->setEnabled(false);
  LabelVCGTop = label(FrameVCG, "LabelVCGTop", "0 dB", 420, 600, 660, 240);
  LabelVCGMiddle = label(FrameVCG, "LabelVCGMiddle", "mid dB", 420, 1380, 660, 240);
  LabelVCGBottom = label(FrameVCG, "LabelVCGBottom", "- xx dB", 420, 2160, 660, 240);
  LabelVCGSetting = label(FrameVCG, "LabelVCGSetting", "-xx dB", 90, 2520, 960, 240);
  // The whole volume-control frame stays hidden from the start.
  FrameVCG->setVisible(false);

  // ---- MPO, compression, channel key ---------------------------------------------------------
  label(this, "lblMpoCaption", "MPO", 7500, 4150, 600, 240);
  SldrMPO = placedFader(this, "SldrMPO", Qt::Vertical, -1, 7560, 4395, 375, 1215, 0, 11);
  // Two lines in the smaller type between the volume-control frame and the input/output graph.
  lblMPOFaderon = small(label(this, "lblMPOFaderon", "", 7140, 5640, 1000, 420));
  lblMPOFaderon->setWordWrap(true);
  for (int c = 0; c < 4; ++c) {
    auto* line = Line.add(23 + c, new fk::LineShape(this, QStringLiteral("Line%1").arg(23 + c)));
    line->setBorderWidth(3);
    line->setPoints(6660, 7350 + c * 300, 6960, 7350 + c * 300);
    lblChannelKey.add(c, label(this, "lblChannelKey", QStringLiteral("Ch %1").arg(QChar('A' + c)), 7020,
                               7230 + c * 300, 500, 240, c));
  }

  label(this, "lblRatioCaption", "Compression Ratio", 11415, 3300, 1800, 240);
  for (int c = 0; c < 4; ++c) {
    // Four columns about 360 apart; each channel letter sits under its fader at 6600, just past
    // the faders' bottom at 6570.
    const double left[4] = {11415, 11775, 12135, 12480};
    vsldCR.add(c, placedFader(this, "vsldCR", Qt::Vertical, c, left[c], 3570, 195, 3000, 0, 15));
    label(this, "lblRatioChannel", QString(QChar('A' + c)), left[c], 6600, 240, 240);
  }
  // Placed to the right of channel D's fader, which starts at 12480.
  screenkit::scaleBeside(this, "lblRatioScale", kRatios, vsldCR[3], 12680, 960);
  udAdjAllCompRatio = new fk::UpDown(this, "udAdjAllCompRatio");
  fk::place(udAdjAllCompRatio, 13700, 4500, 255, 600);
  udAdjAllCompRatio->setRange(-10, 10);

  // ---- Thresholds, noise reduction, mode, feedback --------------------------------------------
  const double tkTop[4] = {7620, 7950, 8310, 8610};
  // The rows are spaced unevenly, 330, 360 and 300 apart, and each row's label, fader and channel
  // name share one top.
  for (int c = 0; c < 4; ++c) {
    lblTK.add(c, label(this, "lblTK", QStringLiteral("TK-%1").arg(c + 1), 8400, tkTop[c], 680, 240, c));
    hsldTK.add(c, placedFader(this, "hsldTK", Qt::Horizontal, c, 9120, tkTop[c], 1230, 225, 0, 6));
    label(this, "lblTKChannel", QStringLiteral("Ch %1").arg(QChar('A' + c)), 10400, tkTop[c], 500, 240);
  }
  udAdjAllTk = new fk::UpDown(this, "udAdjAllTk");
  fk::place(udAdjAllTk, 10950, 7700, 255, 600);
  udAdjAllTk->setRange(-10, 10);
  label(this, "lblNoiseReduction", "Noise Reduction", 7000, 9060, 1600, 240);
  // Four positions, 0 to 3; lblExpTK beside it starts empty.
  hsldEXP = placedFader(this, "hsldEXP", Qt::Horizontal, -1, 8640, 9060, 675, 225, 0, 3);
  lblExpTK = label(this, "lblExpTK", "", 9400, 9060, 1500, 240);
  chkFBEnable = new fk::CheckBox(this, "chkFBEnable", QStringLiteral("Enable FB Rejection"));
  fk::place(chkFBEnable, 5640, 8640, 2415, 315);
  label(this, "lblCompMode", "Compression Mode", 11520, 7080, 2000, 240);
  // Emptied and filled with the kit's compression-mode items on opening, which then selects item 6
  // silently.
  comboCompMode = small(new fk::ComboBox(this, "comboCompMode"));
  fk::place(comboCompMode, 11520, 7320, 3150, 345);

  // ---- Display mode, input level --------------------------------------------------------------
  Frame2 = new fk::Frame(this, "Frame2", QStringLiteral("Display Mode"));
  fk::place(Frame2, 5130, 9165, 1400, 840);
  OptGraphMode.add(0, placedOption(Frame2, "OptGraphMode", "Gain", 0, 90, 260, 1000));
  OptGraphMode.add(1, placedOption(Frame2, "OptGraphMode", "Output", 1, 90, 530, 1000));
  // Labels 33 to 41 are the set that show_input_level_labels shows or hides together with the
  // input-level fader.
  Label.add(33, label(this, "Label33", "Input Level - dB SPL", 1680, 9120, 3000, 240));
  // Fifteen positions, 0 to 14, in 5 dB steps from 30 dB SPL: opening's level of 50 gives (50 -
  // 30) / 5 = 4.
  InputLevelFaderon = placedFader(this, "InputLevelFaderon", Qt::Horizontal, -1, 1680, 9360, 3255, 375, 0, 14);
  // Eight marks, 30 to 100 dB SPL, 435 twips apart under the fader.
  for (int k = 0; k < 8; ++k)
    Label.add(34 + k, label(this, QStringLiteral("Label%1").arg(34 + k), QString::number(30 + 10 * k),
                            1600 + k * 435, 9735, 435, 220));
  // Placed at x 22695, off the form's width, and hidden; opening writes the level text into it.
  LbLInputLevel = label(this, "LbLInputLevel", "", 22695, 9360, 2400, 240);
  LbLInputLevel->setVisible(false);

  // Below the input and transducer frames, clear of their borders.
  IO_Curve_Graph = new fk::Canvas(this, "IO_Curve_Graph");
  // Sized at 15 twips per unit of the kit's four-channel input/output dimensions; draw_IO_graph
  // paints it.
  fk::place(IO_Curve_Graph, 8145, 3075, 15.0 * screenkit::graphs::kFourChannelIoWidth,
            15.0 * screenkit::graphs::kFourChannelIoHeight);
}

}  // namespace briskoscreen
