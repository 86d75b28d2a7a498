// The response graph on the real screens, on the generic microphone and receiver, in states
// where its scale has to move: faders at an end, gain and output displays, saved curves of other
// input levels. Each case checks the scale drawn, that the responses are whole on it, how much
// of the saved curve it holds and the arrows that mark a saved curve off the plot. With
// GRAPH_CASES_DIR set each case also leaves there `<case>.png` (the graph as drawn) and
// `<case>.txt` (the scale, the input levels and the 65 values of each curve as plotted).
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/scale.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using screenkit::testing::FaderPositions;

class ResponseGraphCases;

struct GraphCase {
  std::string name;
  const char* option;  // the screen option (kScreenOptions)
  bool hipro = false;  // over HI-PRO with virtual aids, else in simulation
  bool highLow = false;  // Veltra6: the High/Low parameter view
  std::function<void(ResponseGraphCases&)> steps;
  // What the steps leave: the display, the input level, the curve mode and the saved level.
  bool output = true;
  int16_t inputLevel = 50;
  int16_t savedLevel = 0;  // 0: single-curve mode
  // What the graph shows: the top of its scale, the saved curve's points on the plot, and
  // whether it is marked as leaving the plot above or below.
  int top = 130;
  int savedInside = 0;
  bool savedAbove = false;
  bool savedBelow = false;
};

void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

const everyscreen::ScreenOption& optionNamed(const char* name) {
  for (const auto& o : everyscreen::kScreenOptions)
    if (std::strcmp(o.name, name) == 0) return o;
  ADD_FAILURE() << "no screen option " << name;
  return everyscreen::kScreenOptions[0];
}

class ResponseGraphCases : public everyscreen::EveryScreenBase<GraphCase> {
 public:
  const GraphCase& graphCase() const { return GetParam(); }
  int16_t code() const override { return optionNamed(graphCase().option).code; }

  // The program folder a build lays: the generic microphone and receiver models in their
  // folders, and the ten fixed tables of each kind copies of them.
  void SetUp() override {
    EveryScreenBase::SetUp();
    const QString models = QString::fromLocal8Bit(std::getenv("FADERON_SOURCE_DIR")) + "/Faderon/app/program-folder/";
    makeProgramFolder({"Mic Models", "Rec Models"});
    for (const auto& [model, prefix] : {std::pair{"Mic Models/Generic microphone.txt", "mic"},
                                        std::pair{"Rec Models/Generic receiver.txt", "receiver"}}) {
      ASSERT_TRUE(QFile::copy(models + model, program_ + "/" + model)) << model;
      for (int n = 1; n <= 10; ++n)
        ASSERT_TRUE(QFile::copy(models + model, program_ + QStringLiteral("/%1%2.txt").arg(prefix).arg(n)));
    }
  }

  // The screen option opened on the left side as the selection window opens it.
  void open() {
    const everyscreen::ScreenOption& option = optionNamed(graphCase().option);
    vbus_configure("");
    if (graphCase().hipro) {
      ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    }
    everyscreen::startPlatform(option.code, graphCase().hipro ? 0 : 2, option.quorlMajor);
    if (HasFatalFailure()) return;
    option.variant();
    faderon::State().useHighLowParadigm = graphCase().highLow;
    everyscreen::launch(option.code);
    screen_ = screenkit::testing::registeredScreen(option.code);
    ASSERT_NE(screen_, nullptr);
    if (graphCase().hipro) {
      ASSERT_TRUE(faderon::State().LeftRead) << screen_->status(1).toStdString();
    }
  }

  void key(const char* k) { press(QString::fromLatin1(k)); }

  // The response graph shown (Veltra6 has one per side).
  fk::Canvas* graph() const {
    for (auto* c : screen_->findChildren<fk::Canvas*>())
      if (c->objectName() == QLatin1String("FR_Graph") && c->isVisibleTo(screen_)) return c;
    return nullptr;
  }

  // The input-level fader shown moved to `level` as the user moves it.
  void inputLevel(int16_t level) {
    fk::Fader* fader = nullptr;
    for (auto* f : screen_->findChildren<fk::Fader*>())
      if (f->objectName().startsWith(QLatin1String("InputLevel")) && f->isVisibleTo(screen_)) fader = f;
    ASSERT_NE(fader, nullptr);
    const int v = screenkit::graphs::faderOfInputLevel(level);
    if (fader->value() == v) fader->setValue(v == fader->min() ? v + 1 : v - 1);
    fader->setValue(v);
    ASSERT_EQ(screen_->InputLevel, level);
  }

  // The display option shown ("Output" or "Gain") selected as the user selects it.
  void display(bool output) {
    const QString caption = output ? QStringLiteral("Output") : QStringLiteral("Gain");
    for (auto* o : screen_->findChildren<fk::OptionButton*>())
      if (o->objectName().startsWith(QLatin1String("OptGraph")) && o->caption() == caption &&
          o->isVisibleTo(screen_)) {
        o->setValue(true);
        return;
      }
    FAIL() << "no display option " << caption.toStdString();
  }

  // Every fader the user can work at one end, input level included.
  void faders(FaderPositions where) { screenkit::testing::setScreenFaders(*screen_, where); }

  // The positions of every fader the user can work, and those positions set again (as the
  // user moves each back), with one refresh at the end.
  std::vector<std::pair<fk::Fader*, int>> faderPositions() const {
    std::vector<std::pair<fk::Fader*, int>> out;
    for (fk::Fader* f : screen_->findChildren<fk::Fader*>())
      if (f->isVisibleTo(screen_) && f->isEnabled()) out.emplace_back(f, f->value());
    return out;
  }
  void restore(const std::vector<std::pair<fk::Fader*, int>>& positions) {
    screen_->ScreenReady = false;
    for (const auto& [f, v] : positions) f->setValue(v);
    screen_->ScreenReady = true;
    screen_->refreshWithoutNotice();
  }

  // Multi-curve mode with the response at `level` saved.
  void saveAt(int16_t level) {
    if (!screen_->MultiCurveMode) key("multicurve");
    inputLevel(level);
    key("savecurve");
  }
};

// The scale numbers the graph printed, top and bottom (left of the plot).
std::optional<screenkit::graphs::ValueScale> printedScale(const fk::Canvas& c) {
  std::vector<int> numbers;
  for (const auto& t : c.printedTexts()) {
    bool ok = false;
    const int v = t.text.trimmed().toInt(&ok);
    if (ok && t.box.left() < 32) numbers.push_back(v);
  }
  if (numbers.size() < 11) return std::nullopt;
  numbers.erase(numbers.begin(), numbers.end() - 11);
  return screenkit::graphs::ValueScale{numbers.front(), numbers.back()};
}

bool printed(const fk::Canvas& c, const QString& text) {
  for (const auto& t : c.printedTexts())
    if (t.text == text) return true;
  return false;
}

int inside(const screenkit::graphs::Curve& v, const screenkit::graphs::ValueScale& s) {
  int n = 0;
  for (float x : v) n += x > static_cast<float>(s.bottom) && x <= static_cast<float>(s.top);
  return n;
}

std::string values(const screenkit::graphs::Curve& v) {
  std::string out;
  char buf[32];
  for (float x : v) {
    std::snprintf(buf, sizeof buf, "%s%.9g", out.empty() ? "" : " ", static_cast<double>(x));
    out += buf;
  }
  return out;
}

std::string range(const screenkit::graphs::Curve& v) {
  float lo = v[0], hi = v[0];
  for (float x : v) lo = std::min(lo, x), hi = std::max(hi, x);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g..%.9g", static_cast<double>(lo), static_cast<double>(hi));
  return buf;
}

TEST_P(ResponseGraphCases, ReachTheirStateAndDrawTheirGraph) {
  const GraphCase& c = GetParam();
  fk::ScopedScript script;
  open();
  if (HasFatalFailure()) return;
  c.steps(*this);
  if (HasFatalFailure()) return;

  const int side = faderon::State().ActiveEar == 1 ? 1 : 0;
  fk::Canvas* picture = graph();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(screen_->InputLevel, c.inputLevel);
  EXPECT_EQ(screen_->MultiCurveMode, c.savedLevel != 0);
  EXPECT_EQ(screen_->SavedInputLevel[static_cast<size_t>(side)], c.savedLevel);
  EXPECT_TRUE(printed(*picture, c.output ? QStringLiteral("Output (dB SPL)") : QStringLiteral("Gain (dB)")));
  const auto scale = printedScale(*picture);
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->top - scale->bottom, 100);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();

  // The curves as the graph plots them: the gain display shows each less its input level.
  screenkit::graphs::Curve current = screen_->ResponseCurves[static_cast<size_t>(side)];
  screenkit::graphs::Curve saved = screen_->SavedCurves[static_cast<size_t>(side)];
  if (!c.output) {
    for (float& v : current) v -= static_cast<float>(c.inputLevel);
    for (float& v : saved) v -= static_cast<float>(c.savedLevel);
  }
  EXPECT_EQ(scale->top, c.top);
  EXPECT_EQ(inside(current, *scale), screenkit::graphs::kCurvePoints) << "the response is cut";
  // The arrows in the right margin beside the top and bottom lines, in the saved curve's colour.
  const screenkit::graphs::FrGeometry g = screenkit::graphs::frGeometry(faderon::State().ScreenTwipsPerPixelX);
  const QRgb arrow = fk::toQColor(screenkit::graphs::savedCurveColour(side)).rgb();
  EXPECT_EQ(picture->pixel(g.right + 7, g.top + 2) == arrow, c.savedAbove);
  EXPECT_EQ(picture->pixel(g.right + 7, g.bottom - 2) == arrow, c.savedBelow);
  if (c.savedLevel != 0) {
    EXPECT_EQ(inside(saved, *scale), c.savedInside);
  }

  const char* dir = std::getenv("GRAPH_CASES_DIR");
  if (!dir || !*dir) return;
  const QString stem = QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(c.name);
  ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(dir)));
  ASSERT_TRUE(picture->image().save(stem + ".png"));
  std::string text = "case " + c.name + "\nscreen " + c.option + (c.hipro ? " over HI-PRO" : " in simulation") +
                     (c.highLow ? ", High/Low view" : "") + ", " + (side == 1 ? "right" : "left") + " side\n";
  text += std::string("display ") + (c.output ? "output (dB SPL)" : "gain (dB)") + "\n";
  text += "scale top " + std::to_string(scale->top) + " bottom " + std::to_string(scale->bottom) + "\n";
  text += "input level " + std::to_string(c.inputLevel) + "\n";
  text += "current range " + range(current) + ", inside " + std::to_string(inside(current, *scale)) + " of 65\n";
  text += "current " + values(current) + "\n";
  if (c.savedLevel != 0) {
    text += "saved input level " + std::to_string(c.savedLevel) + "\n";
    text += "saved range " + range(saved) + ", inside " + std::to_string(inside(saved, *scale)) + " of 65\n";
    text += "saved " + values(saved) + "\n";
  }
  QFile f(stem + ".txt");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray::fromStdString(text));
}

std::vector<GraphCase> graphCases() {
  std::vector<GraphCase> cases;
  // ZK2 over HI-PRO, every fader at its minimum, the output display at input 70: the response
  // reaches above 130.
  cases.push_back({"zk2_hipro_min_output_in70", "ZK2", true, false,
                   [](ResponseGraphCases& t) {
                     t.faders(FaderPositions::Min);
                     t.inputLevel(70);
                   },
                   true, 70, 0, 140});
  // ZK3, the default faders: a curve saved at input 100, the response at 50; one step up holds
  // both.
  cases.push_back({"zk3_saved100_in50", "ZK3", false, false,
                   [](ResponseGraphCases& t) {
                     t.saveAt(100);
                     t.inputLevel(50);
                   },
                   true, 50, 100, 140, 65});
  // Veltra4 over HI-PRO, every fader at its maximum, the gain display.
  cases.push_back({"veltra4_hipro_max_gain", "Veltra4", true, false,
                   [](ResponseGraphCases& t) {
                     t.faders(FaderPositions::Max);
                     t.display(false);
                     t.inputLevel(50);
                   },
                   false, 50, 0, 20});
  // Veltra6, a curve saved at input 80 or 100, then every fader at its minimum (the input level
  // too). In the Classic view the response falls so low that no scale holds it whole with the
  // saved curve: it stays whole, and the saved curve is marked above the plot.
  for (const char* side : {"left", "right"})
    for (int16_t saved : {80, 100})
      cases.push_back({std::string("veltra6_classic_") + side + "_saved" + std::to_string(saved) + "_min", "Veltra6",
                       false, false,
                       [side, saved](ResponseGraphCases& t) {
                         t.key(side);
                         t.saveAt(saved);
                         t.faders(FaderPositions::Min);
                       },
                       true, 30, saved, 100, 0, true});
  // In the High/Low view the response stays higher: one step down holds both.
  cases.push_back({"veltra6_highlow_left_saved100_min", "Veltra6", false, true,
                   [](ResponseGraphCases& t) {
                     t.key("left");
                     t.saveAt(100);
                     t.faders(FaderPositions::Min);
                   },
                   true, 30, 100, 120, 65});
  // A curve saved at input 30 with every fader at its minimum, then the faders moved back and
  // the response shown at input 50 (a place holds both) and 70 (the response whole, the most of
  // the saved curve, marked below).
  for (int16_t back : {50, 70})
    cases.push_back({"veltra6_savedmin_in" + std::to_string(back), "Veltra6", false, false,
                     [back](ResponseGraphCases& t) {
                       const auto positions = t.faderPositions();
                       t.faders(FaderPositions::Min);
                       t.saveAt(30);
                       t.restore(positions);
                       t.inputLevel(back);
                     },
                     true, back, 30, back == 50 ? 100 : 110, back == 50 ? 65 : 57, false, back == 70});
  // The scale depends on the curves shown alone. QuorlDP8 in simulation, on either side: every
  // fader walked to its minimum and its maximum (the scale moves) and back as opened shows the
  // display's own again; a curve saved at input 50 with the faders as opened shows on it too.
  for (const char* side : {"left", "right"}) {
    cases.push_back({std::string("quorldp8_") + side + "_walk_back", "QuorlDP8", false, false,
                     [side](ResponseGraphCases& t) {
                       t.key(side);
                       const auto positions = t.faderPositions();
                       t.faders(FaderPositions::Min);
                       t.faders(FaderPositions::Max);
                       t.restore(positions);
                     },
                     true, 50, 0, 130});
    cases.push_back({std::string("quorldp8_") + side + "_saved50", "QuorlDP8", false, false,
                     [side](ResponseGraphCases& t) {
                       t.key(side);
                       t.inputLevel(30);
                       t.saveAt(50);
                     },
                     true, 50, 50, 130, 65});
  }
  // Veltra4 in simulation, the right side shown: the read draws an intermediate response first,
  // which leaves no trace; the same response shows on the same scale as on the left.
  cases.push_back({"veltra4_right", "Veltra4", false, false, [](ResponseGraphCases& t) { t.key("right"); }, true,
                   50, 0, 130});
  // Over HI-PRO, the same aid on both sides: each side read shows the same scale (Veltra4:
  // the response reaches below 30, the nearest place that holds it is 120..20).
  for (const auto& [option, name, top] : {std::tuple{"Veltra4", "veltra4", 120}, std::tuple{"Brisko", "brisko", 130}})
    for (const char* side : {"left", "right"})
      cases.push_back({std::string(name) + "_hipro_" + side, option, true, false,
                       [side](ResponseGraphCases& t) { t.key(side); }, true, 50, 0, top});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Screens, ResponseGraphCases, ::testing::ValuesIn(graphCases()),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return info.param.name; });

}  // namespace
