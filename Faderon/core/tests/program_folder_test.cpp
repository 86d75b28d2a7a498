/*
 * Checks that ProgramFolder defaults to the executable's folder, given by FADERON_BIN_DIR and
 * compared after canonical(), and that SetProgramFolder overrides it with the trailing slash
 * dropped. An empty string restores the default.
 */
#include "faderon/program_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace faderon {
namespace {

TEST(ProgramFolder, ExecutablesFolderUnlessAnotherIsSet) {
  const char* bin = std::getenv("FADERON_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(std::filesystem::path(ProgramFolder()), std::filesystem::canonical(bin));
  SetProgramFolder("/opt/faderon/");
  EXPECT_EQ(ProgramFolder(), "/opt/faderon");
  SetProgramFolder("");
  EXPECT_EQ(std::filesystem::path(ProgramFolder()), std::filesystem::canonical(bin));
}

}  // namespace
}  // namespace faderon
