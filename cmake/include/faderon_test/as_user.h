// Work done as another user in a test: only root may switch users, and the user must reach the
// folder it works in. A checkout, and so a case's own folder, may lie in a folder only its owner
// enters (root's home), so such a case works in a folder of its own that every user reaches.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace faderon_test {

// Exit status of AsUser's child where the user could not be taken (AsUser says why on stderr).
constexpr int kUserNotTaken = 100;

// Runs fn in a child process as user uid with group gid and the further groups: its exit
// status (kUserNotTaken where the user could not be taken), or -1 where the child did not end
// by itself. Until fn, the child makes only async-signal-safe calls; fn itself runs in a forked
// copy of this process, so it may call others only where no other thread runs here.
int AsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups, const std::function<int()>& fn);

// A fresh folder under the system's temporary folder (TMPDIR, by default /tmp), mode 0755, that
// other users are seen to reach; removed, with all it holds, when the object goes. Where this
// process may not switch users, or no such folder can be made, there is none and whyNot() says
// why in one line.
class FolderForOtherUsers {
 public:
  FolderForOtherUsers();
  ~FolderForOtherUsers();
  FolderForOtherUsers(const FolderForOtherUsers&) = delete;
  FolderForOtherUsers& operator=(const FolderForOtherUsers&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path path_;
  std::string whyNot_;
};

}  // namespace faderon_test
