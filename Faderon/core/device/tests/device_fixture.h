// What the device tests start from: a fresh process state and records with the core's
// messages collected, and the drivers unbound after each test; for the tests over the
// virtual bus, the real drivers and stand-ins bound from the program folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "faderon/report.h"
#include "faderon/state.h"
#include "faderon_device/binding.h"
#include "faderon_device/device.h"
#include "faderon_records/record_sets.h"
#include "sysclock/clock.h"
#include "vbus/vbus.h"

namespace devicetest {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    faderon::State() = faderon::ProcessState{};
    faderon::Records() = faderon::RecordSets{};
    faderon::SetMessageSink([this](const std::string& t) { messages.push_back(t); });
  }
  void TearDown() override {
    faderon::SetMessageSink(nullptr);
    faderon::device::UnbindDrivers();
  }
  std::vector<std::string> messages;
};

class BusDeviceTest : public DeviceTest {
 protected:
  // Binds the drivers from the program folder; what binding says is not kept.
  void Bind() {
    faderon::device::BindDrivers(std::getenv("FADERON_BIN_DIR"));
    messages.clear();
  }
  // Every box on the virtual bus, the virtual clock, and the HI-PRO interface handed to
  // every driver and initialised.
  void StartHipro() {
    ASSERT_EQ(vbus_configure("boxes=all"), 0);
    sysclock::set_virtual(true);
    sysclock::reset_slept();
    faderon::State().Active_Programmer = 0;
    ASSERT_EQ(faderon::InitAllDrivers(), 0);
  }
  void TearDown() override {
    faderon::CloseAllDrivers();
    DeviceTest::TearDown();
    vbus_configure("");
  }
};

}  // namespace devicetest
