// The response graph, on the generic microphone and receiver, in the states where its scale has to follow the curves: faders at an
// end, gain and output displays, saved curves of other input levels, on the screens where
// those states came up. Each case checks that the screen reached the state; with
// GRAPH_CASES_DIR set it also leaves there `<case>.png` (the graph as drawn) and `<case>.txt`
// (the scale drawn, the input levels and the 65 values of each curve as plotted).
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/canvas.h"
#include "formkit/controls.h"
#include "formkit/fader.h"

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

  const char* dir = std::getenv("GRAPH_CASES_DIR");
  if (!dir || !*dir) return;
  // The curves as the graph plots them: the gain display shows each less its input level.
  screenkit::graphs::Curve current = screen_->ResponseCurves[static_cast<size_t>(side)];
  screenkit::graphs::Curve saved = screen_->SavedCurves[static_cast<size_t>(side)];
  if (!c.output) {
    for (float& v : current) v -= static_cast<float>(c.inputLevel);
    for (float& v : saved) v -= static_cast<float>(c.savedLevel);
  }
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
  // ZK2 (in simulation, and over HI-PRO with an aid of ZK2's identity), every fader at its
  // minimum: the output display at input 70, the gain display at each input level from 30 to
  // 65.
  for (bool hipro : {false, true}) {
    const std::string where = hipro ? "zk2_hipro" : "zk2";
    cases.push_back({where + "_min_output_in70", "ZK2", hipro, false,
                     [](ResponseGraphCases& t) {
                       t.faders(FaderPositions::Min);
                       t.inputLevel(70);
                     },
                     true, 70});
    for (int16_t level = 30; level <= 65; level += 5)
      cases.push_back({where + "_min_gain_in" + std::to_string(level), "ZK2", hipro, false,
                       [level](ResponseGraphCases& t) {
                         t.faders(FaderPositions::Min);
                         t.display(false);
                         t.inputLevel(level);
                       },
                       false, level});
  }
  // ZK3, the default faders: a curve saved at input 100, the response at 50.
  cases.push_back({"zk3_saved100_in50", "ZK3", false, false,
                   [](ResponseGraphCases& t) {
                     t.saveAt(100);
                     t.inputLevel(50);
                   },
                   true, 50, 100});
  // Veltra4 over HI-PRO, every fader at its maximum, the gain display.
  cases.push_back({"veltra4_hipro_max_gain", "Veltra4", true, false,
                   [](ResponseGraphCases& t) {
                     t.faders(FaderPositions::Max);
                     t.display(false);
                     t.inputLevel(50);
                   },
                   false, 50});
  // Veltra6, each view and side: a curve saved at input 80 or 100, then every fader at its
  // minimum (the input level too).
  for (bool highLow : {false, true})
    for (const char* side : {"left", "right"})
      for (int16_t saved : {80, 100})
        cases.push_back({std::string("veltra6_") + (highLow ? "highlow" : "classic") + "_" + side + "_saved" +
                             std::to_string(saved) + "_min",
                         "Veltra6", false, highLow,
                         [side, saved](ResponseGraphCases& t) {
                           t.key(side);
                           t.saveAt(saved);
                           t.faders(FaderPositions::Min);
                         },
                         true, 30, saved});
  // A curve saved at input 30 with every fader at its minimum, then the faders moved back and
  // the response shown at input 50 and 70.
  for (int16_t back : {50, 70})
    cases.push_back({"veltra6_savedmin_in" + std::to_string(back), "Veltra6", false, false,
                     [back](ResponseGraphCases& t) {
                       const auto positions = t.faderPositions();
                       t.faders(FaderPositions::Min);
                       t.saveAt(30);
                       t.restore(positions);
                       t.inputLevel(back);
                     },
                     true, back, 30});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Issue, ResponseGraphCases, ::testing::ValuesIn(graphCases()),
                         [](const ::testing::TestParamInfo<GraphCase>& info) { return info.param.name; });

}  // namespace
