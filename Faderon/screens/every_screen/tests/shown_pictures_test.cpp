// Every fitting screen shows its graphs current for the side shown: a graph drawn only while
// its side is shown is drawn again when the side is selected.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/canvas.h"
#include "formkit/fader.h"

#include <QImage>

#include <algorithm>
#include <map>

namespace {

class ShownPictures : public everyscreen::EveryScreenFixture {
 protected:
  // Every graph the window shows (the response and input/output graphs), by name and index.
  std::map<QString, QImage> shownPictures() const {
    std::map<QString, QImage> out;
    for (QWidget* w : screen_->findChildren<QWidget*>())
      if (auto* c = dynamic_cast<fk::Canvas*>(w); c && c->isVisibleTo(screen_) && c->objectName().endsWith("Graph"))
        out[c->objectName() + c->property("fk_index").toString()] = c->image();
    return out;
  }

  // An equaliser fader of the side shown moved to an end.
  void moveEqualiser() {
    std::vector<fk::Fader*> faders;
    for (QWidget* w : screen_->findChildren<QWidget*>())
      if (auto* f = dynamic_cast<fk::Fader*>(w); f && f->isVisibleTo(screen_) && f->objectName().contains("EQ"))
        faders.push_back(f);
    ASSERT_FALSE(faders.empty());
    fk::Fader* f = *std::min_element(faders.begin(), faders.end(), [](fk::Fader* a, fk::Fader* b) {
      return a->objectName() + a->property("fk_index").toString() < b->objectName() + b->property("fk_index").toString();
    });
    f->setValue(f->value() == f->max() ? f->min() : f->max());
  }

  // What shows is drawn, and equals what drawing the side afresh shows.
  void expectCurrent(const char* when) {
    const std::map<QString, QImage> shown = shownPictures();
    ASSERT_FALSE(shown.empty()) << when;
    screen_->display_values();
    const std::map<QString, QImage> fresh = shownPictures();
    for (const auto& [name, image] : shown) {
      EXPECT_FALSE(blank(image)) << when << ": " << name.toStdString() << " was never drawn";
      ASSERT_TRUE(fresh.count(name)) << when << ": " << name.toStdString();
      EXPECT_TRUE(image == fresh.at(name)) << when << ": " << name.toStdString() << " is not current";
    }
  }

  static bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != image.pixel(0, 0)) return false;
    return true;
  }
};

TEST_P(ShownPictures, AreCurrentAfterEachStepAndSideSelection) {
  fk::ScopedScript script;
  open(false);
  if (HasFatalFailure()) return;
  expectCurrent("opened");
  moveEqualiser();
  expectCurrent("left step");
  press("right");
  expectCurrent("right selected");
  moveEqualiser();
  expectCurrent("right step");
  press("left");
  expectCurrent("left selected again");
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ShownPictures, ::testing::ValuesIn(everyscreen::kScreenOptions),
                         everyscreen::optionName);

}  // namespace
