/*
 * Builds the drawing data of the viewer's charts from the shared DataLogState: the program-usage
 * pie from PieEnds, ProgramTime and ProgramPercent, the wearing-time and volume-control histograms
 * from WearingHistogram and VCCounts, and the feedback plot from FeedbackCoefs. Every builder only
 * reads the state, so the statistics (or FeedbackCoefficientLines, for the plot) must have filled
 * it first. Both histograms share PercentFullScale and PercentSideLabels for a full scale of 30,
 * 60 or 120 percent and six side labels. Their bars come back as rectangles whose tops are
 * measured down from the scale height. The frame-text builders return fixed captions.
 */
#include "datalog/charts.h"

#include <algorithm>
#include <cmath>

#include "datalog/engine.h"

namespace datalog {

namespace {

// std::nearbyint follows the current rounding mode; under the default mode halves go to even, so
// 2.5 gives 2 and 3.5 gives 4.
double RoundEven(double v) { return std::nearbyint(v); }

// One colour per program, index 4 being the telecoil program.
constexpr Colour kPieColours[5] = {0xFFC0C0, 0xFF8080, 0xFF0000, 0xC00000, 0x800000};

}  // namespace

Colour PieColour(int program) { return kPieColours[program]; }

// Slices are laid end to end: each starts where the last drawn one ended, and a program whose end
// is not past that point gets no slice. Example: ends {40, 0, 100, 0, 0} with tLastActive 2 give
// 0.001-40 for program 0 and 40-99.999 for program 2. Program 2 is stretched to 99.999 because it
// is the last active program.
PieChart ProgramUsagePie() {
  const DataLogState& d = DataLog();
  PieChart chart;
  double previousEnd = 0;
  auto piece = [&](int program, double start, double end) {
    // An empty or backward piece is skipped and leaves previousEnd where it was.
    if (end <= start) return;
    chart.slices.push_back({PieColour(program), start, end});
    previousEnd = end;
  };
  piece(0, 0.001, d.PieEnds[0]);
  for (int p = 1; p < kPrograms; ++p) piece(p, previousEnd, p == d.tLastActive ? 99.999 : d.PieEnds[p]);
  for (int p = 0; p < kPrograms; ++p) {
    ProgramLabel& label = chart.labels[p];
    label.colour = PieColour(p);
    // A program with no recorded time keeps its label hidden; the caption reads like "Program 1
    // 40%".
    label.visible = d.ProgramTime[p] != 0;
    const std::string name = p < 4 ? "Program " + std::to_string(p + 1) : std::string("Telecoil");
    label.caption = name + "  " + std::to_string(d.ProgramPercent[p]) + "%";
  }
  return chart;
}

// Hour h is centred at 30h + 13 (hour 2 at 73); VC position v at 16v + 8.5.
double WearingBarCentre(int hours) { return 30.0 * hours + 13; }
double VCBarCentre(int position) { return 16.0 * position + 8.5; }

// Highest bar at most 25 % gives 30, at most 50 % gives 60, otherwise 120; for example, 37 % picks
// 60.
int PercentFullScale(double highest) {
  for (int step : {5, 10})
    if (highest <= 5 * step) return 6 * step;
  return 6 * 20;  // 100 % at the top label
}

// Labels run top-down from five steps to zero, one step below the full scale: fullScale 60 gives "
// 50", " 40", " 30", " 20", " 10", "   0".
std::array<std::string, 6> PercentSideLabels(int fullScale) {
  std::array<std::string, 6> sides;
  const int step = fullScale / 6;
  for (int k = 0; k < 6; ++k) {
    const int n = (5 - k) * step;
    // Blanks before the number keep the side labels' right ends roughly in line.
    sides[static_cast<size_t>(k)] = (n >= 100 ? "" : n >= 10 ? " " : "   ") + std::to_string(n);
  }
  return sides;
}

// Counts become whole percentages (halves to even) of the sum of entries 0-16, and only hours 0-15
// are drawn. Example: 3 periods at hour 1 and 1 at hour 2 give 75 and 25; 75 picks full scale 120,
// and with scaleHeight 2400 (step 20) bar 1's top is 2400 - 1500 = 900.
Histogram WearingTimeHistogram(double scaleHeight) {
  const DataLogState& d = DataLog();
  const double a = RoundEven(scaleHeight);
  double sum = 0;
  for (int i = 0; i <= 16; ++i) sum += d.WearingHistogram[i];
  const double f = sum > 0 ? 100 / sum : 0;
  std::array<double, 16> q{};
  double highest = 0;
  for (int i = 0; i <= 15; ++i) {
    q[static_cast<size_t>(i)] = RoundEven(d.WearingHistogram[i] * f);
    highest = std::max(highest, q[static_cast<size_t>(i)]);
  }
  Histogram h;
  h.fullScale = PercentFullScale(highest);
  h.sides = PercentSideLabels(h.fullScale);
  const double step = scaleHeight / h.fullScale;
  for (int i = 0; i <= 15; ++i)
    h.bars.push_back({WearingBarCentre(i) - 7, WearingBarCentre(i) + 7, RoundEven(a - q[static_cast<size_t>(i)] * step), a});
  // LogClock counts 10-minute units, so 1505 is 250.83 hours; with CountPB 10 the caption shows
  // "25.08".
  const double hours = d.LogClock / 6.0;
  const double average = d.CountPB > 0 ? hours / d.CountPB : 0;
  h.average = "Average Time Per Wearing  " + FormatFixed(average, 2) + " Hrs";
  return h;
}

// Counts are summed over all programs per position, positions 29 and above share the last bin, and
// percentages stay unrounded until the bar top is rounded. The average divides the
// settings-times-positions sum by CountVC.
Histogram VCSettingHistogram(double scaleHeight) {
  const DataLogState& d = DataLog();
  std::array<double, 30> bins{};
  double weighted = 0;  // settings times their positions
  double settings = 0;
  for (int p = 0; p < kPrograms; ++p) {
    for (int v = 0; v <= 50; ++v) {
      const int32_t c = d.VCCounts[p][v];
      // Zero and negative counts add nothing to the bins or the sums.
      if (c <= 0) continue;
      weighted += static_cast<double>(c) * v;
      settings += c;
      bins[v >= 29 ? 29 : v] += c;
    }
  }
  const double f = settings > 0 ? 100 / settings : 0;
  double highest = 0;
  for (double b : bins) highest = std::max(highest, b * f);
  Histogram h;
  h.fullScale = PercentFullScale(highest);
  h.sides = PercentSideLabels(h.fullScale);
  const double step = scaleHeight / h.fullScale;
  for (int i = 0; i < 30; ++i)
    h.bars.push_back({VCBarCentre(i) - 3.5, VCBarCentre(i) + 3.5, RoundEven(scaleHeight - step * bins[i] * f),
                      RoundEven(scaleHeight)});
  const long long average = d.CountVC > 0 ? static_cast<long long>(RoundEven(weighted / d.CountVC)) : 0;
  h.average = "Average VC Setting " + std::to_string(average);
  return h;
}

FeedbackPlot FeedbackCoefficientPlot() {
  const DataLogState& d = DataLog();
  FeedbackPlot plot;
  plot.segments.push_back({0, 110, 600, 110, kBlack, 2});
  for (int e = 1; e <= 3; ++e) {
    plot.segments.push_back({0, 110.0 - 30 * e, 600, 110.0 - 30 * e, kWhite, 1});
    plot.segments.push_back({0, 110.0 + 30 * e, 600, 110.0 + 30 * e, kWhite, 1});
  }
  auto y = [&](int k) { return RoundEven(110 - 150 * d.FeedbackCoefs[k]); };
  for (int k = 0; k <= 38; ++k) plot.segments.push_back({15.0 * k, y(k), 15.0 * k + 15, y(k + 1), kGreen, 3});
  double energy = 0;
  for (int k = 0; k <= 39; ++k) energy += d.FeedbackCoefs[k] * d.FeedbackCoefs[k];
  // SafeLog10 adds 0.00001, so an all-zero set gives -50 dB and sets logOfZero instead of failing.
  const double decibels = 10 * SafeLog10(energy, &plot.logOfZero);
  // "00.000": at least two digits before the point.
  std::string digits = FormatFixed(std::fabs(decibels), 3);
  // "3.500" has its point at 1, so one zero goes in front: "03.500". A value that rounds to
  // "00.000" gets no minus sign, so -0.0001 prints as "00.000".
  if (digits.find('.') < 2) digits.insert(0, 2 - digits.find('.'), '0');
  plot.energy = "10*Log Sum of COEF squared " + std::string(decibels < 0 && digits != "00.000" ? "-" : "") + digits;
  return plot;
}

FrameTexts WearingFrameTexts() {
  FrameTexts t;
  t.title = "Frequency of Wearing Times";
  t.axisTitle = "Hours Turned On";
  t.bottom = "    0        1        2        3        4        5       6       7        8        9       10     11      12      13      14      15<";
  t.sides = {" 25", " 20", " 15", " 10", "   5", "   0"};
  t.average = "Average Time Per Wearing";
  t.averageVisible = false;
  t.barCentre = &WearingBarCentre;
  return t;
}

FrameTexts VCFrameTexts() {
  FrameTexts t;
  t.title = "Volume Control Setting Histogram";
  t.axisTitle = "Volume Control Setting (dB below full on)";
  t.bottom = "      1        2        3        4        5        6        7        9        10       11       12       13       14       15       16";
  t.sides = {" 25", " 20", " 15", " 10", "   5", "   0"};
  t.average = "Average VC Setting";
  t.averageVisible = true;
  t.barCentre = &VCBarCentre;
  return t;
}

// Odd settings from 1 to 27.
std::string VCBottomLabelsDrawn() {
  return "        1        3         5        7        9        11      13       15       17      19       21       23      25       27";
}

// The feedback frame hides its axis title and average, and places its top and bottom side labels
// at 450 and 3500.
FrameTexts FeedbackFrameTexts() {
  FrameTexts t;
  t.title = "FIR Coef";
  t.axisTitle = "Hours Turned On";
  t.axisTitleVisible = false;
  t.bottom = "0           4             8           12            16            20            24            28           32           36            40";
  t.sides = {"+.7", "", "+0", " ", "-.7", ""};
  t.topSideLabelTop = 450;
  t.bottomSideLabelTop = 3500;
  t.average = "Average Time Per Wearing";
  t.averageVisible = false;
  return t;
}

}  // namespace datalog
