// Resets the driver's state block between tests of its internals.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "../src/v8.h"

// Each test starts from a default-constructed global State, with the simulation interface set
// before init_defaults runs. The accessors reach side 0's params and config, and prm reads one
// value of one program through v8::param.
class V8Core : public ::testing::Test {
 protected:
  void SetUp() override {
    v8::st() = v8::State{};
    v8::st().interface_type = v8::kIfSimulation;
    v8::init_defaults();
  }
  v8::State& s() { return v8::st(); }
  veltra8::Veltra8_Params& params() { return s().params[0]; }
  veltra8::Veltra8_Config& config() { return s().config[0]; }
  int16_t& prm(int k, int p = 0) { return v8::param(params(), k, p); }
};
