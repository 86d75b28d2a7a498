// The Brisko screen's graphs on the kit's four-channel profile: the scale rules as a table of
// the kit's pure functions, then the screen's own graphs against the real driver's model.
#include "brisko_fixture.h"
#include "screenkit/graphs/colours.h"
#include "screenkit/graphs/four_channel.h"
#include "screenkit/graphs/scale.h"

#include <QDir>

using namespace briskoscreen;
using faderon::State;
namespace g = screenkit::graphs;

namespace {

TEST(BriskoGraphScale, NumbersHalvesAndTheInputOutputBottom) {
  EXPECT_EQ(g::scaleNumber(0), "  0");
  EXPECT_EQ(g::scaleNumber(70), " 70");
  EXPECT_EQ(g::scaleNumber(130), "130");
  EXPECT_EQ(g::scaleNumber(-30), "-30");
  // (v - 30) x 3.2 pixels: 2.5 goes to 2 (y 338), 3.5 to 4 (y 336).
  const g::FrGeometry fr = g::frGeometry(15);
  struct Half {
    double pixels;
    int32_t y;
  };
  for (const Half& h : {Half{2.5, 338}, Half{3.5, 336}, Half{1.5, 338}})
    EXPECT_EQ(g::valueToY(30 + h.pixels / 3.2, g::valueScale(true), fr.bottom, fr.span()), h.y) << h.pixels;
  // Input/output: 0.1 dB below the bottom still drawn, 0.3 dB below left out.
  const g::IoGeometry io = g::ioGeometry(15);
  const auto y = [&](double v) { return g::valueToY(v, g::valueScale(true), io.bottom, io.span()); };
  EXPECT_TRUE(g::ioSegmentDrawn(io, y(40), y(29.9)));
  EXPECT_FALSE(g::ioSegmentDrawn(io, y(40), y(29.7)));
}

class BriskoGraphsTest : public testsupport::BriskoFixture {
 protected:
  void SetUp() override {
    BriskoFixture::SetUp();
    startSimulation();
  }
  static screenkit::Curve model(int16_t level) {
    brisko::Brisko_Response r{};
    EXPECT_EQ(Driver().Get_FR_array(level, &r), 0);
    screenkit::Curve c{};
    std::copy(std::begin(r.element), std::end(r.element), c.begin());
    return c;
  }
  static QRgb colourOf(fk::VbColor c) { return fk::toQColor(c).rgb(); }
};

TEST_F(BriskoGraphsTest, GraphsPlotTheModelOfTheShownRecord) {
  fk::ScopedScript script;
  open();
  fk::Form scratchForm("Scratch");
  auto* scratch = new fk::Canvas(&scratchForm, "scratch");
  scratch->resize(303, 367);

  // Input/output: the model at points 10, 32, 45, 58, one run per level, tags "A" to "D".
  g::IoGraphRequest io = screen_->ioGraphRequest(true);
  g::applyFourChannelProfile(io);
  auto* ioScratch = new fk::Canvas(&scratchForm, "ioScratch");
  ioScratch->resize(g::kFourChannelIoWidth, g::kFourChannelIoHeight);
  const g::IoGraphResult ioRes = g::drawIoGraph({ioScratch}, io);
  ASSERT_TRUE(ioRes.drawn);
  const screenkit::Curve at70 = model(70);
  const int points[4] = {10, 32, 45, 58};
  for (size_t ch = 0; ch < 4; ++ch) EXPECT_FLOAT_EQ(ioRes.table[ch][8], at70[static_cast<size_t>(points[ch])]) << ch;
  EXPECT_EQ(ioRes.legends.size(), 4u);
  for (int c = 0; c < 4; ++c)
    EXPECT_EQ(screen_->Line[23 + c]->borderColor(), g::fourChannelColours()[static_cast<size_t>(c)]) << c;

  // 50/80: "80" on the main curve at x 47, "50" on the other at x 63.
  press("50_80");
  EXPECT_FALSE(screen_->InputLevelFaderon->isVisibleTo(screen_));
  EXPECT_EQ(screen_->status(2), "50/80 Curve Mode");
  g::FrGraphRequest fr = screen_->frGraphRequest(true);
  g::applyFourChannelProfile(fr);
  g::FrGraphResult res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.current && res.comparison);
  EXPECT_EQ(res.current->anchor.x(), 47);
  EXPECT_EQ(res.comparison->anchor.x(), 63);
  EXPECT_EQ(res.current->points[20].y(),
            std::clamp<int32_t>(g::valueToY(model(80)[20], g::valueScale(true), 340, 320), 20, 340));

  // Multi-curve in gain mode before any curve was saved: the empty buffer is a dotted line at
  // 0 dB gain, y 244.
  press("multicurve");
  EXPECT_TRUE(screen_->InputLevelFaderon->isVisibleTo(screen_));
  screen_->OptGraphMode[0]->setValue(true);
  fr = screen_->frGraphRequest(false);
  g::applyFourChannelProfile(fr);
  res = g::drawFrGraph(*scratch, fr);
  ASSERT_TRUE(res.comparison);
  for (int i : {0, 32, 64}) EXPECT_EQ(res.comparison->points[static_cast<size_t>(i)].y(), 244) << i;

  // Screenshots of both graphs for the default record in output mode.
  press("multicurve");
  screen_->OptGraphMode[1]->setValue(true);
  const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
  QDir().mkpath(dir);
  EXPECT_TRUE(fk::grabToPng(screen_->FR_Graph, dir + "/brisko_response.png"));
  EXPECT_TRUE(fk::grabToPng(screen_->IO_Curve_Graph, dir + "/brisko_io.png"));
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

}  // namespace
