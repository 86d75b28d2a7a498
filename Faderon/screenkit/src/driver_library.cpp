/*
 * Loads a named shared library, lib<name>.so, when constructed and looks up entry points in it.
 * The constructor tries the executable's own folder, then the folder named by FADERON_BIN_DIR,
 * then the bare file name left to the dynamic loader's search, and keeps the first handle that
 * opens. symbol returns null when no candidate loaded.
 */
#include "screenkit/driver_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace screenkit {
namespace {

std::string programFolder() {
  char buf[PATH_MAX];
  // readlink returns a length and writes no terminator, so the string is built from n. A failure
  // gives an empty folder, which skips that candidate.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

DriverLibrary::DriverLibrary(const std::string& name) : name_(name) {
  const std::string file = "lib" + name + ".so";
  std::vector<std::string> candidates;
  if (const std::string dir = programFolder(); !dir.empty()) candidates.push_back(dir + "/" + file);
  if (const char* bin = std::getenv("FADERON_BIN_DIR"); bin && *bin)
    candidates.push_back(std::string(bin) + "/" + file);
  candidates.push_back(file);
  for (const auto& path : candidates) {
    // RTLD_NOW resolves every symbol at open time, so a library with an unresolved symbol fails
    // here and the next candidate is tried.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_) break;
  }
}

DriverLibrary::~DriverLibrary() {
  // Drivers keep their connection until Close; the library stays mapped for the run.
}

void* DriverLibrary::symbol(const char* entry) const {
  return handle_ ? dlsym(handle_, entry) : nullptr;
}

}  // namespace screenkit
