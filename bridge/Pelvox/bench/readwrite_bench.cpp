// One 176-bit frame through the bridge: caller -> worker -> ThreeWire -> NOAHlink stand-in
// -> virtual aid and back, as every page of a read or load travels over NOAHlink.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "com/create.h"
#include "pelvox/pelvox.h"
#include "vbus/vbus.h"

namespace {

// Closes the bridge and removes the private class registry at exit.
struct Cleanup {
  std::string dir;
  ~Cleanup() {
    nl_close();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};
Cleanup g_cleanup;

bool open_bridge() {
  const char* bin = std::getenv("FADERON_BIN_DIR");
  std::string dir = bin ? bin : ".";
  std::string reg = std::filesystem::temp_directory_path() /
                    ("pelvox-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(reg);
  g_cleanup.dir = reg;
  ::setenv("XDG_CONFIG_HOME", reg.c_str(), 1);
  if (com::failed(com::register_server(dir + "/libNoahlink.so")) ||
      com::failed(com::register_server(dir + "/libWirelace.so")))
    return false;
  vbus_configure("boxes=noahlink");
  vbus_attach_test_aid(0, 0x5D, 8);
  return nl_init(1) == NL_OK;
}

void BM_ReadWrite176(benchmark::State& state) {
  static const bool ok = open_bridge();
  if (!ok) {
    state.SkipWithError("bridge not opened (run with FADERON_BIN_DIR set to the bin folder)");
    return;
  }
  uint8_t frame[22] = {0x01, 0x02, 0x03};
  uint8_t reply[22];
  for (auto _ : state) {
    int32_t r = nl_readwrite(0, 176, frame, reply, nullptr);
    if (r != NL_OK) state.SkipWithError("exchange failed");
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["bits_per_frame"] = 176;
}
BENCHMARK(BM_ReadWrite176);

}  // namespace
