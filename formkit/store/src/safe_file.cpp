#include "formkit/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace formkit {
namespace {

struct Fault {
  int error = 0;
  int skip = 0;
  int times = -1;  // calls left to fail, -1: every one
};
Fault g_faults[kSaveSteps];
std::function<void(const std::string&)> g_attributeChange;
std::function<void(OldFileOpen)> g_oldFileOpen;
std::function<void(SaveStep, const std::string&)> g_groupSaveStep;
std::function<void(GroupSaveHold, const std::string&)> g_groupSaveHold;
unsigned g_refusedRenames = 0;  // rename flags the file system is taken to refuse (tests)

// The errno value a step must fail with now, or 0.
int InjectedFault(SaveStep step) {
  Fault& f = g_faults[static_cast<int>(step)];
  if (f.error == 0) return 0;
  if (f.skip > 0) {
    --f.skip;
    return 0;
  }
  if (f.times == 0) return 0;
  if (f.times > 0) --f.times;
  return f.error;
}

// An open file descriptor, closed with its owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

// A file as its folder (opened) and its name in it. Every step of a save works relative to
// the folder, so the length of the folder's path never adds to that of the names it makes.
struct Place {
  Fd folder;
  std::string folderPath;  // as the save reached it, for messages
  std::string name;
  size_t nameMax = NAME_MAX;  // the longest name the folder takes
  std::string tag;            // what the save's fresh names add to a name: ".saving-<process>-"
  // The path of another name in the folder.
  std::string PathOf(const std::string& other) const {
    return folderPath == "." ? other : folderPath == "/" ? "/" + other : folderPath + "/" + other;
  }
};

// Opens the folder of path (relative to the folder of `from`, or to the working folder) and
// takes the name in it.
int OpenPlace(const Place* from, const std::string& path, Place& place) {
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name ending in '/' is a folder's.
  if (place.name.empty()) return EISDIR;
  const int fd = openat(from ? from->folder.get() : AT_FDCWD, folder.c_str(),
                        O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  place.folder = Fd(fd);
  place.folderPath = folder.front() == '/' || !from ? folder : from->PathOf(folder);
  return 0;
}

// The longest file name a folder takes, or 0 when it cannot tell.
size_t NameMax(int folder) {
  const long max = fpathconf(folder, _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 0;
}

// The limit of the folder in which a name of path (relative to folder `from`) is longer than
// that folder takes; NAME_MAX where no such name is found.
size_t TooLongNameLimit(int from, const std::string& path) {
  Fd folder(openat(from, path.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (size_t at = 0; folder.get() >= 0 && at < path.size();) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty()) continue;
    const size_t max = NameMax(folder.get());
    if (max > 0 && name.size() > max) return max;
    folder = Fd(openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  return NAME_MAX;
}

// The stat of a name in a folder, links not followed: 0 or an errno value.
int StatAt(int folder, const std::string& name, struct stat& st) {
  if (int e = InjectedFault(SaveStep::Stat)) return e;
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

// What a save's fresh names add to a name, asked once per save.
std::string SaverTag() { return ".saving-" + std::to_string(getpid()) + "-"; }

// The file a save must replace: symbolic links followed to their final target as the system
// follows them; its place takes the save's tag. On ENAMETOOLONG, nameMax is the limit of the
// name found too long (0 where the whole path is too long).
int ResolveTarget(const std::string& path, const std::string& tag, Place& target,
                  size_t& nameMax) {
  nameMax = 0;
  // The system's own answer first: a path it refuses (too long, links in a loop or more than
  // it follows, a folder it may not search, a failing read) is refused before anything is
  // written; only a file that does not exist is made new.
  struct stat st {};
  int pathError = InjectedFault(SaveStep::Stat);
  if (pathError == 0 && stat(path.c_str(), &st) != 0) pathError = errno;
  if (pathError == ENAMETOOLONG && path.size() >= PATH_MAX) return ENAMETOOLONG;
  if (pathError != 0 && pathError != ENOENT && pathError != ENAMETOOLONG) return pathError;
  // Then link by link, which finds the name that is too long.
  const auto tooLong = [&nameMax](int folder) {
    nameMax = NameMax(folder);
    if (nameMax == 0) nameMax = NAME_MAX;
    return ENAMETOOLONG;
  };
  if (int e = OpenPlace(nullptr, path, target)) {
    if (e == ENAMETOOLONG) nameMax = TooLongNameLimit(AT_FDCWD, path);
    return e;
  }
  for (int follows = 0;; ++follows) {
    const int dir = target.folder.get();
    const size_t max = NameMax(dir);
    if (max > 0 && target.name.size() > max) return tooLong(dir);
    target.nameMax = max > 0 ? max : NAME_MAX;
    target.tag = tag;
    const int e = StatAt(dir, target.name, st);
    if (e == ENOENT || (e == 0 && !S_ISLNK(st.st_mode))) break;
    if (e != 0) return e == ENAMETOOLONG ? tooLong(dir) : e;
    if (follows == kMaxLinks) return ELOOP;
    if (int f = InjectedFault(SaveStep::ReadLink)) return f;
    char buf[PATH_MAX];
    const ssize_t n = readlinkat(dir, target.name.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    // A relative link is followed from the link's folder, an absolute one from the root.
    const std::string link(buf, static_cast<size_t>(n));
    Place next;
    if (int f = OpenPlace(&target, link, next)) {
      if (f == ENAMETOOLONG) nameMax = TooLongNameLimit(dir, link);
      return f;
    }
    target = std::move(next);
  }
  return pathError == ENAMETOOLONG ? tooLong(target.folder.get()) : 0;
}

int WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    if (int e = InjectedFault(SaveStep::Write)) return e;
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  if (data.empty()) {
    if (int e = InjectedFault(SaveStep::Write)) return e;
  }
  return 0;
}

// What a save adds to a temporary's name for the old file it keeps (SaveFilesTogether).
constexpr std::string_view kBackupTag = ".old";

// A temporary's name: the target's name followed by tag, the target's name cut short (never
// inside a UTF-8 character) where the whole would be longer than the folder takes.
std::string TemporaryName(const std::string& name, const std::string& tag, size_t nameMax) {
  const size_t room = nameMax > tag.size() + kBackupTag.size() + 1
                          ? nameMax - tag.size() - kBackupTag.size()
                          : 1;
  size_t end = name.size();
  if (end > room) {
    end = room;
    while (end > 1 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  }
  return name.substr(0, end) + tag;
}

// Gives make a fresh name beside target (ending in `end`) until it succeeds or fails other
// than with EEXIST: a name left from an earlier process never blocks a save.
template <class Make>
int MakeWithFreshName(const Place& target, std::string_view end, std::string& name,
                      const Make& make) {
  static std::atomic<unsigned> counter{0};
  int e = EEXIST;
  for (int attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
    name = TemporaryName(target.name, target.tag + std::to_string(counter++), target.nameMax);
    name += end;
    e = make(name);
  }
  if (e != 0) name.clear();
  return e;
}

// The old file a save replaces, opened to read what it has besides its bytes.
struct OldFile {
  Fd fd;
  struct stat st {};
  // Where its attributes are read where it could be opened only as a place (a file the user
  // may not read): its descriptor in /proc; empty where fd reads them.
  std::string path;
  Fd place;  // the file opened as a place only, where fd was opened to write
};

// Whether two stats are of one file.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a name in a folder leads (links not followed) to the file st is of: 0 where it does,
// kFileChanged where it leads to another file or to none, else the errno value of a check that
// failed (which proves nothing either way).
int NameCheck(int folder, const std::string& name, const struct stat& st) {
  struct stat now {};
  int e = InjectedFault(SaveStep::Check);
  if (e == 0 && fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) e = errno;
  if (e == ENOENT || e == ENOTDIR) return kFileChanged;
  if (e != 0) return e;
  return SameFile(now, st) ? 0 : kFileChanged;
}

// A file a save made or found, held open until the save ends: while it is open no other file
// can take its device and inode number, so a name found leading to them leads to this file.
// Its stat is asked at each check: an overlay's copy-up gives it another inode number, which
// the open file follows.
class HeldFile {
 public:
  HeldFile() = default;
  explicit HeldFile(Fd fd) : fd_(std::move(fd)) {}
  int fd() const { return fd_.get(); }
  // Its stat now: 0, or an errno value (EBADF where it is not held).
  int StatNow(struct stat& st) const {
    if (fd_.get() < 0) return EBADF;
    if (int e = InjectedFault(SaveStep::Check)) return e;
    return fstat(fd_.get(), &st) == 0 ? 0 : errno;
  }
  // Its stat now; false where it is not held or the system cannot tell.
  bool Stat(struct stat& st) const { return StatNow(st) == 0; }
  // Whether a name in a folder leads (links not followed) to this file: 0, kFileChanged where
  // it leads to another file or none, or the errno value of a check that failed.
  int Check(int folder, const std::string& name) const {
    struct stat st {};
    if (int e = StatNow(st)) return e;
    return NameCheck(folder, name, st);
  }
  bool IsAt(int folder, const std::string& name) const { return Check(folder, name) == 0; }
  bool held() const { return fd_.get() >= 0; }
  int Release() { return fd_.Release(); }

 private:
  Fd fd_;
};

void Hold(GroupSaveHold at, const std::string& path) {
  if (g_groupSaveHold) g_groupSaveHold(at, path);
}

// Renames within one folder with flags (RENAME_NOREPLACE, RENAME_EXCHANGE): 0 or an errno
// value, EINVAL where the file system does not take the flags.
int RenameIn(int folder, const std::string& from, const std::string& to, unsigned flags) {
  if (flags & g_refusedRenames) return EINVAL;
  return renameat2(folder, from.c_str(), folder, to.c_str(), flags) == 0 ? 0 : errno;
}

// Whether a rename failed since the file system does not take its flags.
bool FlagsRefused(int e) { return e == EINVAL || e == ENOSYS; }

// Whether an answer about a file is a check's (or listing's) error, which proves nothing
// either way: not one that says where the file is or is not.
bool Unchecked(int e) {
  return e > 0 && e != ENOENT;
}

// Moves whatever a name of the folder holds to a fresh name (ending in end) without replacing
// anything: 0 or an errno value (ENOENT: the name holds nothing; EINVAL: no rename without
// replacing here).
int TakeAside(const Place& target, const std::string& name, std::string_view end,
              std::string& aside) {
  return MakeWithFreshName(target, end, aside, [&](const std::string& fresh) {
    return RenameIn(target.folder.get(), name, fresh, RENAME_NOREPLACE);
  });
}

// Removes a name of a folder: 0 or an errno value.
int Unlink(int folder, const std::string& name) {
  if (int e = InjectedFault(SaveStep::Unlink)) return e;
  return unlinkat(folder, name.c_str(), 0) == 0 ? 0 : errno;
}

// Removes a name of the target's folder where it leads to file (one the save made, or a
// further name of an old file): the file is taken aside to a fresh name first, checked there
// and removed, so that no name changed meanwhile makes it remove another file; another file
// found goes back to its name, and so does one a failed check could not tell. Returns 0,
// kFileChanged where the name held another file or none (left as it was), or an errno value
// (that of a failed check, or of the removal); left is then set to the name the file is under
// (the name, or the fresh one where the removal itself failed). stray is set where another
// file could not get its name back (taken again meanwhile) and is left under that fresh name.
// Where the file system cannot rename without replacing, the name is checked, then removed.
int RemoveOwn(const Place& target, const std::string& name, std::string_view end,
              const HeldFile& file, std::string* stray = nullptr, std::string* left = nullptr) {
  const int dir = target.folder.get();
  const std::string path = target.PathOf(name);
  const auto leftAt = [left](const std::string& at, int e) {
    if (left && Unchecked(e)) *left = at;
    return e;
  };
  Hold(GroupSaveHold::Remove, path);
  std::string aside;
  int e = TakeAside(target, name, end, aside);
  if (FlagsRefused(e)) {
    if (const int c = file.Check(dir, name)) return leftAt(name, c);
    Hold(GroupSaveHold::Checked, path);
    return leftAt(name, Unlink(dir, name));
  }
  if (e != 0) return e == ENOENT ? kFileChanged : leftAt(name, e);
  const int c = file.Check(dir, aside);
  if (c == 0) {
    Hold(GroupSaveHold::Checked, path);
    return leftAt(aside, Unlink(dir, aside));
  }
  // Another file, or one the check could not tell: it goes back to its name.
  e = RenameIn(dir, aside, name, RENAME_NOREPLACE);
  if (e == 0) return leftAt(name, c);
  if (stray) *stray = aside;
  return e;
}

// Opens the old file by its name, links not followed, as how says: the descriptor, or -1 with
// error set to the open's errno value where the name still leads to the file the save found
// (st), else to kFileChanged. opened is set where the open itself succeeded.
int OpenFound(const Place& target, const struct stat& st, OldFileOpen how, int& error,
              bool* opened = nullptr) {
  static constexpr int kFlags[] = {O_RDONLY, O_PATH, O_WRONLY};
  if (g_oldFileOpen) g_oldFileOpen(how);
  const int dir = target.folder.get();
  int fd = -1;
  if (int e = InjectedFault(SaveStep::Open)) {
    errno = e;
  } else {
    fd = openat(dir, target.name.c_str(),
                kFlags[static_cast<int>(how)] | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  if (fd < 0) {
    // Too many open files, a read-only file system, a busy or leased file: the file is the
    // one found, and the save says why it could not open it.
    error = errno;
    if (NameCheck(dir, target.name, st) == kFileChanged) error = kFileChanged;
    return -1;
  }
  if (opened) *opened = true;
  struct stat now {};
  if (fstat(fd, &now) == 0 && SameFile(now, st)) return fd;
  error = kFileChanged;
  close(fd);
  return -1;
}

// Finds and opens the old file; exists is false (and 0 returned) where there is none. Its
// attributes are read from that file alone, whatever names change meanwhile: through a
// descriptor to read, else through the place's descriptor in /proc, else (no /proc) through
// one to write, which writes nothing. Where /proc serves, the old file is never opened for
// writing: that would copy it up on an overlay, break a lease on it and keep it from running
// meanwhile; openedToWrite is set where a file was. A file whose name leads to another file,
// or to none, by the time the save opens it is refused with kFileChanged, one it may neither
// read nor write without /proc with kAttributesUnreadable; an open that fails otherwise keeps
// its own reason.
int OpenOld(const Place& target, OldFile& old, bool& exists, bool& openedToWrite) {
  const int dir = target.folder.get();
  const int e = StatAt(dir, target.name, old.st);
  exists = e == 0;
  if (e != 0) return e == ENOENT ? 0 : e;
  if (!S_ISREG(old.st.st_mode)) return S_ISDIR(old.st.st_mode) ? EISDIR : EINVAL;
  int error = 0;
  int fd = OpenFound(target, old.st, OldFileOpen::Read, error);
  if (fd < 0 && error == EACCES) {
    fd = OpenFound(target, old.st, OldFileOpen::Place, error);
    if (fd < 0) return error;
    old.fd = Fd(fd);
    old.path = "/proc/self/fd/" + std::to_string(fd);
    struct stat st {};
    if (InjectedFault(SaveStep::ProcFd) == 0 && stat(old.path.c_str(), &st) == 0 &&
        SameFile(st, old.st))
      return 0;
    old.path.clear();
    old.place = std::move(old.fd);
    fd = OpenFound(target, old.st, OldFileOpen::Write, error, &openedToWrite);
    if (fd < 0 && error == EACCES) return kAttributesUnreadable;
  }
  if (fd < 0) return error;
  old.fd = Fd(fd);
  return 0;
}

// Reads an attribute list, or the value of attribute `name`, whole into buf: its size, or -1
// with errno set.
template <class Get>
ssize_t ReadWhole(std::vector<char>& buf, const Get& get, const char* name = nullptr) {
  if (int e = InjectedFault(SaveStep::Attributes)) {
    errno = e;
    return -1;
  }
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return -1;
    if (g_attributeChange) g_attributeChange(name ? name : "");
    // Never a size of 0, which would only ask the size again.
    buf.resize(std::max<size_t>(static_cast<size_t>(size), 1));
    const ssize_t n = get(buf.data(), buf.size());
    if (n >= 0) {
      buf.resize(static_cast<size_t>(n));  // it may have shrunk meanwhile
      return n;
    }
    if (errno != ERANGE) return -1;  // ERANGE: it grew meanwhile
  }
}

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultAccessList = "system.posix_acl_default";
constexpr const char* kCapabilities = "security.capability";  // cleared by an owner change

// The attributes given after the others: the access list, and the capabilities after the owner.
struct LaterAttributes {
  std::optional<std::vector<char>> acl, capabilities;
};

// Sets an attribute where the file system takes it (EOPNOTSUPP, which is ENOTSUP: it does
// not); a security label the user may not set is left as the system gave it.
int SetAttribute(int to, const char* name, const std::vector<char>& value) {
  if (int e = InjectedFault(SaveStep::Attributes)) return e;
  if (fsetxattr(to, name, value.data(), value.size(), 0) == 0 || errno == EOPNOTSUPP) return 0;
  const bool label = std::strncmp(name, "security.", 9) == 0;
  return label && (errno == EPERM || errno == EACCES) ? 0 : errno;
}

// Gives the new file every extended attribute of the old one but those it returns in later.
int KeepAttributes(const OldFile& old, int to, LaterAttributes& later) {
  const int from = old.fd.get();
  const char* via = old.path.empty() ? nullptr : old.path.c_str();
  std::vector<char> names, value, has;
  const ssize_t listed = ReadWhole(names, [&](char* buf, size_t size) {
    return via ? listxattr(via, buf, size) : flistxattr(from, buf, size);
  });
  if (listed < 0) return errno == EOPNOTSUPP ? 0 : errno;
  for (size_t at = 0; at < static_cast<size_t>(listed); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::strcmp(name, kDefaultAccessList) == 0) continue;  // a folder's only
    const ssize_t size = ReadWhole(
        value,
        [&](char* buf, size_t length) {
          return via ? getxattr(via, name, buf, length) : fgetxattr(from, name, buf, length);
        },
        name);
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return errno == EACCES ? kAttributesUnreadable : errno;
    }
    if (std::strcmp(name, kAccessList) == 0 || std::strcmp(name, kCapabilities) == 0) {
      (std::strcmp(name, kAccessList) == 0 ? later.acl : later.capabilities) = value;
      continue;
    }
    // One the new file has already (a label its folder gives) stays as it is.
    has.resize(value.size() + 1);
    if (fgetxattr(to, name, has.data(), has.size()) == size &&
        std::equal(value.begin(), value.end(), has.begin()))
      continue;
    if (int e = SetAttribute(to, name, value)) return e;
  }
  return 0;
}

// Gives the new file the old one's access list, or none where it had none (the new file may
// have inherited one from its folder).
int KeepAccessList(const std::optional<std::vector<char>>& acl, int to) {
  if (int e = InjectedFault(SaveStep::Attributes)) return e;
  const int r = acl ? fsetxattr(to, kAccessList, acl->data(), acl->size(), 0)
                    : fremovexattr(to, kAccessList);
  if (r == 0) return 0;
  return errno == EOPNOTSUPP || (!acl && errno == ENODATA) ? 0 : errno;
}

// The old owner, else the old group alone (a user who may not give the file to its owner
// keeps it to its group), else the user's own.
int KeepOwner(const struct stat& old, int fd) {
  const auto give = [fd](uid_t uid, gid_t gid) {
    if (int e = InjectedFault(SaveStep::Owner)) return e;
    return fchown(fd, uid, gid) == 0 ? 0 : errno;
  };
  // EPERM: not allowed; EINVAL: an owner this system cannot name (another user namespace's);
  // EACCES, EOPNOTSUPP, ENOSYS: how network and user-space file systems refuse it.
  const auto refused = [](int e) {
    return e == EPERM || e == EINVAL || e == EACCES || e == EOPNOTSUPP || e == ENOSYS;
  };
  int e = give(old.st_uid, old.st_gid);
  if (refused(e)) e = give(static_cast<uid_t>(-1), old.st_gid);
  return refused(e) ? 0 : e;
}

// The old mode for the new file, whose owner and group are given: the set-user-id bit only
// where it has the old owner, the set-group-id bit only where it has the old group.
int KeepMode(const struct stat& old, int fd) {
  if (int e = InjectedFault(SaveStep::Mode)) return e;
  struct stat now {};
  if (fstat(fd, &now) != 0) return errno;
  mode_t mode = old.st_mode & 07777;
  if (now.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

// Gives the new file, the user's own and written, what the old one has besides its bytes: the
// attributes while the user may still set them, then the access list, the owner, the
// capabilities (an owner change clears them) and the mode last, since giving an owner clears
// the set-id bits.
int KeepWhatTheFileHad(const OldFile& old, int fd) {
  LaterAttributes later;
  if (int e = KeepAttributes(old, fd, later)) return e;
  if (int e = KeepAccessList(later.acl, fd)) return e;
  if (int e = KeepOwner(old.st, fd)) return e;
  if (later.capabilities) {
    if (int e = SetAttribute(fd, kCapabilities, *later.capabilities)) return e;
  }
  return KeepMode(old.st, fd);
}

// What WriteTemporary made and found.
struct Written {
  std::string temp;            // the new file's name
  bool exists = false;         // there is an old file
  bool openedToWrite = false;  // a file was opened for writing (no /proc; nothing written)
  struct stat found {};        // the old file as the save found it
  // The old file, held as a place where it was opened to write: open for writing, it could
  // not run meanwhile.
  HeldFile old;
  HeldFile made;  // the new file
  // Where a failed write could not remove its new file: the name it is left under, and why.
  std::string left;
  int leftError = 0;
};

// Writes data into a fresh temporary file beside target, flushed to disk, with what the file
// it will replace has besides its bytes. Returns 0 or an error code; what it made is in w,
// and on a failure nothing is left of it.
int WriteTemporary(const Place& target, std::string_view data, Written& w,
                   unsigned newMode = 0666) {
  OldFile old;
  std::string& temp = w.temp;
  const bool& exists = w.exists;
  if (int e = OpenOld(target, old, w.exists, w.openedToWrite)) return e;
  w.found = old.st;
  if (int e = InjectedFault(SaveStep::Create)) return e;
  const int dir = target.folder.get();
  int fd = -1;
  // A new file through the umask: it gets the user's usual permissions. One that replaces a
  // file is the user's alone, and writable, until it is given what the old file has.
  const unsigned mode = exists ? 0600 : newMode & 0777;
  if (int e = MakeWithFreshName(target, "", temp, [&](const std::string& name) {
        fd = openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd < 0 ? errno : 0;
      }))
    return e;
  w.made = HeldFile(Fd(fd));
  int e = exists && fchmod(fd, 0600) != 0 ? errno : 0;
  // The bytes first: a write by a user clears the set-id bits.
  if (e == 0) e = WriteAll(fd, data);
  if (e == 0 && exists) e = KeepWhatTheFileHad(old, fd);
  if (e == 0) e = InjectedFault(SaveStep::Sync);
  if (e == 0 && fsync(fd) != 0) e = errno;
  // The new file must be known by its descriptor: every later check asks it.
  struct stat st {};
  if (e == 0) e = InjectedFault(SaveStep::Stat);
  if (e == 0 && !w.made.Stat(st)) e = errno;
  // Closed for the close's own error (a network file system reports a failed write there),
  // once the file is held as a place only: held open for writing until the save ends, its
  // close would look like a write to whatever name it has by then.
  if (e == 0) {
    HeldFile place(Fd(openat(dir, temp.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)));
    struct stat held {};
    if (!place.Stat(held)) e = errno;
    if (e == 0 && !SameFile(held, st)) e = kFileChanged;
    const int closeFault = InjectedFault(SaveStep::Close);
    if (e == 0) {
      HeldFile writing = std::exchange(w.made, std::move(place));
      if (close(writing.Release()) != 0) e = errno;
    }
    if (e == 0) e = closeFault;
  }
  if (e != 0) {
    w.leftError = RemoveOwn(target, temp, "", w.made, nullptr, &w.left);
    if (w.left.empty()) w.leftError = 0;
    temp.clear();
  }
  w.old = HeldFile(std::move(w.openedToWrite ? old.place : old.fd));
  return e;
}

int RenameOver(const Place& target, const std::string& from) {
  if (int e = InjectedFault(SaveStep::Rename)) return e;
  const int dir = target.folder.get();
  return renameat(dir, from.c_str(), dir, target.name.c_str()) == 0 ? 0 : errno;
}

// A name in the folder other than `except` that leads to file, "" where none does; error is
// set where the folder could not be listed or a check failed (the file may have a name that was
// not found). The folder is listed once, and only a name whose listed inode number is the
// file's is checked; on an overlay, whose listing may give other numbers than its files have,
// every name is.
std::string NameOf(int folder, const HeldFile& file, const std::string& except, int& error) {
  struct stat st {};
  if (const int e = file.StatNow(st)) {
    error = e;
    return {};
  }
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return {};
  }
  DIR* list = fdopendir(fd);
  if (!list) {
    error = errno;
    close(fd);
    return {};
  }
  struct statfs fsInfo {};
  const bool overlay = fstatfs(fd, &fsInfo) == 0 && fsInfo.f_type == OVERLAYFS_SUPER_MAGIC;
  std::vector<std::string> others;  // names listed with another number (overlay)
  std::string found;
  const auto holds = [&](const char* name) {
    const int c = NameCheck(folder, name, st);
    if (Unchecked(c)) error = c;
    return c == 0;
  };
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(list);
    if (!entry) {
      if (errno != 0) error = errno;
      break;
    }
    if (entry->d_name == except) continue;
    if (entry->d_ino != st.st_ino) {
      if (overlay) others.emplace_back(entry->d_name);
      continue;
    }
    if (holds(entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(list);
  for (size_t k = 0; found.empty() && k < others.size(); ++k) {
    if (holds(others[k].c_str())) found = others[k];
  }
  return found;
}

// The path /proc gives an open descriptor, "" where it does not serve.
std::string ProcPath(int fd) {
  char buf[PATH_MAX];
  const ssize_t n =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// Where a file the save holds is in the folder, looked for again while another process moves
// it (one scan of the folder misses a name renamed meanwhile): 0 with its name; ENOENT where it
// has no name left (another process removed it); kFileMoved where it is under no name of the
// folder; kNamesKeptChanging where it moved each time it was looked for; the errno value of a
// check that failed (or of the folder's listing) where it was not found and that check could
// have found it. The path /proc gives the open file comes first: it says at one moment in which
// folder the file is (not where the name it was opened by is gone while another name holds it).
int Locate(int folder, const HeldFile& file, std::string& name, const std::string& except = {}) {
  static constexpr std::string_view kGone = " (deleted)";
  const std::string folderPath = ProcPath(folder);
  int error = 0;  // of the last check that could not tell
  const auto at = [&](const std::string& n) {
    const int c = file.Check(folder, n);
    if (Unchecked(c)) error = c;
    return c == 0;
  };
  const auto notFound = [&](int why) { return error != 0 ? error : why; };
  struct stat st {};
  if (const int e = file.StatNow(st)) return e;
  // A file whose one name is `except` has no other.
  if (!except.empty() && st.st_nlink == 1 && at(except)) return kFileMoved;
  for (int tries = 0; tries < 10; ++tries) {
    if (const int e = file.StatNow(st)) return e;
    if (st.st_nlink == 0) return ENOENT;
    std::string path = folderPath.empty() ? std::string() : ProcPath(file.fd());
    if (path.size() >= kGone.size() && path.compare(path.size() - kGone.size(), kGone.size(), kGone) == 0)
      path.clear();
    const size_t slash = path.rfind('/');
    const bool inFolder =
        slash != std::string::npos && path.substr(0, std::max<size_t>(slash, 1)) == folderPath;
    name = inFolder ? path.substr(slash + 1) : std::string();
    const bool onlyExcept = inFolder && name == except;
    if (inFolder && !onlyExcept && at(name)) return 0;
    name = NameOf(folder, file, except, error);
    if (!name.empty()) return 0;
    if (onlyExcept) return notFound(kFileMoved);
    // /proc says it is in another folder.
    if (!path.empty() && !inFolder) return kFileMoved;
    if (path.empty() && tries == 2) return notFound(kFileMoved);
  }
  return notFound(kNamesKeptChanging);
}

// Renames name `from` over `to` in the target's folder once `to` is checked to lead to file,
// `from` then cleared: 0, kFileChanged where `to` leads to another file or none (left as it
// was), or an errno value (that of a failed check). Between the check and the rename (a hold)
// the window stays that a file another process puts under `to` is replaced (names that cannot
// be exchanged): the group save then fails where one of its new files lost its name, and keeps
// every old file's last name (GroupSave::Run, Fail).
int RenameOverChecked(const Place& target, std::string& from, const std::string& to,
                      const HeldFile& file) {
  const int dir = target.folder.get();
  if (const int c = file.Check(dir, to)) return c;
  Hold(GroupSaveHold::Replace, target.PathOf(to));
  struct stat moved {};
  if (fstatat(dir, from.c_str(), &moved, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (renameat(dir, from.c_str(), dir, to.c_str()) != 0) return errno;
  // Where another process had put the file itself under `to`, the rename did nothing and both
  // names stay: the name changed meanwhile. (A check that cannot tell leaves the rename's own
  // answer.)
  if (NameCheck(dir, from, moved) == 0) return kFileChanged;
  from.clear();
  return 0;
}

void SyncFolder(const Place& target) {
  const int fd = openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes) {
  data.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno;
  struct stat st {};
  int e = 0;
  if (fstat(fd, &st) != 0) e = errno;
  else if (!S_ISREG(st.st_mode)) e = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
  else if (static_cast<unsigned long long>(st.st_size) > maxBytes) e = kFileTooLarge;
  char buf[65536];
  while (e == 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      e = errno;
    } else if (n == 0) {
      break;
    } else if (data.size() + static_cast<size_t>(n) > maxBytes) {
      e = kFileTooLarge;  // grew while being read
    } else {
      data.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  if (e != 0) data.clear();
  return e;
}

std::string FileErrorText(int code) {
  switch (code) {
    case 0: return "no error";
    case kNotRegularFile: return "not a regular file";
    case kFileTooLarge: return "the file is too large";
    case kAttributesUnreadable:
      return "its extended attributes cannot be read, so saving could lose them";
    case kFileChanged:
      return "the file changed or could not be opened during the save; nothing was changed";
    case kFileChangedOpenedToWrite:
      return "the file changed during the save; nothing was written, but a file of its folder "
             "was opened for writing or given another name, which on an overlay copies it up "
             "and parts its hard links";
    case kFileMoved: return "another process moved the new file out of its folder";
    case kNamesKeptChanging:
      return "another process kept moving the new file within its folder during the save";
    case kOldFileNotCopied:
      return "this file system can neither give the old file a second name nor exchange names, "
             "and the old file cannot be read to keep a copy of it";
    case kOldOwnerNotKept:
      return "this file system can neither give the old file a second name nor exchange names, "
             "and a copy of the old file cannot keep its owner and group, so a failed save could "
             "not put it back as it was";
    case kOldContentKeptAside:
      return "its old file is under no other name in its folder, so the name it was given for "
             "the save stays";
    case kFileChangedNotUndone:
      return "another process changed the file's name during the save, and the save could not "
             "undo everything it did";
    default: return std::strerror(code);
  }
}

int SaveFileSafely(const std::string& path, std::string_view data, unsigned newMode,
                   size_t* nameMax, std::string* left) {
  if (left) left->clear();
  if (path.empty()) return ENOENT;
  Place target;
  Written w;
  size_t limit = 0;
  int e = ResolveTarget(path, SaverTag(), target, limit);
  if (nameMax) *nameMax = limit;
  if (e == 0) e = WriteTemporary(target, data, w, newMode);
  if (e == kFileChanged && w.openedToWrite) e = kFileChangedOpenedToWrite;
  if (e == 0 && (e = RenameOver(target, w.temp)) != 0)
    RemoveOwn(target, w.temp, "", w.made, nullptr, &w.left);
  if (left && !w.left.empty()) *left = target.PathOf(w.left);
  if (e != 0) return e;
  SyncFolder(target);
  return 0;
}

namespace {

// A save of several files as one step: every new file is written, and every old one kept
// under a second name (else, where names cannot be exchanged either, as a copy), before any
// replacement; a failure puts back those replaced and removes what the save made. Each step
// acts on the files the save holds open (those it made and those it found), whatever other
// processes do with their names meanwhile. A check that fails is never a reason to remove a
// file: in doubt the file stays, and the words name it.
class GroupSave {
 public:
  explicit GroupSave(const std::vector<FileContent>& files)
      : files_(files), members_(files.size()), tag_(SaverTag()) {}
  int Run(GroupSaveFailure* failure);

 private:
  // A file of the group.
  struct Member {
    Place target;
    Written w;           // the new file (w.temp until it takes its place) and the old one found
    std::string backup;  // the old file's second name, or its copy's name
    // No second name for the old file: the system refused one (a file the user may not both
    // read and write, a set-id one, a file system without hard links), or the user could not
    // remove it again (a sticky folder, neither it nor the file the user's). The temporary and
    // the old file swap names instead, where names can be exchanged; elsewhere the old content
    // is copied (copy).
    int linkRefused = 0;
    bool touched = false;  // the save acted on the file's name (a replacement begun)
    HeldFile copy;  // the old content's copy under backup, where it has one
    // The file is named again later in the group (by the same name, or through links), whose
    // content it takes: this member does nothing.
    bool namedAgain = false;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    // The file under backup: the old file, or its copy.
    const HeldFile& Kept() const { return copy.held() ? copy : w.old; }
  };

  int Prepare(size_t i);
  int GiveOldFileSecondName(Member& m);
  int Replace(size_t i);
  int ReplaceNew(Member& m);
  int ReplaceOver(Member& m);
  int ExchangeRefused(size_t i, bool& refused);
  int CopyOldContent(size_t i);
  int SwapBack(size_t i, const std::string& aside, int why);
  int NewFileBack(Member& m, bool& unchecked);
  void KeepExchangedOldFile(size_t i, std::string aside);
  int Undo(size_t replaced, int e, GroupSaveFailure* failure, size_t failed);
  int PutBack(size_t i);
  int PutBackOver(Member& m, const std::string& at);
  void RemoveMade(size_t i);
  // What a name the save made holds, as its words say.
  enum class Content { New, Old, Empty, UnfinishedCopy };
  int RemoveName(size_t i, std::string& name, const HeldFile& file, std::string_view end);
  int RemoveName(size_t i, std::string& name, const HeldFile& file, std::string_view end,
                 Content content);
  int Fail(size_t i, int e, GroupSaveFailure* failure);
  void Leave(size_t i, int error, const std::string& otherFrom = {},
             const std::string& otherAt = {});
  void LeaveName(size_t i, int error, const std::string& name, Content content);
  bool CopiedUp() const;
  void Done(SaveStep step, size_t i) const {
    if (g_groupSaveStep) g_groupSaveStep(step, files_[i].path);
  }

  const std::vector<FileContent>& files_;
  std::vector<Member> members_;
  GroupSaveFailure left_;
  bool openedToWrite_ = false;  // a file was opened for writing (no /proc)
  const std::string tag_;       // of the save's fresh names
};

int GroupSave::Run(GroupSaveFailure* failure) {
  for (size_t i = 0; i < members_.size(); ++i) {
    if (int e = Prepare(i)) return Fail(i, e, failure);
  }
  for (size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].namedAgain) continue;
    if (int e = Replace(i)) return Undo(i, e, failure, i);
    Done(SaveStep::Rename, i);
  }
  // "Saved" only with every new file under a name: where names cannot be exchanged, another
  // process's rename between a check and a replacement can put one new file where another
  // replaces it.
  // A check that cannot tell is no proof: the save is undone with its error.
  for (size_t i = 0; i < members_.size(); ++i) {
    if (members_[i].namedAgain) continue;
    struct stat st {};
    if (const int e = members_[i].w.made.StatNow(st)) return Undo(members_.size(), e, failure, i);
    if (st.st_nlink == 0) return Undo(members_.size(), kFileChanged, failure, i);
  }
  for (Member& m : members_) SyncFolder(m.target);
  for (size_t i = 0; i < members_.size(); ++i) RemoveMade(i);
  if (failure) *failure = std::move(left_);  // names it could not remove
  return 0;
}

// Members before `replaced` are put back (an old file that cannot be stays under its second
// name), and the save fails at member `failed`.
int GroupSave::Undo(size_t replaced, int e, GroupSaveFailure* failure, size_t failed) {
  for (size_t j = 0; j < replaced; ++j) {
    if (members_[j].namedAgain) continue;
    if (int r = PutBack(j)) Leave(j, r);
    Done(SaveStep::Restore, j);
  }
  return Fail(failed, e, failure);
}

// Finds member i's file, writes its new file and gives its old file a second name. A file
// named by an earlier member too takes this member's content: the earlier one does nothing.
int GroupSave::Prepare(size_t i) {
  Member& m = members_[i];
  size_t nameMax = 0;
  if (int e = ResolveTarget(files_[i].path, tag_, m.target, nameMax)) return e;
  struct stat folder {};
  if (fstat(m.target.folder.get(), &folder) != 0) return errno;
  m.folderDevice = folder.st_dev;
  m.folderInode = folder.st_ino;
  for (size_t k = 0; k < i; ++k) {
    Member& earlier = members_[k];
    if (earlier.namedAgain || earlier.folderDevice != m.folderDevice ||
        earlier.folderInode != m.folderInode || earlier.target.name != m.target.name)
      continue;
    // The old file is still in place: its temporary and second name go.
    RemoveMade(k);
    earlier.namedAgain = true;
  }
  const int e = WriteTemporary(m.target, files_[i].data, m.w);
  openedToWrite_ |= m.w.openedToWrite;
  if (!m.w.left.empty()) LeaveName(i, m.w.leftError, m.w.left, Content::New);
  if (e != 0 || !m.w.exists) return e;
  const uid_t user = geteuid();
  int f = 0;
  if ((folder.st_mode & S_ISVTX) && user != folder.st_uid && user != m.w.found.st_uid) {
    f = EPERM;
  } else {
    f = GiveOldFileSecondName(m);
    if (f == 0) Done(SaveStep::Link, i);
    if (f != EPERM) return f;
  }
  m.linkRefused = f;
  // Where names cannot be exchanged either, only a copy can be put back; it is made before
  // any file is replaced.
  bool refused = false;
  if (const int x = ExchangeRefused(i, refused)) return x;
  return refused ? CopyOldContent(i) : 0;
}

// Whether the file system of member i's folder refuses to exchange names, tried on two names of
// the save's own before anything is replaced: its new file's and an empty file's made for it.
int GroupSave::ExchangeRefused(size_t i, bool& refused) {
  Member& m = members_[i];
  const int dir = m.target.folder.get();
  std::string probe;
  int fd = -1;
  if (int e = MakeWithFreshName(m.target, "", probe, [&](const std::string& fresh) {
        fd = openat(dir, fresh.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd < 0 ? errno : 0;
      }))
    return e;
  const HeldFile empty{Fd(fd)};
  const int e = RenameIn(dir, probe, m.w.temp, RENAME_EXCHANGE);
  refused = FlagsRefused(e);
  // Exchanged: each name now holds the other's file.
  if (e == 0) std::swap(probe, m.w.temp);
  RemoveName(i, probe, empty, "", Content::Empty);
  return refused ? 0 : e;
}

// Before any replacement, gives the old file found a second name (a hard link): through its
// descriptor where /proc serves, else through its name, checked (kFileChanged where the name
// led to another file or to none; the errno value of a check that failed, the name kept).
int GroupSave::GiveOldFileSecondName(Member& m) {
  const int dir = m.target.folder.get();
  const std::string proc = "/proc/self/fd/" + std::to_string(m.w.old.fd());
  int e = MakeWithFreshName(m.target, kBackupTag, m.backup, [&](const std::string& name) {
    if (int g = InjectedFault(SaveStep::Link)) return g;
    if (InjectedFault(SaveStep::ProcFd) == 0) {
      if (linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
      if (errno != ENOENT) return errno;
    }
    return linkat(dir, m.target.name.c_str(), dir, name.c_str(), 0) == 0 ? 0 : errno;
  });
  const int c = e == 0 ? m.w.old.Check(dir, m.backup) : 0;
  if (Unchecked(c)) return c;
  if (c == kFileChanged) {
    // Another file had taken the name: its second name goes again, as that file.
    const HeldFile other(Fd(openat(dir, m.backup.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC)));
    RemoveOwn(m.target, m.backup, kBackupTag, other);
    m.backup.clear();
    e = kFileChanged;
  }
  if (e != 0 && e != kFileChanged && m.w.old.Check(dir, m.target.name) == kFileChanged)
    e = kFileChanged;
  return e;
}

// Member i's new file takes the place of the file found; one whose name another file took
// meanwhile is refused (kFileChanged), and that file keeps the name.
int GroupSave::Replace(size_t i) {
  if (int e = InjectedFault(SaveStep::Rename)) return e;
  Member& m = members_[i];
  m.touched = true;
  if (!m.w.exists) return ReplaceNew(m);
  const int dir = m.target.folder.get();
  const int e = RenameIn(dir, m.w.temp, m.target.name, RENAME_EXCHANGE);
  if (FlagsRefused(e)) return ReplaceOver(m);
  if (e != 0) return e;
  // The new file and whatever the name held swapped names: that must be the file found. It
  // is taken aside under a name that says it is old content, and checked there; a check that
  // fails swaps the names back as well, and is the answer.
  std::string aside = m.w.temp;
  if (std::string fresh; TakeAside(m.target, m.w.temp, kBackupTag, fresh) == 0) aside = fresh;
  if (const int c = m.w.old.Check(dir, aside)) return SwapBack(i, aside, c);
  m.w.temp.clear();
  KeepExchangedOldFile(i, std::move(aside));
  return 0;
}

// A new file where there was none takes the name without replacing: a file that appeared
// under it meanwhile keeps it (kFileChanged).
int GroupSave::ReplaceNew(Member& m) {
  const int dir = m.target.folder.get();
  const std::string& name = m.target.name;
  int e = RenameIn(dir, m.w.temp, name, RENAME_NOREPLACE);
  if (FlagsRefused(e)) {
    // No rename without replacing here: a second name never replaces a file either.
    e = linkat(dir, m.w.temp.c_str(), dir, name.c_str(), 0) == 0 ? 0 : errno;
    if (e == 0) {
      RemoveOwn(m.target, m.w.temp, "", m.w.made);
    } else if (e != EEXIST) {
      // Nor a second name: the name is checked, then taken.
      struct stat st {};
      if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return kFileChanged;
      if (errno != ENOENT) return errno;
      e = renameat(dir, m.w.temp.c_str(), dir, name.c_str()) == 0 ? 0 : errno;
    }
  }
  if (e == EEXIST) return kFileChanged;
  if (e == 0) m.w.temp.clear();
  return e;
}

// Where names cannot be exchanged: the old file keeps its second name (else its content a
// copy), and the new file takes the name by replacing, once the name is checked to lead to the
// file found, so that a reader always finds the old or the new file there; a failure leaves
// the old file under its name.
int GroupSave::ReplaceOver(Member& m) {
  if (m.backup.empty()) return kOldFileNotCopied;
  return RenameOverChecked(m.target, m.w.temp, m.target.name, m.w.old);
}

// The old content's copy beside member i's file, with what the old file has besides its bytes,
// where it can get no second name and names cannot be exchanged: a put-back renames the copy
// over the new file. It is written under a fresh name of its own and given a fresh `.old` name
// only once it is whole and flushed. kOldFileNotCopied where the old file cannot be read,
// kOldOwnerNotKept where the copy cannot have its owner and group.
int GroupSave::CopyOldContent(size_t i) {
  Member& m = members_[i];
  const int dir = m.target.folder.get();
  OldFile old;
  old.st = m.w.found;
  old.fd = Fd(fcntl(m.w.old.fd(), F_DUPFD_CLOEXEC, 0));
  if (old.fd.get() < 0) return errno;
  const int flags = fcntl(old.fd.get(), F_GETFL);
  if (flags < 0 || (flags & O_PATH) || (flags & O_ACCMODE) == O_WRONLY) return kOldFileNotCopied;
  std::string name;
  int fd = -1;
  if (int e = MakeWithFreshName(m.target, "", name, [&](const std::string& fresh) {
        if (int g = InjectedFault(SaveStep::Create)) return g;
        fd = openat(dir, fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd < 0 ? errno : 0;
      }))
    return e;
  HeldFile copy{Fd(fd)};
  int e = 0;
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(old.fd.get(), buf, sizeof buf, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      e = n < 0 ? errno : 0;
      break;
    }
    if ((e = WriteAll(fd, std::string_view(buf, static_cast<size_t>(n)))) != 0) break;
    at += n;
  }
  if (e == 0) e = KeepWhatTheFileHad(old, fd);
  struct stat st {};
  if (e == 0 && fstat(fd, &st) != 0) e = errno;
  if (e == 0 && (st.st_uid != old.st.st_uid || st.st_gid != old.st.st_gid)) e = kOldOwnerNotKept;
  if (e == 0) e = InjectedFault(SaveStep::Sync);
  if (e == 0 && fsync(fd) != 0) e = errno;
  // Whole: it takes a fresh `.old` name, never replacing a file (where the file system cannot
  // rename without replacing, the fresh name is checked, then taken).
  std::string whole;
  if (e == 0) {
    e = MakeWithFreshName(m.target, kBackupTag, whole, [&](const std::string& fresh) {
      const int r = RenameIn(dir, name, fresh, RENAME_NOREPLACE);
      if (!FlagsRefused(r)) return r;
      struct stat there {};
      if (fstatat(dir, fresh.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
      if (errno != ENOENT) return errno;
      return renameat(dir, name.c_str(), dir, fresh.c_str()) == 0 ? 0 : errno;
    });
  }
  if (e != 0) {
    RemoveName(i, name, copy, "", Content::UnfinishedCopy);
    return e;
  }
  m.backup = std::move(whole);
  m.copy = std::move(copy);
  return 0;
}

// Another file had taken the name of member i's file, or a check of the file given name aside
// by the exchange failed (why: kFileChanged or the check's errno value): the names swap back,
// and the new file must be back under a name of the save's own. Where a second change moved
// the new file away, so that the name is free, the file aside takes its name back without
// replacing, and the new file is removed where it is in the folder. Returns why; what it could
// not undo is left said.
int GroupSave::SwapBack(size_t i, const std::string& aside, int why) {
  Member& m = members_[i];
  const int dir = m.target.folder.get();
  const std::string& name = m.target.name;
  Hold(GroupSaveHold::SwapBack, files_[i].path);
  int e = InjectedFault(SaveStep::Restore);
  if (e == 0) e = RenameIn(dir, aside, name, RENAME_EXCHANGE);
  if (e == 0) {
    m.w.temp = aside;
    bool unchecked = false;
    if (const int r = NewFileBack(m, unchecked)) {
      // A check that could not tell: the file is taken for the save's own, unchecked.
      if (unchecked) {
        LeaveName(i, r, m.w.temp, Content::New);
      } else {
        Leave(i, r, name, m.w.temp);
      }
      m.w.temp.clear();
    }
    return why;
  }
  if (e == ENOENT) e = RenameIn(dir, aside, name, RENAME_NOREPLACE);
  // The file aside: another file, or the old one where its check could not tell.
  if (e != 0 && Unchecked(why)) {
    LeaveName(i, why, aside, Content::Old);
  } else if (e != 0) {
    Leave(i, e, name, aside);
  }
  // The new file: under the name still (the exchange failed), or where a second change put it.
  m.w.temp.clear();
  std::string at;
  const int where = Locate(dir, m.w.made, at);
  if (where == 0 && at != name) {
    m.w.temp = at;  // removed with what the save made
  } else if (where != ENOENT) {
    Leave(i, where == 0 ? e : where);
  }
  return why;
}

// The new file, back under its temporary name after a change undone: where a second change
// moved it within the folder meanwhile, it swaps names with what took its place there, so
// that every other file gets its name back. Returns 0 where it is back, else why not: where it
// is (Locate's answer: kFileMoved only out of the folder) or the exchange's errno value;
// unchecked is set where the check of its temporary name failed (the answer is its error).
int GroupSave::NewFileBack(Member& m, bool& unchecked) {
  const int dir = m.target.folder.get();
  for (int tries = 0; tries < 3; ++tries) {
    if (const int c = m.w.made.Check(dir, m.w.temp); c != kFileChanged) {
      unchecked = c != 0;
      return c;
    }
    std::string at;
    if (const int where = Locate(dir, m.w.made, at)) return where;
    if (const int e = RenameIn(dir, m.w.temp, at, RENAME_EXCHANGE)) return e;
  }
  const int c = m.w.made.Check(dir, m.w.temp);
  unchecked = Unchecked(c);
  return c == kFileChanged ? kNamesKeptChanging : c;
}

// After the exchange, the old file replaced and just checked under a name aside: that name
// becomes its second name, or goes as any further name of the old file where it has one
// already.
void GroupSave::KeepExchangedOldFile(size_t i, std::string aside) {
  Member& m = members_[i];
  if (m.copy.held()) {
    // The old file itself is kept: its copy goes.
    RemoveName(i, m.backup, m.copy, kBackupTag);
    m.copy = HeldFile();
  }
  if (m.backup.empty()) {
    m.backup = std::move(aside);
  } else {
    RemoveName(i, aside, m.w.old, kBackupTag);
  }
}

// Member i put back: the old file (or its copy) takes the place of the new one in its folder,
// wherever it is now (its own name, where another process moved the new one out of the folder
// or removed it, and nothing took the name); a new one where there was none is removed. Each
// name is checked where it is acted on: a file another process put there meanwhile keeps its
// name, and the new file is looked for again.
int GroupSave::PutBack(size_t i) {
  if (int r = InjectedFault(SaveStep::Restore)) return r;
  Member& m = members_[i];
  const int dir = m.target.folder.get();
  for (int tries = 0; tries < 3; ++tries) {
    std::string at = m.target.name;
    const int where = m.w.made.IsAt(dir, at) ? 0 : Locate(dir, m.w.made, at);
    if (where == kNamesKeptChanging) return where;
    if (where != 0 && !m.w.exists) return where == ENOENT ? 0 : where;
    // The old content is under its name again (another process moved it there, or a rename
    // between two names of it did nothing): the new file goes where it is.
    const bool newElsewhere =
        where == 0 ? at != m.target.name : where == kFileMoved || where == ENOENT;
    if (newElsewhere && m.Kept().IsAt(dir, m.target.name)) {
      // Where it moved meanwhile, it is looked for again.
      if (where == 0 && RemoveName(i, at, m.w.made, "") == kFileChanged) continue;
      RemoveName(i, m.backup, m.Kept(), kBackupTag);
      return 0;
    }
    if (where != 0) {
      int e = RenameIn(dir, m.backup, m.target.name, RENAME_NOREPLACE);
      if (FlagsRefused(e)) {
        // A second name never replaces a file: the old file takes it, then drops its other.
        e = linkat(dir, m.backup.c_str(), dir, m.target.name.c_str(), 0) == 0 ? 0 : errno;
        if (e == 0) RemoveName(i, m.backup, m.Kept(), kBackupTag);
      }
      if (e == EEXIST && where == kFileMoved) return kFileMoved;
      if (e != 0) return e;
      m.backup.clear();
      return 0;
    }
    if (!m.w.exists) {
      std::string other;
      const int e = RemoveOwn(m.target, at, "", m.w.made, &other);
      if (!other.empty()) Leave(i, e, at, other);
      // Another file had taken the name: the new file is looked for again.
      if (e == kFileChanged || !other.empty()) continue;
      return e;
    }
    Hold(GroupSaveHold::PutBack, m.target.PathOf(at));
    int e = RenameIn(dir, m.backup, at, RENAME_EXCHANGE);
    if (FlagsRefused(e)) e = PutBackOver(m, at);
    if (e == kFileChanged) continue;
    if (e != 0 || m.backup.empty()) return e;
    // The new file, now under the old file's second name, is removed there; one its check
    // cannot tell stays, said.
    const int c = m.w.made.Check(dir, m.backup);
    if (c == 0) {
      RemoveName(i, m.backup, m.w.made, "");
      return 0;
    }
    if (c != kFileChanged) {
      LeaveName(i, c, m.backup, Content::New);
      return 0;
    }
    // Another file had taken the name meanwhile: the names swap back, checked.
    if (RenameIn(dir, m.backup, at, RENAME_EXCHANGE) != 0) return kNamesKeptChanging;
    const int back = m.w.old.Check(dir, m.backup);
    if (back != 0) return back == kFileChanged ? kNamesKeptChanging : back;
  }
  return kNamesKeptChanging;
}

// Where names cannot be exchanged: the old file (or its copy) takes the name that holds its
// new file by replacing it, once checked, so that a reader finds the old or the new file
// there; kFileChanged where another file has the name (it keeps it).
int GroupSave::PutBackOver(Member& m, const std::string& at) {
  return RenameOverChecked(m.target, m.backup, at, m.w.made);
}

// Removes member i's temporary and its old file's second name or copy (the old file still
// under its own name, or replaced on purpose), each as the file the save holds.
void GroupSave::RemoveMade(size_t i) {
  Member& m = members_[i];
  RemoveName(i, m.w.temp, m.w.made, "");
  RemoveName(i, m.backup, m.Kept(), kBackupTag);
}

// Removes a name of member i's folder as file; a name it could not remove is said.
int GroupSave::RemoveName(size_t i, std::string& name, const HeldFile& file,
                          std::string_view end) {
  return RemoveName(i, name, file, end,
                    &file == &members_[i].w.made ? Content::New : Content::Old);
}

// The same, content saying what the name holds. Returns RemoveOwn's answer.
int GroupSave::RemoveName(size_t i, std::string& name, const HeldFile& file,
                          std::string_view end, Content content) {
  if (name.empty()) return 0;
  std::string other, left;
  const int e = RemoveOwn(members_[i].target, name, end, file, &other, &left);
  if (!other.empty()) {
    Leave(i, EEXIST, name, other);
  } else if (!left.empty()) {
    LeaveName(i, e, left, content);
  }
  name.clear();
  return e;
}

// Ends the save, failed at member i: what it made is removed, and the answer says what it
// left. An old file's second name (or copy) is removed only where the old file is found under
// another name of its folder; else it stays, said. "Nothing was changed" is said only where
// nothing is left.
int GroupSave::Fail(size_t i, int e, GroupSaveFailure* failure) {
  for (size_t k = 0; k < members_.size(); ++k) {
    Member& m = members_[k];
    if (!m.backup.empty()) {
      // The old file under its own name first (always so where nothing was replaced), else
      // under another one.
      const int dir = m.target.folder.get();
      std::string at;
      int where = m.w.old.Check(dir, m.target.name);
      if (where != 0)
        where = Locate(dir, m.w.old, at, m.copy.held() ? std::string() : m.backup);
      const int why = Unchecked(where) ? where : kOldContentKeptAside;
      if (where != 0 && m.touched) {
        Leave(k, why);
      } else if (where != 0) {
        // Never replaced: its second name (or copy) stays, said as what the save checked.
        LeaveName(k, why, m.backup, Content::Old);
        m.backup.clear();
      }
    }
    RemoveMade(k);
  }
  left_.path = files_[i].path;
  if (e == kFileChanged && (openedToWrite_ || CopiedUp())) e = kFileChangedOpenedToWrite;
  if ((e == kFileChanged || e == kFileChangedOpenedToWrite) && !left_.notPutBack.empty())
    e = kFileChangedNotUndone;
  if (failure) *failure = std::move(left_);
  return e;
}

// Says what the save leaves of member i, and why (error): where its new content is and where
// its old content is, each checked there (an old content under its second name keeps it,
// whatever its check says); or, where otherFrom is given, another process's file the save
// moved from that name to otherAt to check it and could not give its name back.
void GroupSave::Leave(size_t i, int error, const std::string& otherFrom,
                      const std::string& otherAt) {
  Member& m = members_[i];
  const int dir = m.target.folder.get();
  // A name of the folder as a path, the name saved as it was given.
  const auto pathOf = [&](const std::string& name) {
    return name == m.target.name ? files_[i].path : m.target.PathOf(name);
  };
  NotPutBack n;
  n.saved = files_[i].path;
  n.error = error;
  n.hadOldFile = m.w.exists;
  if (!otherFrom.empty()) {
    n.otherFrom = pathOf(otherFrom);
    n.otherAt = pathOf(otherAt);
    left_.notPutBack.push_back(std::move(n));
    return;
  }
  std::string at;
  // (Not under its temporary name, which goes with what the save made.)
  if (Locate(dir, m.w.made, at) == 0 && at != m.w.temp) n.path = pathOf(at);
  if (m.w.exists) {
    // The old file under a name of its own, else its second name (or copy), which stays.
    const std::string except = m.copy.held() ? std::string() : m.backup;
    if (Locate(dir, m.w.old, at, except) == 0) {
      n.oldContent = pathOf(at);
    } else if (!m.backup.empty()) {
      const int c = m.Kept().Check(dir, m.backup);
      if (c != kFileChanged) n.oldContent = pathOf(m.backup);
      if (Unchecked(c)) n.unchecked = c;
      m.backup.clear();
    }
  }
  left_.notPutBack.push_back(std::move(n));
}

// Says that a name of member i's folder the save could not remove, or could not check, is left
// (error: why), holding what content says.
void GroupSave::LeaveName(size_t i, int error, const std::string& name, Content content) {
  Member& m = members_[i];
  NotPutBack n;
  n.saved = files_[i].path;
  n.error = error;
  n.hadOldFile = m.w.exists;
  n.leftName = true;
  n.partial = content == Content::Empty || content == Content::UnfinishedCopy;
  (content == Content::New || content == Content::Empty ? n.path : n.oldContent) =
      m.target.PathOf(name);
  left_.notPutBack.push_back(std::move(n));
}

// Whether the save copied an old file up (an overlay), which parts its hard links.
bool GroupSave::CopiedUp() const {
  return std::any_of(members_.begin(), members_.end(), [](const Member& m) {
    struct stat st {};
    return m.w.exists && m.w.old.Stat(st) && !SameFile(st, m.w.found);
  });
}

}  // namespace

int SaveFilesTogether(const std::vector<FileContent>& files, GroupSaveFailure* failure) {
  return GroupSave(files).Run(failure);
}

std::string NotPutBackText(const GroupSaveFailure& failure) {
  std::string text;
  for (const NotPutBack& n : failure.notPutBack) {
    if (!text.empty()) text += "; ";
    if (!n.otherAt.empty()) {
      text += "another process's file that had the name " + n.otherFrom + " during the save of " +
              n.saved + " is in " + n.otherAt + " (" + FileErrorText(n.error) + ")";
      continue;
    }
    if (n.leftName) {
      const bool old = n.path.empty();
      const char* what = n.partial ? (old ? "an unfinished copy of its old content"
                                          : "an empty file the save made")
                                   : (old ? "its old content" : "its new content");
      text += n.saved + ": a name the save made " +
              (n.error == kOldContentKeptAside ? "stays"
               : n.error == kFileChanged       ? "could not be removed"
                                               : "could not be checked or removed") +
              " (" + FileErrorText(n.error) + "): " + what + " is in " +
              (old ? n.oldContent : n.path);
      continue;
    }
    text += n.saved + (n.hadOldFile ? " could not be put back (" : " could not be removed again (") +
            FileErrorText(n.error) + ")";
    std::string where;
    if (n.path != n.saved && !n.path.empty()) where = "its new content is in " + n.path;
    if (!n.oldContent.empty()) {
      where += (where.empty() ? "" : ", ") + std::string("its old content is in ") + n.oldContent;
      if (n.unchecked != 0)
        where += " (not checked: " + FileErrorText(n.unchecked) + "; the name is left as it was)";
    } else if (n.hadOldFile) {
      where += (where.empty() ? "" : ", ") + std::string("its old content is no longer in its folder");
    }
    if (!where.empty()) text += ": " + where;
  }
  return text;
}

void InjectSaveFault(SaveStep step, int error, int after, int times) {
  g_faults[static_cast<int>(step)] = Fault{error, after, times};
}

void InjectAttributeChange(std::function<void(const std::string& name)> change) {
  g_attributeChange = std::move(change);
}

void InjectOldFileOpen(std::function<void(OldFileOpen how)> change) {
  g_oldFileOpen = std::move(change);
}

void InjectGroupSaveStep(std::function<void(SaveStep done, const std::string& path)> change) {
  g_groupSaveStep = std::move(change);
}

void InjectGroupSaveHold(std::function<void(GroupSaveHold at, const std::string& path)> change) {
  g_groupSaveHold = std::move(change);
}

void RefuseRenameFlags(unsigned flags) { g_refusedRenames = flags; }

void ClearSaveFaults() {
  g_groupSaveHold = nullptr;
  g_refusedRenames = 0;
  for (Fault& f : g_faults) f = Fault{};
  g_groupSaveStep = nullptr;
  g_attributeChange = nullptr;
  g_oldFileOpen = nullptr;
}

}  // namespace formkit
