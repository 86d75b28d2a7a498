/*
 * Serves milliseconds either from steady_clock or from a virtual counter that only sleep_ms
 * advances, and adds every sleep to a shared total in both modes. The mode is an atomic flag read
 * from the environment on first use.
 */
#include "sysclock/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace sysclock {
namespace {

bool env_virtual() {
  const char* v = std::getenv("FADERON_CLOCK");
  return v != nullptr && std::strcmp(v, "virtual") == 0;
}

std::atomic<bool>& virtual_flag() {
  // Initialised once, on the first call, so a later set_virtual overrides the environment.
  static std::atomic<bool> flag{env_virtual()};
  return flag;
}

std::atomic<uint64_t> g_virtual_now{0};
std::atomic<uint64_t> g_slept{0};

}  // namespace

uint32_t tick_ms() {
  if (virtual_flag().load()) return static_cast<uint32_t>(g_virtual_now.load());
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void sleep_ms(uint32_t ms) {
  g_slept += ms;
  if (virtual_flag().load()) {
    g_virtual_now += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void set_virtual(bool on) { virtual_flag().store(on); }
bool is_virtual() { return virtual_flag().load(); }
uint64_t slept_ms() { return g_slept.load(); }
void reset_slept() { g_slept.store(0); }

}  // namespace sysclock
