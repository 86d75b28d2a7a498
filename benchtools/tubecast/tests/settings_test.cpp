// TubecastInit.ini read and written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tubecast/settings.h"

namespace tubecast {
namespace {

namespace fs = std::filesystem;

fs::path Write(const std::string& text) {
  const fs::path p = fs::path(std::getenv("FADERON_TEST_TMP")) / "TubecastInit.ini";
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

TEST(InitFile, Reading) {
  struct Case {
    const char* text;
    int32_t type;
    int16_t port;
    std::optional<std::string> mic;
  };
  const Case cases[] = {
      {"[PROGRAMMER]\r\ntype=noahlink\r\n\r\n[FONIX]\r\nCOMPORT=4\r\n\r\n[MODELS]\r\nMicModel=Omni 2\r\n", 3, 4, "Omni 2"},
      {"[PROGRAMMER]\r\ntype=TavBox\r\n", 4, 0, {}},
      // Sections in another order are read all the same.
      {"[MODELS]\nMicModel=Dir A\n[FONIX]\nCOMPORT=2\n[PROGRAMMER]\ntype=EMINITEC\n", 5, 2, "Dir A"},
      // A key counts only in its own section.
      {"[FONIX]\r\ntype=MICROCARD\r\n[PROGRAMMER]\r\nCOMPORT=9\r\n", 0, 0, {}},
      // A COM port that is not a number resets programmer and port; the microphone stays.
      {"[MODELS]\r\nMicModel=Omni\r\n[PROGRAMMER]\r\ntype=MICROCARD\r\n[FONIX]\r\nCOMPORT=abc\r\n", 0, 0, "Omni"},
      {"[PROGRAMMER]\r\ntype=\r\n[FONIX]\r\nCOMPORT=3\r\n", 0, 0, {}},  // a key without a value
      // An unknown programmer keeps the value before reading; a quoted name keeps its comma.
      {"[PROGRAMMER]\r\ntype=ORBISK\r\n[MODELS]\r\n\"MicModel=Omni, flat\"\r\n", 1, 0, "Omni, flat"},
      {"[MODELS]\r\nMicModel=Omni, flat\r\n", 0, 0, "Omni"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const InitValues v = ReadInitFile(Write(c.text), 1);
    EXPECT_EQ(v.programmerType, c.type);
    EXPECT_EQ(v.fonixComPort, c.port);
    EXPECT_EQ(v.micModel, c.mic);
  }
  const InitValues none = ReadInitFile("/nonexistent/TubecastInit.ini", 1);
  EXPECT_EQ(none.programmerType, 0);
  EXPECT_EQ(none.fonixComPort, 0);
}

TEST(InitFile, Writing) {
  EXPECT_EQ(InitFileText(2, 5, "Omni"),
            "[PROGRAMMER]\r\ntype=HIPRO\r\n\r\n[FONIX]\r\nCOMPORT=5\r\n\r\n[MODELS]\r\nMicModel=Omni\r\n");
  EXPECT_EQ(InitFileText(-1, 0, "").rfind("[PROGRAMMER]\r\n\r\n[FONIX]", 0), 0u);
  for (auto [type, line] : {std::pair{1, "type=MICROCARD"}, {3, "type=NOAHLINK"}, {4, "type=TAVBOX"},
                            {5, "type=EMINITEC"}})
    EXPECT_NE(InitFileText(type, 0, "").find(std::string(line) + "\r\n"), std::string::npos);
  // Written, then read back.
  const fs::path p = Write("old");
  ASSERT_FALSE(WriteInitFile(p.string(), 5, 12, "Dir B"));
  const InitValues v = ReadInitFile(p.string());
  EXPECT_EQ(v.programmerType, 5);
  EXPECT_EQ(v.fonixComPort, 12);
  EXPECT_EQ(v.micModel, "Dir B");
}

}  // namespace
}  // namespace tubecast
