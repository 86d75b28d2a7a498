// A lock whose frames went out to the aid, while the audio-on after it gets no reply on the
// bus: the settings are stored, and the screen says so and names the audio-on's failure.
#include <gtest/gtest.h>

#include "screen_options.h"

#include "formkit/testing.h"
#include "screenkit/texts.h"

#include <cstring>
#include <functional>
#include <vector>

namespace {

using faderon::State;

// The driver's audio-on of each screen here, called alone to count its frames.
int16_t audioOnAlone(int16_t code) {
  switch (code) {
    case 4: return briskoscreen::Driver().Audio_on();
    case 3: return screenkit::zk3Driver().ZK3_audio_on();
    default: return screenkit::zkDriver().ZK_audio_on();
  }
}

std::vector<everyscreen::ScreenOption> lockingScreens() {
  std::vector<everyscreen::ScreenOption> out;
  for (const auto& o : everyscreen::kScreenOptions)
    for (const char* name : {"Brisko", "ZK1", "ZK2", "ZK3"})
      if (std::strcmp(o.name, name) == 0) out.push_back(o);
  return out;
}

class LockAudioOn : public everyscreen::EveryScreenFixture {};

TEST_P(LockAudioOn, IsReportedAsAnAudioOnFailureAfterAGoodLock) {
  fk::ScopedScript script;
  open(true);
  if (HasFatalFailure()) return;
  const int16_t code = option().code;

  // The frames of a good lock, and of the audio-on at its end.
  vbus_reset_counters();
  press("lock");
  ASSERT_EQ(screen_->status(1), screenkit::text::kLocked);
  const uint64_t lockAndAudio = everyscreen::framesSent();
  vbus_reset_counters();
  ASSERT_EQ(audioOnAlone(code), 0);
  const uint64_t audio = everyscreen::framesSent();
  ASSERT_GT(audio, 0u);
  ASSERT_GT(lockAndAudio, audio);
  const auto lockFrames = static_cast<uint32_t>(lockAndAudio - audio);

  // The lock's frames answered, every frame from the audio-on on silent.
  for (uint32_t n = 0; n < 8; ++n) vbus_fault_no_reply(0, lockFrames + n);
  script->clear();
  press("lock");
  vbus_clear_faults();
  const QString panel = screen_->status(1);
  EXPECT_TRUE(panel.startsWith(screenkit::text::kLocked + " - Audio On Error #")) << panel.toStdString();
  EXPECT_FALSE(panel.contains("Not Saved")) << panel.toStdString();
  ASSERT_EQ(script->messages().size(), 1) << script->messages().join("|").toStdString();
  const int16_t failure = State().LastResult;
  EXPECT_NE(failure, 0);
  EXPECT_EQ(panel, screenkit::text::kLocked + " - Audio On Error #" + QString::number(failure));
  EXPECT_EQ(script->messages()[0],
            "Audio On Error #" + QString::number(failure) + "\r " + screenkit::errorWords(failure));
  EXPECT_EQ(script->records()[0].message.title, code == 1 ? "Interface Error" : "Error");
  // The aid holds what the screen shows: locking again asks nothing and succeeds.
  EXPECT_TRUE(State().LeftRead);
  script->clear();
  press("lock");
  EXPECT_EQ(screen_->status(1), screenkit::text::kLocked);
  EXPECT_TRUE(script->messages().isEmpty()) << script->messages().join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(LockingScreens, LockAudioOn, ::testing::ValuesIn(lockingScreens()),
                         everyscreen::optionName);

}  // namespace
