// The data-log charts as plain data: what the program-usage pie, the wearing-time and
// volume-control histograms and the feedback plot show, computed from the statistics. A
// painter draws them; nothing here draws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datalog {

using Colour = uint32_t;  // 0x00BBGGRR
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kRed = 0x0000FF;
inline constexpr Colour kGreen = 0x00FF00;

// ---- Program-usage pie (twips of a 3500 x 3500 box) -----------------------------------------

inline constexpr int kPieCentre = 1750;
inline constexpr int kPieRadius = 1730;
inline constexpr int kPieRadiusLarge = 3000;
// Slice colour of program p (0-4).
Colour PieColour(int program);

struct PieSlice {
  Colour colour;
  double start, end;  // percent of the circle, counter-clockwise from 3 o'clock
};
struct ProgramLabel {
  bool visible = false;
  std::string caption;  // "Program 1  50%", "Telecoil  20%"
  Colour colour = 0;
};
struct PieChart {
  std::vector<PieSlice> slices;
  std::array<ProgramLabel, 5> labels;
};
// From ProgramTime, ProgramPercent, PieEnds and tLastActive (ComputeProgramUsage).
PieChart ProgramUsagePie();

// ---- Histograms (pixels of the box) ----------------------------------------------------------

struct Bar {
  double left, right, top, bottom;  // filled with horizontal white lines from top to bottom
};
struct Histogram {
  std::vector<Bar> bars;
  std::string average;  // the average label's caption
  int fullScale = 30;   // the percentage that fills the box height
  std::array<std::string, 6> sides;  // the side labels of that scale, top to bottom
};
// The percent scale of a histogram whose highest bar is `highest` %: six side labels a sixth of
// the box apart, from 5 steps down to 0, the box a sixth higher than the top label. The step
// is 5 % (the top label " 25", 30 % filling the box), else 10 % or 20 %, the first that keeps
// the highest bar at or below the top label: above it the scale has room, and no bar meets
// the box's top edge.
int PercentFullScale(double highest);
std::array<std::string, 6> PercentSideLabels(int fullScale);
// Wearing times: 16 bars of the percentage of power-on periods per whole hour, and "Average
// Time Per Wearing  x.xx Hrs".
Histogram WearingTimeHistogram(double scaleHeight);
// Volume-control settings: 30 bars of the share of settings per position (29 and above in
// the last), and "Average VC Setting n".
Histogram VCSettingHistogram(double scaleHeight);

// ---- Feedback plot (pixels) ------------------------------------------------------------------

struct Segment {
  double x1, y1, x2, y2;
  Colour colour;
  int width;
};
struct FeedbackPlot {
  std::vector<Segment> segments;  // grid first, then the coefficients 0-39
  std::string energy;             // "10*Log Sum of COEF squared 11.085"
  bool logOfZero = false;         // every coefficient was 0
};
// From FeedbackCoefs 0-39.
FeedbackPlot FeedbackCoefficientPlot();

// ---- Texts of the histogram frames ----------------------------------------------------------

struct FrameTexts {
  std::string title, axisTitle, bottom, average;
  std::array<std::string, 6> sides;  // side labels from top to bottom
  bool averageVisible = false;
  bool axisTitleVisible = true;
  // Tops (twips) the first and the fifth side label move to; -1: their own places.
  int topSideLabelTop = -1;
  int bottomSideLabelTop = -1;
  // Where the bottom label's number n stands: the centre (pixels of the box) of the bar it
  // names; none: the text as it stands.
  double (*barCentre)(int n) = nullptr;
};
// Centre of the wearing-time bar of n hours (15: 15 hours or more) and of the volume-control
// bar of position n, in pixels of their boxes.
double WearingBarCentre(int hours);
double VCBarCentre(int position);
// Frame 0 (wearing times) and frame 1 (volume control) as designed; frame 1's bottom labels
// after its first draw; frame 0 as the feedback view shows it.
FrameTexts WearingFrameTexts();
FrameTexts VCFrameTexts();
std::string VCBottomLabelsDrawn();
FrameTexts FeedbackFrameTexts();

}  // namespace datalog
