// The tone checker's driver calls and values, without a window. The platforms that play
// validation tones are rows of data: the driver library and the names of its two entries.
#pragma once

#include <array>
#include <cstdint>

namespace faderon::tools {

// The duration word of each entry of the duration list ("0.5" ... "10.0" seconds): twice the
// milliseconds the entry names.
inline constexpr std::array<const char*, 7> kToneDurationTexts = {"0.5", "1.0", "2.0", "3.0",
                                                                  "4.0", "5.0", "10.0"};
inline constexpr std::array<int16_t, 7> kToneDurationWords = {1000, 2000, 4000, 6000, 8000, 10000, 20000};
// Level list entries; the driver receives the list index 0-9.
inline constexpr std::array<const char*, 10> kToneLevelTexts = {"20 dB", "25 dB", "30 dB", "35 dB", "40 dB",
                                                                "45 dB", "50 dB", "55 dB", "60 dB", "65 dB"};
inline constexpr std::array<const char*, 8> kToneFrequencyTexts = {"250 Hz", "500 Hz", "1 kHz", "1.5 kHz",
                                                                   "2 kHz",  "3 kHz",  "4 kHz", "6 kHz"};
inline constexpr int16_t kToneStartLevel = 6;  // "50 dB"

// The checker's process-wide values: the duration word sent with every tone, and the level
// index of each frequency.
struct ToneCheckerValues {
  int16_t ToneDuration = 0;
  std::array<int16_t, 8> ToneLevels{};
};
ToneCheckerValues& ToneValues();

// True when the platform code plays validation tones (Ferrin and Tamsel, Veltra6, Veltra8).
bool PlaysTones(int16_t code);
// Validation mode on (1) or off (0) on the current side of the platform's driver. A platform
// without tones calls nothing and answers 0. The driver's answer also goes to LastResult.
int16_t SetToneValidationMode(int16_t code, int16_t mode);
// One tone: frequency index 0-7, level index 0-9, duration word.
int16_t PlayValidationToneOn(int16_t code, int16_t frequency, int16_t level, int16_t duration);

}  // namespace faderon::tools
