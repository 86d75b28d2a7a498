/*
 * Finds the user's home folder, from HOME or else the password database, and creates a folder path
 * one component at a time.
 */
#include "formkit/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace formkit {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // Only an absolute HOME is used; otherwise the password entry for the real user ID is looked up.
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
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    // Each prefix ending at a '/', and then the whole path, is made with mode 0700; for "/a/b" it
    // tries "/a" and then "/a/b".
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return errno;
  // EEXIST also arises when a file has the name, so a final stat checks that the path is a folder.
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace formkit
