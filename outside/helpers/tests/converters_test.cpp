// vp_encode and vp_decode run as their own processes, installed in a program folder of
// their own, with the current folder where their outputs land.
#include "test_support.h"
#include "voice_prompt.h"

#include <algorithm>

namespace {

using namespace helpers_test;

// Each test gets fresh program and work folders, with both converters installed in the program
// folder, where vp_encode writes its error log.
class Converters : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = FreshFolder("converters_program");
    work_ = FreshFolder("converters work");
    encode_ = InstallProgram("vp_encode", program_);
    decode_ = InstallProgram("vp_decode", program_);
  }
  std::string Log() const { return ReadFile(program_ / "vp-encoder-error.log"); }

  fs::path program_, work_, encode_, decode_;
};

TEST_F(Converters, EncodeAndDecodeRoundTripBesideTheInput) {
  const std::vector<int16_t> sound = TestSound(4000);
  // Quotes and spaces in the file names, and a space in the work folder name, check that names
  // pass through unchanged as arguments.
  const std::string name = "my \"odd\" prompt.wav";
  WriteFile(work_ / name, WaveImage(sound));

  ASSERT_EQ(RunProgram(encode_, {(work_ / name).string(), "my \"odd\" prompt.d"}, work_), 0);
  const std::string encoded = ReadFile(work_ / "my \"odd\" prompt.d");
  EXPECT_EQ(encoded, helpers::EncodeVoicePrompt(sound));
  // One line per sample: 4000 samples give 4000 line ends.
  EXPECT_EQ(std::count(encoded.begin(), encoded.end(), '\n'), 4000);
  EXPECT_FALSE(fs::exists(program_ / "vp-encoder-error.log"));

  ASSERT_EQ(RunProgram(decode_, {"8000", (work_ / "my \"odd\" prompt.d").string(),
                          "my \"odd\" prompt_decoded.wav"},
                work_),
            0);
  std::vector<int16_t> expected;
  // The decoded wave can only match the sound after one mu-law round trip per sample.
  for (int16_t s : sound) expected.push_back(helpers::MuLawDecode(helpers::MuLawEncode(s)));
  EXPECT_EQ(ReadFile(work_ / "my \"odd\" prompt_decoded.wav"), WaveImage(expected));

  // The decoded wave encodes to the same sound again.
  ASSERT_EQ(RunProgram(encode_, {"my \"odd\" prompt_decoded.wav", "again.d"}, work_), 0);
  std::vector<int16_t> again;
  std::string error;
  // Encoding the decoded samples again gives the same codes back, so their decode equals
  // `expected` exactly.
  ASSERT_TRUE(helpers::DecodeVoicePrompt(ReadFile(work_ / "again.d"), again, error)) << error;
  EXPECT_EQ(again, expected);
}

TEST_F(Converters, EncoderExplainsBadInputInItsLogAndWritesNothing) {
  WriteFile(work_ / "cd.wav", WaveImage({1, 2, 3}, 44100));
  EXPECT_EQ(RunProgram(encode_, {(work_ / "cd.wav").string(), "cd.d"}, work_), 1);
  // The log names only the input's base name and ends with CR LF.
  EXPECT_EQ(Log(), "cd.wav: the wave file is sampled at 44100 Hz; voice prompts need 8000 Hz\r\n");
  EXPECT_FALSE(fs::exists(work_ / "cd.d"));

  EXPECT_EQ(RunProgram(encode_, {"nothing.wav", "n.d"}, work_), 1);
  // rfind at position 0 checks only that the log begins with this text.
  EXPECT_EQ(Log().rfind("nothing.wav: cannot open nothing.wav", 0), 0u) << Log();

  EXPECT_EQ(RunProgram(encode_, {"only-one-argument"}, work_), 2);
  // Each failure replaces the log, so it now holds only the usage line.
  EXPECT_EQ(Log(), "usage: vp_encode <wave file> <output .d file>\r\n");
}

TEST_F(Converters, DecoderFailsWithoutWritingOnBadInput) {
  WriteFile(work_ / "bad.d", "FF\r\nnot a byte\r\n");
  WriteFile(work_ / "good.d", "FF\r\n");
  EXPECT_EQ(RunProgram(decode_, {"8000", "bad.d", "bad_decoded.wav"}, work_), 1);
  EXPECT_EQ(RunProgram(decode_, {"8000", "missing.d", "m.wav"}, work_), 1);
  EXPECT_EQ(RunProgram(decode_, {"fast", "good.d", "g.wav"}, work_), 2);
  EXPECT_EQ(RunProgram(decode_, {"8000", "good.d"}, work_), 2);
  EXPECT_FALSE(fs::exists(work_ / "bad_decoded.wav"));
  EXPECT_FALSE(fs::exists(work_ / "g.wav"));
  EXPECT_EQ(RunProgram(decode_, {"16000", "good.d", "g.wav"}, work_), 0);
  // "FF" is the code of silence: ~0xFF = 0, so the magnitude 132 less the bias 132 gives a sample
  // of 0, written at the rate given.
  EXPECT_EQ(ReadFile(work_ / "g.wav"), WaveImage({0}, 16000));
}

}  // namespace
