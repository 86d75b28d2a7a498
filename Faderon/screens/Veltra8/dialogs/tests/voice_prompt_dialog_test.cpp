// dlgVoicePromptConversions with the real converters, installed in a program folder of the
// test's own.
#include "formkit/testing.h"
#include "veltra8_dialogs/dlg_voice_prompt_conversions.h"

#include "faderon/program_folder.h"
#include "faderon/state.h"

#include <formkit/testing.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace veltra8screen {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps "\r", "\n" and "\r\n" exactly as written, which the line-count checks depend
// on.
void WriteFile(const fs::path& p, const std::string& data) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}
// Reads the whole file as raw bytes, with line ends unchanged.
std::string ReadFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A 16-bit mono PCM wave file of 8000 Hz.
std::string WaveImage(size_t samples) {
  // Writes v as `bytes` little-endian bytes, the byte order of wave headers.
  auto put = [](std::string& d, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) d += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The RIFF size is the 36 header bytes after it plus the data. For 412 samples the data is 824
  // bytes, so the whole file is 868 bytes.
  std::string d = "RIFF";
  put(d, static_cast<uint32_t>(36 + 2 * samples), 4);
  d += "WAVEfmt ";
  put(d, 16, 4);
  put(d, 1, 2);
  put(d, 1, 2);
  // The byte rate is 8000 samples × 2 bytes = 16000. The block align is 2 and there are 16 bits
  // per sample.
  put(d, 8000, 4);
  put(d, 16000, 4);
  put(d, 2, 2);
  put(d, 16, 2);
  d += "data";
  put(d, static_cast<uint32_t>(2 * samples), 4);
  // A sawtooth in steps of 977 modulo 65536, so the samples are not silent.
  for (size_t i = 0; i < samples; ++i) put(d, static_cast<uint32_t>((i * 977) % 65536), 2);
  return d;
}

class VoicePromptDialog : public ::testing::Test {
 protected:
  // Each test gets its own folder, named after the test and emptied first, holding a program
  // folder and a work folder. The converters are copied in, so a test can delete vp_encode without
  // touching the build folder.
  void SetUp() override {
    fk::ensureApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path base = fs::path(std::getenv("FADERON_TEST_TMP")) / info->name();
    fs::remove_all(base);
    program_ = base / "program";
    work_ = base / "voice prompts";
    fs::create_directories(program_);
    fs::create_directories(work_);
    const fs::path bin = std::getenv("FADERON_BIN_DIR");
    for (const char* p : {"vp_encode", "vp_decode"}) fs::copy_file(bin / p, program_ / p);
    faderon::SetProgramFolder(program_.string());
    owned_ = std::make_unique<dlgVoicePromptConversions>();
    owned_->show();
  }
  // Unloads the dialog and clears the program folder, so the next test starts without either.
  void TearDown() override {
    owned_->unload();
    faderon::SetProgramFolder("");
  }

  fk::ScopedScript script_;
  fs::path program_, work_;
  std::unique_ptr<dlgVoicePromptConversions> owned_;
  dlgVoicePromptConversions& dialog_() { return *owned_; }
};

// A name with a blank and a quote checks that the converters receive the path intact. The encoded
// file takes the wave's name with ".d".
TEST_F(VoicePromptDialog, EncodesDecodesAndCountsAPromptWithABlankAndAQuoteInItsName) {
  EXPECT_EQ(fk::clippedControls(&dialog_()).join("\n").toStdString(), "");
  const fs::path wave = work_ / "say \"hello\".wav";
  WriteFile(wave, WaveImage(412));

  script_->answerFile(QString::fromStdString(wave.string()));
  dialog_().cmdConvertForAid->click();
  const fs::path encoded = work_ / "say \"hello\".d";
  ASSERT_TRUE(fs::exists(encoded));
  EXPECT_TRUE(script_->messages().isEmpty()) << script_->messages().join("|").toStdString();
  const auto& request = script_->records().front().file;
  EXPECT_EQ(request.title, "Select sound file for encoding to voice prompt");
  EXPECT_EQ(request.filter, "Wave (*.wav)|*.wav");

  script_->answerFile(QString::fromStdString(encoded.string()));
  dialog_().cmdConvertFromAid->click();
  const fs::path decoded = work_ / "say \"hello\"_decoded.wav";
  ASSERT_TRUE(fs::exists(decoded));
  // The decoded file has the 44-byte header plus 412 two-byte samples, the same length as the
  // original.
  EXPECT_EQ(fs::file_size(decoded), 44u + 2 * 412);
  EXPECT_EQ(script_->records().back().file.filter, "vp encoded file (*.d)|*.d");

  WriteFile(work_ / "b empty.d", "");
  // Counting walks the folder of the chosen file. The totals are "b empty.d" with 0 lines, "c.d"
  // with 4 and the encoded prompt with 412 (one line per sample), which makes 416.
  WriteFile(work_ / "c.d", "00\n01\r02\r\n03");  // every line end counts, and a last line without one
  WriteFile(work_ / "X.D", "00\r\n");             // not counted: the test is case-sensitive
  script_->answerFile(QString::fromStdString(encoded.string()));
  dialog_().cmdCountBytes->click();
  EXPECT_EQ(script_->records().back().kind, fk::ScriptedResponder::Kind::Message);
  EXPECT_EQ(script_->messages().last(), "There were 416 lines read from the 3 .d files.");
  EXPECT_EQ(ReadFile(work_ / "VoicePromptSizeList.txt"),
            "b empty.d,  0 \r\nc.d,  4 \r\nsay \"hello\".d,  412 \r\nTotal,  416 \r\n");

  // Counting again replaces the list.
  script_->answerFile(QString::fromStdString((work_ / "c.d").string()));
  dialog_().cmdCountBytes->click();
  EXPECT_EQ(ReadFile(work_ / "VoicePromptSizeList.txt"),
            "b empty.d,  0 \r\nc.d,  4 \r\nsay \"hello\".d,  412 \r\nTotal,  416 \r\n");
}

// The encoder's message is read from vp-encoder-error.log in the program folder. Once vp_encode is
// removed, no new log is written, and the generic message must appear instead of the old log's
// text.
TEST_F(VoicePromptDialog, ShowsTheEncodersErrorAndNeverAStaleOne) {
  WriteFile(work_ / "noise.wav", "this is not a wave file");
  script_->answerFile(QString::fromStdString((work_ / "noise.wav").string()));
  dialog_().cmdConvertForAid->click();
  ASSERT_EQ(script_->messages().size(), 1);
  EXPECT_EQ(script_->messages()[0],
            "Voice Prompt Encoder returns Error and following message:\r\r"
            "noise.wav: not a wave file (no RIFF/WAVE header)");
  EXPECT_FALSE(fs::exists(work_ / "noise.d"));

  // The log of that failure is not shown for a later failure that wrote none.
  ASSERT_TRUE(fs::exists(program_ / "vp-encoder-error.log"));
  fs::remove(program_ / "vp_encode");
  WriteFile(work_ / "good.wav", WaveImage(10));
  script_->answerFile(QString::fromStdString((work_ / "good.wav").string()));
  dialog_().cmdConvertForAid->click();
  EXPECT_EQ(script_->messages().last(),
            "Voice Prompt Encoder returns Error. Unable to retrieve error from the Voice Prompt Encoder");
}

TEST_F(VoicePromptDialog, DecoderFailureAndCancelledDialogs) {
  WriteFile(work_ / "bad.d", "zz\r\n");
  script_->answerFile(QString::fromStdString((work_ / "bad.d").string()));
  dialog_().cmdConvertFromAid->click();
  EXPECT_EQ(script_->messages().last(), "Decoder returns Error#1! Operation failed!");
  EXPECT_FALSE(fs::exists(work_ / "bad_decoded.wav"));

  script_->clear();
  // With no file answer queued, each file dialog is cancelled and nothing is reported or written.
  dialog_().cmdConvertForAid->click();   // each file dialog is cancelled
  dialog_().cmdConvertFromAid->click();
  dialog_().cmdCountBytes->click();
  script_->answerFile(QString::fromStdString((work_ / "gone.d").string()));
  dialog_().cmdCountBytes->click();      // a chosen file that does not exist
  EXPECT_TRUE(script_->messages().isEmpty());
  EXPECT_FALSE(fs::exists(work_ / "VoicePromptSizeList.txt"));
}

// Each run has 13 to 15 prompt files plus a text file sorted after them. Only the first 13 are
// counted, p10 to p22, at 2 lines each, which makes 26. Above 13 a Notice comes first; its record
// follows the file request.
TEST_F(VoicePromptDialog, MoreThanThirteenPromptsAreNoticedAndThirteenCounted) {
  for (int n : {13, 14, 15}) {
    SCOPED_TRACE(n);
    fs::remove_all(work_);
    fs::create_directories(work_);
    for (int i = 0; i < n; ++i) WriteFile(work_ / ("p" + std::to_string(10 + i) + ".d"), "00\r\n01\r\n");
    WriteFile(work_ / "zz notes.txt", "text\r\n");  // a file after the prompts
    script_->clear();
    script_->answerFile(QString::fromStdString((work_ / "p10.d").string()));
    dialog_().cmdCountBytes->click();
    QStringList expected;
    if (n > 13)
      expected << QString("Wrong\r\rFound %1 files! Should only be 13 .d files in the folder. More "
                          "than that is more voice prompts than the Veltra8 supports")
                      .arg(n);
    expected << "There were 26 lines read from the 13 .d files.";
    EXPECT_EQ(script_->messages(), expected);
    if (n > 13) {
      EXPECT_EQ(script_->records()[1].message.title, "Notice");
    }
    const std::string list = ReadFile(work_ / "VoicePromptSizeList.txt");
    EXPECT_NE(list.find("p22.d,  2 \r\nTotal,  26 \r\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("p23.d"), std::string::npos);
  }
}

TEST_F(VoicePromptDialog, CountingFailureIsReported) {
  WriteFile(work_ / "a.d", "00\r\n");
  // A folder in place of the list file makes the write fail, and that failure is reported.
  fs::create_directories(work_ / "VoicePromptSizeList.txt" / "in the way");
  script_->answerFile(QString::fromStdString((work_ / "a.d").string()));
  dialog_().cmdCountBytes->click();
  ASSERT_EQ(script_->messages().size(), 1);
  EXPECT_TRUE(script_->messages()[0].startsWith("count bytes in .d files: Error#")) << script_->messages()[0].toStdString();
}

TEST_F(VoicePromptDialog, OpensModalWithItsCaptionAndExits) {
  // The form from SetUp is unloaded first, so the modal form opened here is the only one on
  // screen.
  dialog_().unload();
  bool driven = false;
  fk::driveNextModal([&](fk::Form& form) {
    driven = true;
    auto& d = dynamic_cast<dlgVoicePromptConversions&>(form);
    EXPECT_EQ(d.caption(), "Voice Prompt Conversions");
    EXPECT_EQ(d.exitButton->caption(), "Exit");
    d.exitButton->click();
    EXPECT_FALSE(d.isLoaded());
  });
  ShowVoicePromptConversions(nullptr);
  EXPECT_TRUE(driven);
  EXPECT_EQ(fk::modalFormsLeftOpen(), 0);
}

}  // namespace
}  // namespace veltra8screen
