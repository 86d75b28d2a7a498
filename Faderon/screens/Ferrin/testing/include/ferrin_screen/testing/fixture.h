// Tests of the Ferrin screen and what it opens: a fresh process state for the screen, and a
// virtual Ferrin-family aid on each side over HI-PRO, each detected by the screen's binding of
// the driver.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "aids/identity_aid.h"
#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_records/record_sets.h"
#include "ferrin_screen/ferrin_driver.h"
#include "ferrin_screen/main_zrv_gui.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "screenkit/tool_dialogs.h"
#include "vbus/vbus.h"

namespace ferrin_testing {

// No settings and no records, the given version, an empty program folder with its model
// folders, the screen registered, and messages shown in message boxes. Wrap calls in
// ASSERT_NO_FATAL_FAILURE.
inline void prepareScreen(const char* version) {
  fk::ensureApplication();
  faderon::State() = faderon::ProcessState{};
  faderon::Records() = faderon::RecordSets{};
  faderon::State().FaderonPositionX = faderon::State().FaderonPositionY = faderon::kNoPosition;
  faderon::State().VersionText = version;
  ASSERT_TRUE(ferrinscreen::Driver().loaded());
  const QString program = QString::fromLocal8Bit(std::getenv("FADERON_TEST_TMP")) + "/program";
  QDir(program).removeRecursively();
  QDir().mkpath(program + "/Mic Models");
  QDir().mkpath(program + "/Rec Models");
  setenv("FADERON_PROGRAM_DIR", program.toLocal8Bit().constData(), 1);
  ferrinscreen::RegisterFerrinScreen();
  fk::setEndHandler([] {});
  screenkit::setShowSelection([] {});
  faderon::SetMessageSink([](const std::string& t) { fk::msgBox(QString::fromStdString(t)); });
}

// Closes the screen (where one is open), the driver and the virtual bus, and undoes
// prepareScreen.
inline void closeScreen(ferrinscreen::Main_ZRV_GUI* screen) {
  if (screen && screen->isLoaded()) screen->unload();
  fk::processEvents();
  ferrinscreen::Driver().Close();
  vbus_configure("");
  faderon::device::UnbindDrivers();
  screenkit::setShowSelection(nullptr);
  fk::setEndHandler(nullptr);
  faderon::SetMessageSink(nullptr);
}

// Attaches an aid of firmware majors[side] on each side (a major of 5 or more on chip 10 is a
// Tamsel plus variant), opens HI-PRO and detects both, and leaves the left side selected.
// The aids go to `attached` where it is given. Wrap calls in ASSERT_NO_FATAL_FAILURE.
inline void attachHiproPair(const uint16_t (&majors)[2], aids::IdentityAid** attached = nullptr) {
  ASSERT_EQ(vbus_configure("boxes=hipro"), 0);
  for (int side = 0; side < 2; ++side) {
    aids::IdentityValues v;
    v.chip = 10;
    v.major = majors[side];
    v.minor = 1;
    aids::IdentityAid* aid = aids::attach_identity_aid(side, aids::IdFamily::Ferrin, v);
    ASSERT_NE(aid, nullptr);
    if (attached) attached[side] = aid;
  }
  const ferrinscreen::FerrinDriver& driver = ferrinscreen::Driver();
  ASSERT_EQ(driver.Set_interface_type(0), 0);
  ASSERT_EQ(driver.Initialize(), 0);
  for (int16_t side = 0; side < 2; ++side) {
    ASSERT_EQ(driver.Set_RL_channel(side), 0);
    ASSERT_EQ(driver.Detect(&faderon::Records().FerrinDetect[side]), 0);
  }
  ASSERT_EQ(driver.Set_RL_channel(0), 0);
}

}  // namespace ferrin_testing
