// Cases the test runner's own test (test_support_test.cpp) runs: each way a case ends.

#include <gtest/gtest.h>

TEST(Sample, Passes) {}

TEST(Sample, SkipsWithItsReason) { GTEST_SKIP() << "no such device here,\nnor a second"; }

TEST(Sample, SkipsWithoutAReason) { GTEST_SKIP(); }

class SkippedAtSetUp : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_SKIP() << "nothing to set up"; }
};

TEST_F(SkippedAtSetUp, Skips) {}

TEST(Sample, Fails) { FAIL() << "as asked"; }
