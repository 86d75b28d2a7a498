// What the Quorl-family dialog tests add to the screen's fixture: the configuration dialog
// driven through the screen's key, the live record and the driver's copy of it as field views.
#pragma once

#include "../../tests/quorl_fixture.h"
#include "formkit/toolbar.h"
#include "quorl_dialogs/frm_quorl_config.h"

#include <array>
#include <functional>

namespace quorlscreen::testsupport {

// A configuration record held by value, read through the platform's field layout.
struct HeldConfig {
  std::array<char, 128> bytes{};
  ConfigRecord view;
  int16_t operator[](Field f) const { return view.value(f, -999); }
};

class QuorlDialogFixture : public QuorlFixture {
 public:
  ConfigRecord live() const { return live_config(platform_for(code_), 0); }
  int16_t& field(Field f) { return *live().field(f); }
  HeldConfig held() const {
    HeldConfig h;
    const ConfigRecord r = live();
    std::memcpy(h.bytes.data(), r.record, r.size);
    h.view = r;
    h.view.record = h.bytes.data();
    return h;
  }
  // What the driver holds for the left side.
  HeldConfig driverConfig() const {
    HeldConfig h = held();
    EXPECT_EQ(platform_for(code_).setSide(0), 0);
    EXPECT_EQ(live().get(h.bytes.data()), 0);
    return h;
  }
  // The configuration key opens the dialog modal over the screen; `work` drives it.
  void configure(const std::function<void(frmQuorlConfig&)>& work) {
    bool driven = false;
    fk::driveNextModal([&](fk::Form& form) {
      driven = true;
      work(dynamic_cast<frmQuorlConfig&>(form));
    });
    press("config_id");
    ASSERT_TRUE(driven);
    EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
  }
  QStringList visiblePrograms() const {
    QStringList out;
    for (int16_t p = 0; p < 5; ++p)
      if (screen_->programButton(p)->isVisibleTo(screen_)) out << screen_->programButton(p)->key();
    return out;
  }
  static QString screenshotDir() {
    const QString dir = QString::fromLocal8Bit(std::getenv("FADERON_BIN_DIR")) + "/../screenshots";
    QDir().mkpath(dir);
    return dir;
  }
};

}  // namespace quorlscreen::testsupport
