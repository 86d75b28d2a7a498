// Resets the driver's state between tests of its internals (simulation, left side).
#pragma once
#include <gtest/gtest.h>

#include "../src/k450.h"

class K450Core : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resets the state, image and link first, so init_defaults writes onto blank records; the
    // accessors below all address the first side's records.
    k450::st() = k450::State{};
    k450::image().clear();
    k450::link().set_interface(dcommon::kIfSimulation);
    k450::link().set_side(0);
    k450::init_defaults();
  }
  k450::State& s() { return k450::st(); }
  kelvade450::Kelvade450_Params& params() { return s().params[0]; }
  kelvade450::Kelvade450_Config& config() { return s().config[0]; }
  int16_t& prm(int k, int p = 0) { return k450::param(params(), k, p); }
  const uint16_t* img() { return k450::image().side(0); }
};
