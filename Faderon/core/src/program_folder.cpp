#include "faderon/program_folder.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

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

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

void SetProgramFolder(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  Chosen() = f;
}

}  // namespace faderon
