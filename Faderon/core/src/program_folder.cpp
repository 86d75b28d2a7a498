/*
 * Picks the program folder: a chosen folder first, then FADERON_PROGRAM_DIR when set and
 * non-empty, then the executable's folder.
 */
#include "faderon/program_folder.h"

#include <cstdlib>

#include "formkit/folders.h"

namespace faderon {
namespace {

std::string& Chosen() {
  static std::string folder;
  return folder;
}

}  // namespace

std::string ProgramFolder() {
  if (!Chosen().empty()) return Chosen();
  if (const char* dir = std::getenv("FADERON_PROGRAM_DIR"); dir && *dir) return dir;
  return ExecutableFolder();
}

std::string ExecutableFolder() { return formkit::ExecutableFolder(); }

// Trailing separators are cut but a lone "/" stays: "/opt/f//" becomes "/opt/f".
void SetProgramFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  Chosen() = f;
}

}  // namespace faderon
