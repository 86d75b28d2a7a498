/*
 * Calls each sample target through Callback, with the target's address in front of its own
 * arguments, and checks that the result reaches the caller unchanged, covering no arguments, five
 * integers, 128-bit and 64-bit results, and mixed integer, pointer and double arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "hookshim/hookshim.h"

namespace {

int32_t answer() { return 42; }
// Each argument weighs one decimal digit, so 1 to 5 in order give 54321; a shifted register would
// change a digit.
int32_t add5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) { return a + 10 * b + 100 * c + 1000 * d + 10000 * e; }
unsigned __int128 wide(uint64_t lo, uint64_t hi) { return (static_cast<unsigned __int128>(hi) << 64) | lo; }
uint64_t full64() { return 0x0123456789ABCDEFull; }
double mixed(int32_t n, double x, const char* s, double y) { return n * x + y + (s[0] == 'k' ? 0.5 : 0.0); }

// Only the target's type is used: Callback is cast to that signature with a void* address in
// front.
template <class R, class... A>
auto through(R (*target)(A...)) {
  return reinterpret_cast<R (*)(void*, A...)>(&Callback);
}

TEST(Hookshim, TargetWithoutArgumentsReturnsItsResult) {
  EXPECT_EQ(through(answer)(reinterpret_cast<void*>(&answer)), 42);
}

TEST(Hookshim, FiveIntegerArgumentsArriveInOrder) {
  EXPECT_EQ(through(add5)(reinterpret_cast<void*>(&add5), 1, 2, 3, 4, 5), 54321);
}

TEST(Hookshim, BothResultRegistersReachTheCaller) {
  unsigned __int128 r = through(wide)(reinterpret_cast<void*>(&wide), 0x1111222233334444ull, 0x5555666677778888ull);
  EXPECT_EQ(static_cast<uint64_t>(r), 0x1111222233334444ull);
  EXPECT_EQ(static_cast<uint64_t>(r >> 64), 0x5555666677778888ull);
  EXPECT_EQ(through(full64)(reinterpret_cast<void*>(&full64)), 0x0123456789ABCDEFull);
}

TEST(Hookshim, FloatingPointArgumentsPassUntouched) {
  // 3 * 1.5 + 0.25 + 0.5 for "k" gives 5.25; the doubles travel in vector registers the trampoline
  // never touches.
  EXPECT_DOUBLE_EQ(through(mixed)(reinterpret_cast<void*>(&mixed), 3, 1.5, "k", 0.25), 5.25);
}

}  // namespace
