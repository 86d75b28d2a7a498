// What the Quorl-family screen tests start from: a fresh process state and records, the
// screen registered, a program folder with the ten microphone and receiver tables, the core's
// messages shown as boxes, the four drivers in simulation or over HI-PRO with a virtual aid of
// the platform on each side, and the screen closed after each test.
#pragma once

#include <gtest/gtest.h>

#include "aids/quorl_line_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon/ui/launchers.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "quorl_screen/main_quorl_gui.h"
#include "vbus/vbus.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace quorlscreen::testsupport {

using faderon::device::DriverId;

// Writes a title line and then 65 values, base + slope × i for i from 0 to 64, each ending in CRLF
// and stored as Latin-1. For receiver 3 (base 103, slope 1/16) the values run 103, 103.0625, … up
// to 103 + 64/16 = 107. Each mic table holds one flat value, -55 - n, so mic 1 is -56 throughout.
// ASSERT_TRUE only returns from this function, so the caller carries on after a failed open.
inline void writeTable(const QString& path, const QString& title, float base, float slope) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QString text = title + "\r\n";
  for (int i = 0; i < 65; ++i) text += QString::number(base + slope * static_cast<float>(i)) + "\r\n";
  f.write(text.toLatin1());
}

// Codes 7, 8 and 9 get their own virtual aid kind. Every other code, 5 included, gets the plain
// Quorl aid.
inline aids::QuorlLinePlatform aidOf(int16_t code) {
  switch (code) {
    case 7: return aids::QuorlLinePlatform::QuorlNR;
    case 8: return aids::QuorlLinePlatform::QuorlDP8;
    case 9: return aids::QuorlLinePlatform::Kelvade;
    default: return aids::QuorlLinePlatform::Quorl;
  }
}

inline const char* nameOf(int16_t code) { return platform_for(code).name; }

class QuorlFixture : public ::testing::Test {
 protected:
  // SetUp asserts that each of these four drivers is installed, initDrivers sets up each one, and
  // TearDown closes each one.
  static constexpr DriverId kDrivers[4] = {DriverId::Quorl, DriverId::QuorlNR, DriverId::QuorlDP8, DriverId::Kelvade};

  // Process state and records are replaced with fresh values first. Tests that call SetUp again
  // inside a loop therefore start each pass from the same state.
  void SetUp() override {
    fk::ensureApplication();
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::State().FaderonPositionX = faderon::kNoPosition;
    faderon::State().FaderonPositionY = faderon::kNoPosition;
    faderon::State().VersionText = "Faderon Software v1.0.0";
    faderon::device::EnsureDriversBound();
    for (DriverId d : kDrivers) ASSERT_TRUE(faderon::device::DriverInstalled(d)) << static_cast<int>(d);
    program_ = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
    // The program folder is removed and made again, so no table or saved program from an earlier
    // test is left in it.
    QDir(program_).removeRecursively();
    QDir().mkpath(program_);
    for (int n = 1; n <= 10; ++n) {
      writeTable(program_ + QStringLiteral("/mic%1.txt").arg(n), QStringLiteral("Mic %1").arg(n), -55.0f - n, 0.0f);
      writeTable(program_ + QStringLiteral("/receiver%1.txt").arg(n), QStringLiteral("Receiver %1").arg(n),
                 100.0f + n, 1.0f / 16);
    }
    // The environment variable is set only after the twenty tables exist, before the screen is
    // registered and opened.
    setenv("FADERON_PROGRAM_DIR", program_.toLocal8Bit().constData(), 1);
    RegisterQuorlScreen();
    // Counts each request to show the selection window in selectionShown_, so that window never
    // appears.
    screenkit::setShowSelection([this] { ++selectionShown_; });
    // Core messages become message boxes, which a ScopedScript records and tests read through
    // shown().
    faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
  }
  // The screen is unloaded before the drivers are closed, and pending events are processed in
  // between. The hooks set in SetUp are then cleared so no later test calls into this fixture.
  void TearDown() override {
    if (screen_ && screen_->isLoaded()) screen_->unload();
    screen_ = nullptr;
    fk::processEvents();
    for (DriverId d : kDrivers) call0(d, "Close");
    vbus_configure("");
    screenkit::setShowSelection(nullptr);
    faderon::SetMessageSink(nullptr);
  }

  // Looks up a driver entry by name with the given signature, calls it and returns its int16_t
  // result unchanged.
  static int16_t call0(DriverId d, const char* name) {
    return faderon::device::BoundEntry<int16_t()>(d, name)();
  }
  static int16_t call1(DriverId d, const char* name, int16_t v) {
    return faderon::device::BoundEntry<int16_t(int16_t)>(d, name)(v);
  }
  // Sets the interface type before Initialize on each driver and asserts 0 from both. Simulation
  // passes 2 and HI-PRO passes 0.
  void initDrivers(int16_t type) {
    for (DriverId d : kDrivers) {
      ASSERT_EQ(call1(d, "Set_interface_type", type), 0);
      ASSERT_EQ(call0(d, "Initialize"), 0);
    }
  }
  // open() chooses its launcher from code_. Both members of each platform-code pair get the same
  // code.
  void setCode(int16_t code) {
    code_ = code;
    auto& s = faderon::State();
    s.PlatformCode = {code, code};
    s.ScreenPlatformCode = {code, code};
  }

  void startSimulation(int16_t code) {
    setCode(code);
    faderon::State().SimulationMode = true;
    faderon::State().Active_Programmer = 2;
    initDrivers(2);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  // An aid of the platform on each side over HI-PRO (firmware majors per side), detected as
  // the selection window leaves them.
  void startHipro(int16_t code, int16_t leftMajor = 2, int16_t rightMajor = 2) {
    // The bus must be in HI-PRO mode before the aids attach, and the aids must exist before the
    // drivers initialise. Each side's detected major and minor go to AmpVersion[side*2] and
    // [side*2+1], so side 1 fills indices 2 and 3. The last setSide(0) leaves the left side
    // active.
    setCode(code);
    ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
    const int16_t majors[2] = {leftMajor, rightMajor};
    for (int side = 0; side < 2; ++side) {
      aid_[side] = aids::attach_quorl_line(side, aidOf(code));
      ASSERT_TRUE(aid_[side]);
      aid_[side]->identity().major = static_cast<uint16_t>(majors[side]);
    }
    initDrivers(0);
    const QuorlFamilyPlatform& p = platform_for(code);
    for (int16_t side = 0; side < 2; ++side) {
      ASSERT_EQ(p.setSide(side), 0);
      int16_t major = 0, minor = 0;
      ASSERT_EQ(p.detect(side, major, minor), 0);
      faderon::State().AmpVersion[side * 2] = major;
      faderon::State().AmpVersion[side * 2 + 1] = minor;
    }
    ASSERT_EQ(p.setSide(0), 0);
    faderon::State().LeftPresent = faderon::State().RightPresent = true;
  }
  void open() {
    switch (code_) {
      case 7: faderon::Launch_QuorlNR_GUI(); break;
      case 8: faderon::Launch_QuorlDP8_GUI(); break;
      case 9: faderon::Launch_Kelvade_GUI(); break;
      default: faderon::Launch_Quorl_GUI(); break;
    }
    // A QPointer becomes null if the window is deleted, so TearDown only unloads a screen that
    // still exists.
    screen_ = QuorlScreen();
    ASSERT_TRUE(screen_->isLoaded());
  }
  // The boxes a test looks at: while the drivers' response model is not built it answers 1000
  // to every model step, and those boxes are left out.
  static QStringList shown(const fk::ScriptedResponder& script) {
    QStringList out;
    for (const QString& m : script.messages())
      if (!m.startsWith(QStringLiteral("Model Calculation Error Number 1000 "))) out << m;
    return out;
  }
  void press(const QString& key) { ASSERT_TRUE(fk::clickAsUser(screen_->Toolbar1, key)) << key.toStdString(); }
  // Counts only log entries exactly equal to "read 0"; any other entry is not counted.
  static int reads(const aids::QuorlLineAid* aid) {
    return static_cast<int>(std::count(aid->log().begin(), aid->log().end(), std::string("read 0")));
  }

  // 5 is the Quorl code, which open() also uses for any code it does not list.
  int16_t code_ = 5;
  QString program_;
  QPointer<Main_Quorl_GUI> screen_;
  // Filled per side by startHipro, or set by a test directly. Both stay null in plain simulation.
  aids::QuorlLineAid* aid_[2] = {nullptr, nullptr};
  int selectionShown_ = 0;
};

}  // namespace quorlscreen::testsupport
