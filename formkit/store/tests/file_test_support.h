// What the store's file tests share: files read and written whole, work done as another
// user, and what a file has (bytes, mode, owner, access list, attributes) in words.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "faderon_test/as_user.h"
#include "formkit/safe_file.h"

namespace formkit::filetest {

namespace fs = std::filesystem;

// Exit status of a child process where the system refuses it mounts.
constexpr int kMountRefused = 200;

// In a forked child: mounts of its own, which go with it, and an empty tmpfs over dir; false
// where the system refuses them.
inline bool OwnMountsWithTmpfsAt(const fs::path& dir) {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", dir.c_str(), "tmpfs", 0, nullptr) == 0;
}

// For a case that makes many saves, each case running in a process of its own: a tmpfs over
// dir in mounts of the process's own, where the system allows them; else dir stays as it is.
inline void TmpfsIfAllowed(const fs::path& dir) {
  if (geteuid() == 0) OwnMountsWithTmpfsAt(dir);
}

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A file's permission bits (0 where there is no file).
inline mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// How many names a folder holds.
inline size_t EntriesIn(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

using faderon_test::AsUser;

// An access list in the system's form: version 2, then (tag, permissions, id) entries.
inline std::string AccessList(const std::vector<std::array<uint32_t, 3>>& entries) {
  std::string acl("\x02\0\0\0", 4);
  for (const auto& [tag, perm, id] : entries) {
    std::string e(8, '\0');
    const auto t = static_cast<uint16_t>(tag), p = static_cast<uint16_t>(perm);
    std::memcpy(&e[0], &t, 2);
    std::memcpy(&e[2], &p, 2);
    std::memcpy(&e[4], &id, 4);
    acl += e;
  }
  return acl;
}
constexpr uint32_t kNoId = 0xFFFFFFFF;
constexpr const char* kAclName = "system.posix_acl_access";

// An access list in words ("user::rw,user:1002:r,group::r,mask::rw,other::-").
inline std::string AccessListWords(const std::string& acl) {
  std::string words;
  for (size_t at = 4; at + 8 <= acl.size(); at += 8) {
    uint16_t tag = 0, perm = 0;
    uint32_t id = 0;
    std::memcpy(&tag, &acl[at], 2);
    std::memcpy(&perm, &acl[at + 2], 2);
    std::memcpy(&id, &acl[at + 4], 4);
    const char* kind = tag == 1 || tag == 2 ? "user" : tag == 4 || tag == 8 ? "group"
                       : tag == 0x10 ? "mask" : "other";
    std::string rights = (perm & 4 ? "r" : "") + std::string(perm & 2 ? "w" : "") + (perm & 1 ? "x" : "");
    words += (words.empty() ? "" : ",") + std::string(kind) + ":" +
             (tag == 2 || tag == 8 ? std::to_string(id) : "") + ":" + (rights.empty() ? "-" : rights);
  }
  return words;
}

// What a file has, in words: bytes, mode, owner:group, access list and other attributes.
inline std::string FileState(const fs::path& p) {
  struct stat st {};
  if (lstat(p.c_str(), &st) != 0) return "missing";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  std::string words = "'" + ReadText(p) + "' " + mode + " " + std::to_string(st.st_uid) + ":" +
                      std::to_string(st.st_gid);
  char names[4096];
  const ssize_t listed = listxattr(p.c_str(), names, sizeof names);
  std::map<std::string, std::string> attributes;
  for (ssize_t at = 0; at < listed; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
    char value[4096];
    const ssize_t n = getxattr(p.c_str(), names + at, value, sizeof value);
    attributes[names + at] = n < 0 ? "?" : std::string(value, static_cast<size_t>(n));
  }
  const auto acl = attributes.find(kAclName);
  words += " acl=" + (acl == attributes.end() ? std::string("none") : AccessListWords(acl->second));
  if (acl != attributes.end()) attributes.erase(acl);
  for (const auto& [name, value] : attributes) {
    std::string shown;
    for (const char c : value) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    words += " " + name + "=" + shown;
  }
  return words;
}

// A fresh folder of the case's own (named after its suite and name) in the test's temporary
// folder; no injected save fault outlives the case.
class SaveFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("FADERON_TEST_TMP");
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (tmp ? fs::path(tmp) : fs::temp_directory_path()) /
           (std::string(info.test_suite_name()) + "-" + info.name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { ClearSaveFaults(); }

  // For a case that acts as other users: dir_ becomes a fresh folder they reach, whatever
  // folder the checkout lies in. Nothing, or why the case cannot act as another user here.
  std::optional<std::string> CannotActAsOtherUsers() {
    forOthers_.emplace();
    if (!forOthers_->whyNot().empty()) return forOthers_->whyNot();
    dir_ = forOthers_->path();
    return std::nullopt;
  }

  fs::path dir_;

 private:
  std::optional<faderon_test::FolderForOtherUsers> forOthers_;
};

// What a save reports from a child process, in its exit status, and back.
inline int ExitCode(int e) { return e >= 0 ? e : 100 - e; }
inline int SaveCode(int status) { return status > 100 ? 100 - status : status; }


// Runs a program found on PATH with these arguments (no shell: a path may hold any
// character), its output dropped: whether it ran and exited with 0.
inline bool RunQuietly(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&quiet, 1, 2);
  pid_t pid = -1;
  const int e = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return e == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// In a forked child: mounts of its own (OwnMountsWithTmpfsAt) and a fresh ext4 file system,
// an image on that tmpfs mounted through a loop device, at dir/ext4, which it returns; empty
// where the system refuses the mounts or mkfs.ext4 (e2fsprogs) is missing. ext4 gives a new
// file the inode number of one just removed.
inline fs::path OwnExt4In(const fs::path& dir) {
  const fs::path image = dir / "ext4.img", mnt = dir / "ext4";
  if (!OwnMountsWithTmpfsAt(dir)) return {};
  std::error_code error;
  fs::create_directories(mnt, error);
  std::ofstream(image).close();
  fs::resize_file(image, 8 << 20, error);
  if (error || !RunQuietly({"mkfs.ext4", "-q", "-F", image.string()}) ||
      !RunQuietly({"mount", "-o", "loop", image.string(), mnt.string()}))
    return {};
  return mnt;
}

}  // namespace formkit::filetest
