// Every fitting screen keeps each control reachable and each text readable: in simulation and
// with both aids read over HI-PRO (their longer texts), on both sides, in each curve mode and
// in each view and graph display the screen has, with its faders at their ends and at random.
#include <gtest/gtest.h>

#include "screen_options.h"

#include <QImage>

#include <map>
#include <vector>

namespace {

using screenkit::testing::LayoutState;

// The graph's display modes: "Gain"/"Output" per side (OptGraphGain/OptGraphOutput), or one
// pair for both sides (OptGraphMode).
std::vector<LayoutState> graphDisplays(screenkit::FittingScreen& screen) {
  auto choose = [&screen](const char* perSide, int shared) {
    return [&screen, perSide, shared] {
      fk::OptionButton* b = fk::find<fk::OptionButton>(&screen, perSide, faderon::State().ActiveEar);
      if (!b) b = fk::find<fk::OptionButton>(&screen, QStringLiteral("OptGraphMode"), shared);
      ASSERT_NE(b, nullptr) << perSide;
      b->setValue(true);
    };
  };
  return {{"gain", choose("OptGraphGain", 0)}, {"output", choose("OptGraphOutput", 1)}};
}

// Every fader a user can work at its maximum, at its minimum and at seeded random positions,
// each in both graph displays.
std::vector<LayoutState> faderStates(screenkit::FittingScreen& screen) {
  using screenkit::testing::FaderPositions;
  const std::vector<LayoutState> shown = graphDisplays(screen);  // gain, output
  auto set = [&screen](FaderPositions where) {
    return [&screen, where] { screenkit::testing::setScreenFaders(screen, where); };
  };
  return {{"output", shown[1].reach},        {"max output", set(FaderPositions::Max)},
          {"max gain", shown[0].reach},      {"min gain", set(FaderPositions::Min)},
          {"min output", shown[1].reach},    {"random output", set(FaderPositions::Random)},
          {"random gain", shown[0].reach}};
}

// Veltra6: the compression tabs, and in the High/Low view what its value labels show.
std::vector<LayoutState> veltra6Displays(veltra6screen::Main_Veltra6_GUI& screen, bool highLow) {
  std::vector<LayoutState> out = graphDisplays(screen);
  // The longest texts: "Moderate (10dB)", "-18dB" under every MPO fader, the highest ratio,
  // threshold and expansion values.
  out.push_back({"long texts", [&screen] {
                   const int s = faderon::State().ActiveEar;
                   screen.hsldNoiseRed->setValue(2);
                   for (int c = 0; c < 6; ++c) {
                     screen.SldrMPO[2 * c + s]->setValue(10);
                     screen.hsldTK[2 * c + s]->setValue(15);
                     screen.hsldExpTK[2 * c + s]->setValue(15);
                     if (screen.vsldCR[2 * c + s]->isVisible()) screen.vsldCR[2 * c + s]->setValue(15);
                   }
                 }});
  out.push_back({"times", [&screen] { screen.tsComp->setSelectedTab(2); }});
  out.push_back({"ratios", [&screen] { screen.tsComp->setSelectedTab(1); }});
  if (highLow) {
    for (int type = 0; type < 3; ++type)
      out.push_back({QStringLiteral("values%1").arg(type), [&screen, type] {
                       screen.cmboHighLowValuesDisplayType->setListIndex(type);
                     }});
    // Ratios that are not whole, as the driver's High/Low record gives them back.
    out.push_back({"fractional ratios", [&screen] {
                     auto& h = faderon::Records().Veltra6HighLowParams[faderon::State().ActiveEar];
                     float* ratios[6] = {h.C1_Ratio, h.C2_Ratio, h.C3_Ratio, h.C4_Ratio, h.C5_Ratio, h.C6_Ratio};
                     const float shown[6] = {1.77f, 5.67f, 2.33f, 10.5f, 1.25f, 3.14f};
                     for (int n = 0; n < 6; ++n) ratios[n][faderon::State().CurrentProgram] = shown[n];
                     screen.show_highlow_ranges();
                   }});
    out.push_back({"linear", [&screen] { screen.ckbxLowGain50orLinear->setValue(1); }});
    out.push_back({"50dB", [&screen] { screen.ckbxLowGain50orLinear->setValue(0); }});
  }
  return out;
}

// States of one screen that its own texts or pictures change, reached on the side shown.
std::vector<LayoutState> ownStates(screenkit::FittingScreen& screen, int16_t code) {
  using faderon::Records;
  using faderon::State;
  switch (code) {
    case 4:  // Brisko at MPO level 1, the aid's default ("MAX Undistorted"), beside the volume control
      return {{"mpo1", [&screen] {
                 Records().BriskoConfig[State().ActiveEar].VC_MAP = 1;
                 Records().BriskoParams[State().ActiveEar].MPO_level[State().CurrentProgram] = 1;
                 screen.display_values();
               }}};
    case 13:  // Veltra4 with both of its trimmers mapped
      return {{"trimmers", [&screen] {
                 auto& c = Records().Veltra4Config[State().ActiveEar];
                 c.MAP_HC = 1;
                 c.MAP_LC = 2;
                 c.MAP_MPO = 0;
                 c.MAP_TK = 0;
                 screen.display_values();
               }}};
    case 1:  // ZK1 in the special mode with a volume control and the resonance boost shown
      return {{"special", [&screen] {
                 State().SpecialMode = true;
                 const int side = State().ActiveEar;
                 Records().ZK1Config[side].VC_MAP = 1;
                 Records().ZK1Config[side].VC_pos_4 = 10;
                 Records().ZK1Params[side].HC_ratio[0] = 4;
                 Records().ZK1Params[side].LC_ratio[0] = 2;
                 screen.display_values();
                 dynamic_cast<zk1screen::Main_ZK1_GUI&>(screen).show_resonance_boost();
               }}};
    default:
      return {};
  }
}

class ScreenLayout : public everyscreen::EveryScreenFixture {};

TEST_P(ScreenLayout, HoldsInEveryStateInSimulationAndOverHipro) {
  const bool hasViews = option().code == 12;  // Veltra6: classic and High/Low parameters
  for (const bool highLow : hasViews ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
    for (const bool hipro : {false, true}) {
      fk::ScopedScript script;
      open(hipro, [highLow] { faderon::State().useHighLowParadigm = highLow; });
      if (HasFatalFailure()) return;
      QString stem = QStringLiteral("layout_%1_%2").arg(QString::fromLatin1(option().name).toLower(),
                                                         hipro ? "hipro" : "sim");
      if (hasViews) stem += highLow ? "_highlow" : "_classic";
      auto* veltra6 = dynamic_cast<veltra6screen::Main_Veltra6_GUI*>(screen_);
      std::vector<LayoutState> displays = veltra6 ? veltra6Displays(*veltra6, highLow) : graphDisplays(*screen_);
      for (LayoutState& own : ownStates(*screen_, option().code)) displays.push_back(std::move(own));
      for (LayoutState& faders : faderStates(*screen_)) displays.push_back(std::move(faders));
      EXPECT_EQ(screenkit::testing::layoutFaultsOverStates(*screen_, stem, displays).join("\n").toStdString(), "")
          << stem.toStdString();
    }
  }
}

// The preamplifier faders of a screen and the marks they have.
std::vector<const char*> preampFaders(int16_t code) {
  switch (code) {
    case 1: return {};                         // ZK1: a fader with no scale
    case 2: case 3: case 4: return {"SldrPAG"};  // ZK2, ZK3, Brisko: "18" to "27 dB"
    default: return {"SldrPAG1", "SldrPAG2"};  // "0" to "30 dB"
  }
}

// The columns of a caption's number as drawn, in the coordinates of `in`: its first and last
// ink left of the blank that parts it from a unit.
std::pair<int, int> numberInk(fk::Label* caption, QWidget* in) {
  const QImage image = caption->grab().toImage();
  const QString number = caption->text().section(QLatin1Char(' '), 0, 0);
  const int end = std::min<int>(image.width(), caption->contentsRect().left() +
                                                   caption->fontMetrics().horizontalAdvance(number + QLatin1Char(' ')));
  int first = -1, last = -1;
  for (int x = 0; x < end; ++x) {
    bool ink = false;
    for (int y = 0; y < image.height() && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
    if (!ink) continue;
    if (first < 0) first = x;
    last = x;
  }
  const int at = caption->mapTo(caption->window(), QPoint(0, 0)).x() - in->mapTo(in->window(), QPoint(0, 0)).x();
  return {first + at, last + at};
}

// Each mark of each preamplifier fader has one caption tied to it, whose number stands centred
// on the mark within a pixel ("27" and "30 dB" each by their own mark, not squeezed together).
TEST_P(ScreenLayout, PreampScaleNumbersStandOnTheirMarks) {
  open(false);
  if (HasFatalFailure()) return;
  for (const char* name : preampFaders(option().code)) {
    auto* fader = fk::find<fk::Fader>(screen_, QString::fromLatin1(name));
    ASSERT_NE(fader, nullptr) << name;
    std::map<int, fk::Label*> captions;
    for (fk::Label* l : screen_->findChildren<fk::Label*>()) {
      const fk::Mark m = fk::markOf(l);
      if (m.fader != fader) continue;
      EXPECT_EQ(captions.count(m.value), 0u) << name << " " << m.value;
      captions[m.value] = l;
    }
    EXPECT_EQ(static_cast<int>(captions.size()), fader->max() - fader->min() + 1) << name;
    for (const auto& [value, caption] : captions) {
      const auto [first, last] = numberInk(caption, screen_);
      const double middle = (first + last + 1) / 2.0;
      const double mark = fk::markPoint(fader, value, screen_).x() + 0.5;
      EXPECT_LE(std::abs(middle - mark), 1.0) << name << " \"" << caption->text().toStdString() << "\": ink "
                                              << first << "-" << last << ", mark " << mark;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
