/*
 * Checks the mu-law codec, the prompt text that holds one encoded byte per line, and the wave
 * reader and writer that supply voice prompts. Inputs are small images built with the test_support
 * helpers and written into fresh folders. Mu-law is checked over all 65536 sample values. Text
 * decoding and wave reading are compared against exact error messages, so any change to that
 * wording in the code under test breaks these cases.
 */
#include "voice_prompt.h"
#include "wave_file.h"

#include "test_support.h"

#include <cstdlib>

namespace {

using namespace helpers;
using namespace helpers_test;

TEST(VoicePrompt, MuLawKeepsEverySampleWithinItsQuantisationStep) {
  // x is an int rather than an int16_t, so the loop can reach 32767 and then stop without wrapping
  // around.
  for (int x = -32768; x <= 32767; ++x) {
    const int16_t back = MuLawDecode(MuLawEncode(static_cast<int16_t>(x)));
    // Inputs beyond ±32635 are measured against the clipped value 32635, so the loop checks only
    // the error left after clipping.
    const int mag = std::abs(x) > 32635 ? 32635 : std::abs(x);
    // The step of mu-law grows with the magnitude: 1/16 of the segment, at most 1024.
    const int allowed = mag < 256 ? 8 : (mag + 132) / 32 + 1;
    // Worked bound: x = 1000 allows (1000 + 132) / 32 + 1 = 36, and the clip value 32635 allows
    // 32767 / 32 + 1 = 1024, the largest step.
    ASSERT_LE(std::abs(back - (x > 32635 ? 32635 : x < -32635 ? -32635 : x)), allowed) << x;
    // A decoded value survives another pass unchanged.
    ASSERT_EQ(MuLawDecode(MuLawEncode(back)), back) << x;
  }
  // 0x80 and 0x00 are the largest codes, and they decode to ±32124 rather than full scale. The
  // text test below depends on this.
  EXPECT_EQ(MuLawEncode(0), 0xFF);
  EXPECT_EQ(MuLawDecode(0x80), 32124);
  EXPECT_EQ(MuLawDecode(0x00), -32124);
}

TEST(VoicePrompt, TextHasOneByteLinePerSample) {
  // 32767 and -32768 land on the two extreme codes. Every line, the last one included, ends in
  // CRLF.
  const std::string text = EncodeVoicePrompt({0, 32767, -32768});
  EXPECT_EQ(text, "FF\r\n80\r\n00\r\n");
  std::vector<int16_t> samples;
  std::string error;
  // The decoder must accept lowercase hexadecimal, a bare LF line end, and a last line with no
  // terminator.
  ASSERT_TRUE(DecodeVoicePrompt("ff\n80\r\n00", samples, error)) << error;
  EXPECT_EQ(samples, (std::vector<int16_t>{0, 32124, -32124}));
}

TEST(VoicePrompt, DecodingRefusesWhatIsNotOneBytePerLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "the file holds no encoded sound"},
      {"FF\r\n\r\n", "line 2 is not one byte in two hexadecimal digits"},
      {"FF\r\nF\r\n", "line 2 is not one byte in two hexadecimal digits"},
      {"FFF\r\n", "line 1 is not one byte in two hexadecimal digits"},
      {"G0\r\n", "line 1 is not one byte in two hexadecimal digits"},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> samples;
    std::string error;
    // Line numbers in these messages count from 1, and an empty line counts as a line.
    EXPECT_FALSE(DecodeVoicePrompt(c.text, samples, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(WaveFile, ReadsEightAndSixteenBitMonoAndMixesStereo) {
  const fs::path dir = FreshFolder("wave_read");
  WaveSound sound;
  std::string error;

  WriteFile(dir / "a.wav", WaveImage({100, -200, 32767}));
  ASSERT_TRUE(ReadWave((dir / "a.wav").string(), sound, error)) << error;
  EXPECT_EQ(sound.rate, 8000u);
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{100, -200, 32767}));

  // The 8-bit image stores (s >> 8) + 128, so 256 becomes 129 and -256 becomes 127. Reading must
  // shift back to recover exactly 256 and -256.
  WriteFile(dir / "b.wav", WaveImage({0, 256, -256}, 8000, 1, 8));
  ASSERT_TRUE(ReadWave((dir / "b.wav").string(), sound, error)) << error;
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{0, 256, -256}));

  // Stereo frames (left, right) become their mean.
  WriteFile(dir / "c.wav", WaveImage({1000, 3000, -10, -20}, 8000, 2));
  // The frames average as (1000 + 3000) / 2 = 2000 and (-10 - 20) / 2 = -15.
  ASSERT_TRUE(ReadWave((dir / "c.wav").string(), sound, error)) << error;
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{2000, -15}));

  // A chunk before the format and an odd-sized chunk with its pad byte are skipped.
  std::string image = WaveImage({5, 6});
  // These are 11 bytes: "LIST", a little-endian size of 3, and "abc", followed by one pad byte.
  // Offset 12 falls just after "RIFF", its size and "WAVE", so this chunk comes before "fmt ". The
  // RIFF size is left unchanged, and the read must still succeed.
  const std::string extra = std::string("LIST\x03\x00\x00\x00" "abc", 11) + '\0';
  image.insert(12, extra);
  WriteFile(dir / "d.wav", image);
  ASSERT_TRUE(ReadWave((dir / "d.wav").string(), sound, error)) << error;
  EXPECT_EQ(sound.samples, (std::vector<int16_t>{5, 6}));
}

TEST(WaveFile, RefusesWhatVoicePromptsCannotUse) {
  const fs::path dir = FreshFolder("wave_bad");
  std::string good = WaveImage({1, 2, 3, 4});
  // Dropping 3 bytes leaves the data chunk claiming 8 bytes while only 5 remain.
  std::string truncated = good.substr(0, good.size() - 3);
  struct Case {
    std::string image;
    const char* error;
  } cases[] = {
      {"hello, this is text", "not a wave file (no RIFF/WAVE header)"},
      {WaveImage({1, 2}, 44100), "the wave file is sampled at 44100 Hz; voice prompts need 8000 Hz"},
      {WaveImage({1, 2}, 8000, 1, 24), "the wave file has 24-bit samples; use 8 or 16 bits"},
      {WaveImage({1, 2}, 8000, 1, 16, 3), "the wave file is not PCM (format 3); save it as PCM"},
      {WaveImage({1, 2}, 8000, 6), "the wave file has 6 channels; use mono or stereo"},
      {WaveImage({}), "the wave file holds no sound"},
      {truncated, "the wave file is cut short (chunk \"data\" runs past its end)"},
      {good.substr(0, 36), "the wave file has no sound data"},
  };
  // The 36-byte case stops after RIFF (12), the fmt header (8) and fmt body (16), so it has no
  // data chunk at all.
  for (const Case& c : cases) {
    WriteFile(dir / "x.wav", c.image);
    WaveSound sound;
    std::string error;
    EXPECT_FALSE(ReadWave((dir / "x.wav").string(), sound, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  WaveSound sound;
  std::string error;
  EXPECT_FALSE(ReadWave((dir / "missing.wav").string(), sound, error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(WaveFile, WrittenFileReadsBack) {
  const fs::path dir = FreshFolder("wave_write");
  WaveSound out;
  out.rate = 8000;
  // 1001 is an odd count, and the step of 7919 modulo 65536 spreads the samples over the whole
  // 16-bit range.
  out.samples = TestSound(1001);
  std::string error;
  ASSERT_TRUE(WriteWave((dir / "w.wav").string(), out, error)) << error;
  EXPECT_FALSE(fs::exists(dir / "w.wav.tmp"));
  // The written bytes must equal WaveImage exactly, so the writer must use the same header layout
  // as the test helper.
  EXPECT_EQ(ReadFile(dir / "w.wav"), WaveImage(out.samples));
  WaveSound in;
  ASSERT_TRUE(ReadWave((dir / "w.wav").string(), in, error)) << error;
  EXPECT_EQ(in.samples, out.samples);
}

}  // namespace
