// Tubecast end to end offscreen: the real Veltra8 driver over the HI-PRO stand-in with a
// Veltra8 virtual aid; the drivers that are not built answer 4.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "aids/veltra8_aid.h"
#define VELTRA8_TYPES_ONLY
#include "Veltra8.h"
#include "faderon/report.h"
#include "faderon/ui/message_boxes.h"
#include "faderon_device/binding.h"
#include "formkit/dialogs.h"
#include "formkit/testing.h"
#include "tubecast/frm_tubecast.h"
#include "tubecast/general.h"
#include "tubecast/platforms.h"
#include "vbus/vbus.h"

namespace tubecast {
namespace {

namespace fs = std::filesystem;
using faderon::device::DriverId;
using faderon::device::Entry;

class TubecastEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    fk::ensureApplication();
    faderon::RouteMessagesToMessageBoxes();
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    BindTubecastDrivers(std::getenv("FADERON_BIN_DIR"));
    // Drivers not built in this tree start and close as if no aid of theirs were there.
    for (const DriverRow& d : Drivers()) {
      if (faderon::device::DriverInstalled(d.id)) continue;
      faderon::device::EntryTable t;
      t.Set(d.setInterfaceType, reinterpret_cast<void*>(+[](int16_t) -> int16_t { return 0; }));
      for (const char* name : {d.initialize, d.close})
        t.Set(name, reinterpret_cast<void*>(+[]() -> int16_t { return 0; }));
      faderon::device::SubstituteDriver(d.id, std::move(t));
    }
    folder = fs::path(std::getenv("FADERON_TEST_TMP")) / "program";
    fs::create_directories(folder);
    std::ofstream mic(folder / "mic1.txt", std::ios::binary);
    mic << "\"Omni\"\r\n";
    for (int i = 0; i < 65; ++i) mic << "0\r\n";
  }
  void TearDown() override {
    if (form && form->isLoaded()) form->unload();
    form.reset();
    faderon::SetMessageSink(nullptr);
    faderon::SetOkMessageSink(nullptr);
    faderon::device::UnbindDrivers();
    vbus_configure("");
  }
  void Start() {
    form = std::make_unique<frm_Tubecast>(folder.string());
    form->load();
    form->show();
    fk::processEvents();
    script->clear();
  }
  // What the aid holds in its working memory, as the driver reads it back.
  veltra8::Veltra8_Params AidParams() {
    EXPECT_EQ(Entry<int16_t(int16_t)>(DriverId::Veltra8, "Read")(-1), 0);
    veltra8::Veltra8_Params p{};
    Entry<int16_t(int16_t, veltra8::Veltra8_Params*)>(DriverId::Veltra8, "Get_params")(1, &p);
    return p;
  }

  fk::ScopedScript script;
  fs::path folder;
  std::unique_ptr<frm_Tubecast> form;
};

TEST_F(TubecastEndToEnd, Veltra8OverHipro) {
  ASSERT_NE(aids::attach_veltra8(0), nullptr);
  Start();
  form->Cmd_step[0]->click();
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(0, 255, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Programmer and Left Hybrid Connected");
  EXPECT_EQ(form->cmbHybridSelect->text(), "Veltra 8");
  EXPECT_TRUE(form->cmbHybridSelect->isVisible());
  const veltra8::Veltra8_Params p = AidParams();
  EXPECT_EQ(p.matrix_gain[0], 30);
  EXPECT_EQ(p.BEQ12_gain[0], 17);
  EXPECT_EQ(p.C8_TK[0], 2);
  // The flat-receiver model is drawn.
  EXPECT_GT(std::count(form->lastGraph.modelled.drawn.begin(), form->lastGraph.modelled.drawn.end(), true), 0);
  EXPECT_NE(form->globals().flatModelResponse, Curve{});
}

TEST_F(TubecastEndToEnd, NoAid) {
  Start();
  form->Cmd_step[0]->click();
  const QStringList shown = script->messages();
  ASSERT_GE(shown.size(), 2);
  EXPECT_EQ(shown[shown.size() - 2], "No Circuit Detected");
  EXPECT_TRUE(shown.back().startsWith("Connection to Hybrid fails. Error #"));
  const int code = shown.back().section('#', 1).section(':', 0, 0).toInt();
  EXPECT_NE(code, 0);
  EXPECT_EQ(shown.back(), QStringLiteral("Connection to Hybrid fails. Error #%1: ").arg(code) +
                              QString::fromStdString(General::DriverErrorText(code)));
  EXPECT_EQ(form->ProgrammerStatus->fillColor(), fk::rgb(255, 0, 0));
  EXPECT_EQ(form->PgmrAndTestDeviceIndicatortext->caption(), "Unable to Connect");
}

}  // namespace
}  // namespace tubecast
