/*
 * Finds the home and program folders, and makes every folder of a path with owner-only
 * permissions.
 */
#include "formkit/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace formkit {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An absolute HOME wins; else the password entry of the real user, if absolute; else an empty
  // string.
  if (home && home[0] == '/') return home;
  struct passwd pw;
  struct passwd* result = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &result) == 0 && result && result->pw_dir &&
      result->pw_dir[0] == '/')
    return result->pw_dir;
  return "";
}

int MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    // Makes each prefix ending before a '/', then the whole path: "/a/b" makes "/a", then "/a/b".
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st;
  // Levels that already existed pass; a final non-folder gives ENOTDIR.
  if (stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  const std::string exe(buf, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return {};
  // "/prog" gives "/", not an empty string.
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

}  // namespace formkit
