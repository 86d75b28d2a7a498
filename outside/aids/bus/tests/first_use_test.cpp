// The bus reads FADERON_VIRTUAL_AIDS at its first use. This runs in a process of its own, so
// that the first use happens here: from several threads at once, with a text that names an
// aid type nobody knows.
#include "vbus/vbus.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_made{0};
std::atomic<int> g_destroyed{0};

uint32_t silent(void*, const uint8_t*, uint32_t, uint8_t*, uint32_t) { return 0; }
void destroy(void*) { ++g_destroyed; }
const VbusAidOps kOps = {silent, destroy};
int g_token;

TEST(BusFirstUse, MalformedSettingAttachesNothingEvenWhenThreadsRace) {
  vbus_register_aid_type("stub", [](int) -> void* {
    ++g_made;
    return &g_token;
  }, &kOps);
  setenv("FADERON_VIRTUAL_AIDS", "left=stub;right=no_such_aid", 1);
  std::atomic<bool> go{false};
  std::atomic<int> present{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      while (!go) std::this_thread::yield();
      present += vbus_aid_present(0) + vbus_box_present(VBUS_BOX_HIPRO);
    });
  testing::internal::CaptureStderr();
  go = true;
  for (auto& t : threads) t.join();
  const std::string err = testing::internal::GetCapturedStderr();
  // The text is used once, and as a whole or not at all.
  EXPECT_EQ(g_made.load(), 1);
  EXPECT_EQ(g_destroyed.load(), 1);
  EXPECT_EQ(present.load(), 0);
  EXPECT_NE(err.find("FADERON_VIRTUAL_AIDS"), std::string::npos) << err;
}

TEST(BusFirstUse, AnUnusableSettingNamesTheItemAtFault) {
  struct Row {
    const char* setting;
    const char* said;
  } rows[] = {
      {"boxes=hipro,usb", "FADERON_VIRTUAL_AIDS: boxes=hipro,usb: unknown box usb; no virtual aid or box\n"},
      {"left=veltra9", "FADERON_VIRTUAL_AIDS: left=veltra9: unknown aid veltra9; no virtual aid or box\n"},
      {"boxes=card;boxes=hipro", "FADERON_VIRTUAL_AIDS: boxes=hipro: the key boxes is given twice; no virtual aid or box\n"},
      {"middle=veltra8", "FADERON_VIRTUAL_AIDS: middle=veltra8: unknown key middle; no virtual aid or box\n"},
      {"cardport=x", "FADERON_VIRTUAL_AIDS: cardport=x: the card port must be a number from 1 to 255; no virtual aid or box\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    setenv("FADERON_VIRTUAL_AIDS", row.setting, 1);
    testing::internal::CaptureStderr();
    vbus_reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
    EXPECT_EQ(vbus_box_present(VBUS_BOX_HIPRO), 0);
  }
  setenv("FADERON_VIRTUAL_AIDS", "boxes=hipro,tavix", 1);
  testing::internal::CaptureStderr();
  vbus_reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(vbus_box_present(VBUS_BOX_TAVIX), 1);
  unsetenv("FADERON_VIRTUAL_AIDS");
  vbus_reset();
}

}  // namespace
