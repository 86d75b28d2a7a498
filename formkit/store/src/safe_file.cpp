#include "formkit/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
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

 private:
  int fd_ = -1;
};

// A file as its folder (opened) and its name in it. Every step of a save works relative to
// the folder, so the length of the folder's path never adds to that of the names it makes.
struct Place {
  Fd folder;
  std::string folderPath;  // as the save reached it, for messages
  std::string name;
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

// The file a save must replace: symbolic links followed to their final target as the system
// follows them. On ENAMETOOLONG, nameMax is the limit of the name found too long (0 where
// the whole path is too long).
int ResolveTarget(const std::string& path, Place& target, size_t& nameMax) {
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
  size_t nameMax = NameMax(target.folder.get());
  if (nameMax == 0) nameMax = NAME_MAX;
  int e = EEXIST;
  for (int attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
    name = TemporaryName(target.name,
                         ".saving-" + std::to_string(getpid()) + "-" + std::to_string(counter++),
                         nameMax);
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
};

// Whether two stats are of one file.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a name in a folder leads (links not followed) to the file st is of.
bool NameHolds(int folder, const std::string& name, const struct stat& st) {
  struct stat now {};
  return fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st);
}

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

// Moves whatever a name of the folder holds to a fresh name (ending in end) without replacing
// anything: 0 or an errno value (ENOENT: the name holds nothing; EINVAL: no rename without
// replacing here).
int TakeAside(const Place& target, const std::string& name, std::string_view end,
              std::string& aside) {
  return MakeWithFreshName(target, end, aside, [&](const std::string& fresh) {
    return RenameIn(target.folder.get(), name, fresh, RENAME_NOREPLACE);
  });
}

// Removes a name of the target's folder where it leads to the file st is of (one the save made,
// or a further name of an old file): the file is taken aside to a fresh name first, checked
// there and removed, so that no name changed meanwhile makes it remove another file; another
// file found goes back to its name. Returns 0, kFileChanged where the name held another file
// or none (left as it was), or an errno value; stray is set where another file could not get
// its name back (taken again meanwhile) and is left under that fresh name. Where the file
// system cannot rename without replacing, the name is checked, then removed.
int RemoveOwn(const Place& target, const std::string& name, std::string_view end,
              const struct stat& st, std::string* stray = nullptr) {
  const int dir = target.folder.get();
  Hold(GroupSaveHold::Remove, target.PathOf(name));
  std::string aside;
  int e = TakeAside(target, name, end, aside);
  if (FlagsRefused(e)) {
    if (!NameHolds(dir, name, st)) return kFileChanged;
    return unlinkat(dir, name.c_str(), 0) == 0 ? 0 : errno;
  }
  if (e != 0) return e == ENOENT ? kFileChanged : e;
  if (NameHolds(dir, aside, st)) return unlinkat(dir, aside.c_str(), 0) == 0 ? 0 : errno;
  e = RenameIn(dir, aside, name, RENAME_NOREPLACE);
  if (e == 0) return kFileChanged;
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
    if (!NameHolds(dir, target.name, st)) error = kFileChanged;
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
  struct stat old {};          // the old file found
  struct stat made {};         // the new file
  Fd oldFd;                    // the old file, kept open where keepOld is asked
};

// Writes data into a fresh temporary file beside target, flushed to disk, with what the file
// it will replace has besides its bytes. Returns 0 or an error code; what it made is in w.
int WriteTemporary(const Place& target, std::string_view data, Written& w,
                   unsigned newMode = 0666, bool keepOld = false) {
  OldFile old;
  std::string& temp = w.temp;
  const bool& exists = w.exists;
  if (int e = OpenOld(target, old, w.exists, w.openedToWrite)) return e;
  w.old = old.st;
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
  int e = exists && fchmod(fd, 0600) != 0 ? errno : 0;
  // The bytes first: a write by a user clears the set-id bits.
  if (e == 0) e = WriteAll(fd, data);
  if (e == 0 && exists) e = KeepWhatTheFileHad(old, fd);
  if (e == 0) e = InjectedFault(SaveStep::Sync);
  if (e == 0 && fsync(fd) != 0) e = errno;
  const bool made = fstat(fd, &w.made) == 0;
  if (e == 0 && !made) e = errno;
  const int closeFault = InjectedFault(SaveStep::Close);
  if (close(fd) != 0 && e == 0) e = errno;
  if (e == 0) e = closeFault;
  if (e != 0) {
    if (made) RemoveOwn(target, temp, "", w.made);
    temp.clear();
  }
  // One opened to write (no /proc) is let go: open, it could not run meanwhile.
  if (e == 0 && keepOld && !w.openedToWrite) w.oldFd = std::move(old.fd);
  return e;
}

int RenameOver(const Place& target, const std::string& from) {
  if (int e = InjectedFault(SaveStep::Rename)) return e;
  const int dir = target.folder.get();
  return renameat(dir, from.c_str(), dir, target.name.c_str()) == 0 ? 0 : errno;
}

// A name in the folder that leads to the file st is of, "" where none does.
std::string NameOf(int folder, const struct stat& st) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  DIR* list = fdopendir(fd);
  if (!list) {
    close(fd);
    return {};
  }
  std::string found;
  while (const dirent* entry = readdir(list)) {
    if (NameHolds(folder, entry->d_name, st)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(list);
  return found;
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
    default: return std::strerror(code);
  }
}

int SaveFileSafely(const std::string& path, std::string_view data, unsigned newMode,
                   size_t* nameMax) {
  if (path.empty()) return ENOENT;
  Place target;
  Written w;
  size_t limit = 0;
  int e = ResolveTarget(path, target, limit);
  if (nameMax) *nameMax = limit;
  if (e == 0) e = WriteTemporary(target, data, w, newMode);
  if (e == kFileChanged && w.openedToWrite) e = kFileChangedOpenedToWrite;
  if (e != 0) return e;
  if ((e = RenameOver(target, w.temp)) != 0) {
    RemoveOwn(target, w.temp, "", w.made);
    return e;
  }
  SyncFolder(target);
  return 0;
}

int SaveFilesTogether(const std::vector<FileContent>& files, GroupSaveFailure* failure) {
  struct Step {
    Place target;
    Written w;           // the new file (w.temp until it takes its place) and the old one found
    std::string backup;  // the old file's second name
    // No second name for the old file: the system refused one (a file the user may not both
    // read and write, or a set-id one), or the user could not remove it again (a sticky
    // folder, neither it nor the file the user's). The temporary and the old file swap names
    // instead.
    int linkRefused = 0;
    bool linkSkipped = false;  // the sticky folder's case
    // The file is named again later in the group (by the same name, or through links), whose
    // content it takes: this step does nothing.
    bool namedAgain = false;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
  };
  std::vector<Step> steps(files.size());
  GroupSaveFailure left;
  bool openedToWrite = false;
  const auto stepDone = [&files](SaveStep step, size_t i) {
    if (g_groupSaveStep) g_groupSaveStep(step, files[i].path);
  };
  // The old file as it is now: the save keeps it open, and on an overlay its copy up (by a
  // second name or an exchange) gives it another inode number, which the open file follows.
  const auto oldNow = [](const Step& s) {
    struct stat st {};
    return s.w.oldFd.get() >= 0 && fstat(s.w.oldFd.get(), &st) == 0 ? st : s.w.old;
  };
  // Whether the save copied an old file up (an overlay), which parts its hard links.
  const auto copiedUp = [&steps, &oldNow] {
    return std::any_of(steps.begin(), steps.end(),
                       [&](const Step& s) { return s.w.exists && !SameFile(oldNow(s), s.w.old); });
  };
  // Another process's file the save moved to check it and could not give its name back.
  const auto stray = [&left](const std::string& path, const Step& s, const std::string& from,
                             const std::string& at, int e) {
    NotPutBack n;
    n.path = path;
    n.error = e;
    n.hadOldFile = s.w.exists;
    n.otherFrom = s.target.PathOf(from);
    n.otherAt = s.target.PathOf(at);
    left.notPutBack.push_back(std::move(n));
  };
  // Removes the temporaries and the second names of old files (each still under its own
  // name, or replaced on purpose), each checked to be the save's own first.
  const auto removeLeftovers = [&](Step& s, size_t i) {
    std::string other;
    if (!s.w.temp.empty() && RemoveOwn(s.target, s.w.temp, "", s.w.made, &other) != 0 &&
        !other.empty())
      stray(files[i].path, s, s.w.temp, other, EEXIST);
    other.clear();
    if (!s.backup.empty() && RemoveOwn(s.target, s.backup, kBackupTag, oldNow(s), &other) != 0 &&
        !other.empty())
      stray(files[i].path, s, s.backup, other, EEXIST);
    s.w.temp.clear();
    s.backup.clear();
  };
  const auto fail = [&](size_t i, int e) {
    for (size_t k = 0; k < steps.size(); ++k) removeLeftovers(steps[k], k);
    left.path = files[i].path;
    const bool changed = e == kFileChanged && (openedToWrite || copiedUp());
    if (failure) *failure = std::move(left);
    return changed ? kFileChangedOpenedToWrite : e;
  };
  // Gives the old file found a second name: through its descriptor where /proc serves, else
  // through its name, checked (kFileChanged where the name led to another file or to none).
  const auto giveSecondName = [&oldNow](Step& s) {
    const int dir = s.target.folder.get();
    const std::string proc = "/proc/self/fd/" + std::to_string(s.w.oldFd.get());
    int e = MakeWithFreshName(s.target, kBackupTag, s.backup, [&](const std::string& name) {
      if (int g = InjectedFault(SaveStep::Link)) return g;
      if (s.w.oldFd.get() >= 0 && InjectedFault(SaveStep::ProcFd) == 0) {
        if (linkat(AT_FDCWD, proc.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
      }
      return linkat(dir, s.target.name.c_str(), dir, name.c_str(), 0) == 0 ? 0 : errno;
    });
    struct stat linked {};
    if (e == 0 && (fstatat(dir, s.backup.c_str(), &linked, AT_SYMLINK_NOFOLLOW) != 0 ||
                   !SameFile(linked, oldNow(s)))) {
      // Another file had taken the name: its second name goes again.
      if (linked.st_nlink > 0) RemoveOwn(s.target, s.backup, kBackupTag, linked);
      s.backup.clear();
      e = kFileChanged;
    }
    if (e != 0 && e != kFileChanged && !NameHolds(dir, s.target.name, oldNow(s))) e = kFileChanged;
    return e;
  };
  // Every new file is written, and every old one kept under a second name, before any
  // replacement.
  for (size_t i = 0; i < files.size(); ++i) {
    Step& s = steps[i];
    size_t nameMax = 0;
    if (int e = ResolveTarget(files[i].path, s.target, nameMax)) return fail(i, e);
    struct stat folder {};
    if (fstat(s.target.folder.get(), &folder) != 0) return fail(i, errno);
    s.folderDevice = folder.st_dev;
    s.folderInode = folder.st_ino;
    for (size_t k = 0; k < i; ++k) {
      Step& earlier = steps[k];
      if (earlier.namedAgain || earlier.folderDevice != s.folderDevice ||
          earlier.folderInode != s.folderInode || earlier.target.name != s.target.name)
        continue;
      // The old file is still in place: its temporary and second name go.
      removeLeftovers(earlier, k);
      earlier.namedAgain = true;
    }
    const int e = WriteTemporary(s.target, files[i].data, s.w, 0666, true);
    openedToWrite |= s.w.openedToWrite;
    if (e != 0) return fail(i, e);
    if (!s.w.exists) continue;
    const uid_t user = geteuid();
    if ((folder.st_mode & S_ISVTX) && user != folder.st_uid && user != s.w.old.st_uid) {
      s.linkRefused = EPERM;
      s.linkSkipped = true;
      continue;
    }
    const int f = giveSecondName(s);
    if (f == 0) stepDone(SaveStep::Link, i);
    if (f == EPERM) {
      s.linkRefused = f;
    } else if (f != 0) {
      return fail(i, f);
    }
  }
  // The new file, back under its temporary name after a change undone: where a second change
  // moved it within the folder meanwhile, it swaps names with what took its place there, so
  // that every other file gets its name back. Returns whether it is back.
  const auto newFileBack = [](Step& s) {
    const int dir = s.target.folder.get();
    for (int tries = 0; tries < 3; ++tries) {
      if (NameHolds(dir, s.w.temp, s.w.made)) return true;
      const std::string at = NameOf(dir, s.w.made);
      if (at.empty() || RenameIn(dir, s.w.temp, at, RENAME_EXCHANGE) != 0) return false;
    }
    return NameHolds(dir, s.w.temp, s.w.made);
  };
  // The old file, replaced and just checked under a name aside: that name becomes its second
  // name, or goes where it has one already.
  const auto keepAside = [](Step& s, std::string aside) {
    if (s.backup.empty())
      s.backup = std::move(aside);
    else
      unlinkat(s.target.folder.get(), aside.c_str(), 0);
  };
  // Each new file takes the place of the file found; one whose name another file took
  // meanwhile is refused, and that file keeps the name.
  const auto replace = [&](Step& s, const std::string& path) {
    if (int e = InjectedFault(SaveStep::Rename)) return e;
    const int dir = s.target.folder.get();
    const std::string& name = s.target.name;
    if (!s.w.exists) {
      int e = RenameIn(dir, s.w.temp, name, RENAME_NOREPLACE);
      if (e == 0) s.w.temp.clear();
      if (e == 0) return 0;
      if (e == EEXIST) return kFileChanged;
      if (!FlagsRefused(e)) return e;
      // No rename without replacing here: a second name never replaces a file either.
      if (linkat(dir, s.w.temp.c_str(), dir, name.c_str(), 0) == 0) {
        RemoveOwn(s.target, s.w.temp, "", s.w.made);
        s.w.temp.clear();
        return 0;
      }
      if (errno == EEXIST) return kFileChanged;
      // Nor a second name: the name is checked, then taken.
      struct stat st {};
      if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return kFileChanged;
      if (renameat(dir, s.w.temp.c_str(), dir, name.c_str()) != 0) return errno;
      s.w.temp.clear();
      return 0;
    }
    int e = RenameIn(dir, s.w.temp, name, RENAME_EXCHANGE);
    if (FlagsRefused(e)) {
      // No exchange here: whatever the name holds is taken aside (without replacing) and
      // checked, and the new file takes the name without replacing; the old file aside is its
      // second name. A save the system refuses there (a sticky folder) leaves nothing behind.
      std::string aside;
      e = TakeAside(s.target, name, kBackupTag, aside);
      if (e == 0) {
        if (!NameHolds(dir, aside, oldNow(s))) {
          // Another file had taken the name: it goes back.
          if (const int r = RenameIn(dir, aside, name, RENAME_NOREPLACE))
            stray(path, s, name, aside, r);
          return kFileChanged;
        }
        if (const int r = RenameIn(dir, s.w.temp, name, RENAME_NOREPLACE)) {
          // A file appeared under the name meanwhile: the old file stays aside.
          NotPutBack n;
          n.path = path;
          n.oldContent = s.target.PathOf(aside);
          n.error = r;
          n.hadOldFile = true;
          left.notPutBack.push_back(std::move(n));
          return kFileChanged;
        }
        s.w.temp.clear();
        keepAside(s, std::move(aside));
        return 0;
      }
      if (e == ENOENT) return kFileChanged;
      if (!FlagsRefused(e)) return e;
      // Nor a rename without replacing: the old file keeps its second name, and the name is
      // checked, then replaced.
      if (s.linkSkipped) {
        if (int g = giveSecondName(s)) return g;
      } else if (s.linkRefused) {
        return s.linkRefused;
      }
      if (!NameHolds(dir, name, oldNow(s))) return kFileChanged;
      e = renameat(dir, s.w.temp.c_str(), dir, name.c_str()) == 0 ? 0 : errno;
      if (e == 0) s.w.temp.clear();
      return e;
    }
    if (e != 0) return e;
    // The new file and whatever the name held swapped names: that must be the file found. It
    // is taken aside under a name that says it is old content, and checked there.
    std::string aside = s.w.temp;
    if (std::string fresh; TakeAside(s.target, s.w.temp, kBackupTag, fresh) == 0) aside = fresh;
    if (NameHolds(dir, aside, oldNow(s))) {
      s.w.temp.clear();
      keepAside(s, std::move(aside));
      return 0;
    }
    // Another file had taken the name: the names swap back, and the new file must be back
    // under a name of the save's own.
    Hold(GroupSaveHold::SwapBack, path);
    if (const int r = RenameIn(dir, aside, name, RENAME_EXCHANGE)) {
      // The new file keeps the name, and the other file stays aside.
      NotPutBack n;
      n.path = path;
      n.error = r;
      left.notPutBack.push_back(std::move(n));
      stray(path, s, name, aside, r);
      s.w.temp.clear();
      return kFileChanged;
    }
    s.w.temp = aside;
    if (!newFileBack(s)) {
      stray(path, s, name, s.w.temp, kFileMoved);
      s.w.temp.clear();
    }
    return kFileChanged;
  };
  // A replaced file put back: the old file takes the place of the new one in its folder,
  // wherever it is now (its own name, where another process moved the new one out of the
  // folder and nothing took the name); a new one where there was none is removed. Each name is
  // checked where it is acted on: a file another process put there meanwhile keeps its name,
  // and the new file is looked for again.
  const auto putBack = [&](Step& s, const std::string& path) {
    if (int r = InjectedFault(SaveStep::Restore)) return r;
    const int dir = s.target.folder.get();
    for (int tries = 0; tries < 3; ++tries) {
      std::string at = s.target.name;
      if (!NameHolds(dir, at, s.w.made)) at = NameOf(dir, s.w.made);
      if (at.empty()) {
        if (!s.w.exists) return kFileMoved;
        int e = RenameIn(dir, s.backup, s.target.name, RENAME_NOREPLACE);
        if (FlagsRefused(e)) {
          // A second name never replaces a file: the old file takes it, then drops its other.
          e = linkat(dir, s.backup.c_str(), dir, s.target.name.c_str(), 0) == 0 ? 0 : errno;
          if (e == 0) RemoveOwn(s.target, s.backup, kBackupTag, oldNow(s));
        }
        if (e != 0) return e == EEXIST ? kFileMoved : e;
        s.backup.clear();
        return 0;
      }
      if (!s.w.exists) {
        std::string other;
        const int e = RemoveOwn(s.target, at, "", s.w.made, &other);
        if (!other.empty()) stray(path, s, at, other, e);
        // Another file had taken the name: the new file is looked for again.
        if (e == kFileChanged || !other.empty()) continue;
        return e;
      }
      Hold(GroupSaveHold::PutBack, s.target.PathOf(at));
      int e = RenameIn(dir, s.backup, at, RENAME_EXCHANGE);
      if (e == 0) {
        if (NameHolds(dir, s.backup, s.w.made)) {
          RemoveOwn(s.target, s.backup, "", s.w.made);
          s.backup.clear();
          return 0;
        }
        // Another file had taken the name meanwhile: the names swap back, checked.
        if (RenameIn(dir, s.backup, at, RENAME_EXCHANGE) != 0 ||
            !NameHolds(dir, s.backup, oldNow(s))) {
          s.backup = NameOf(dir, oldNow(s));
          return kNamesKeptChanging;
        }
        continue;
      }
      if (!FlagsRefused(e)) return e;
      // No exchange here: the new file is taken aside and checked, and the old file takes its
      // name without replacing.
      std::string aside;
      e = TakeAside(s.target, at, "", aside);
      if (FlagsRefused(e)) {
        if (!NameHolds(dir, at, s.w.made)) continue;
        if (renameat(dir, s.backup.c_str(), dir, at.c_str()) != 0) return errno;
        s.backup.clear();
        return 0;
      }
      if (e == ENOENT) continue;
      if (e != 0) return e;
      if (!NameHolds(dir, aside, s.w.made)) {
        if (const int r = RenameIn(dir, aside, at, RENAME_NOREPLACE)) stray(path, s, at, aside, r);
        continue;
      }
      e = RenameIn(dir, s.backup, at, RENAME_NOREPLACE);
      RemoveOwn(s.target, aside, "", s.w.made);
      if (e != 0) return e;
      s.backup.clear();
      return 0;
    }
    return kNamesKeptChanging;
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].namedAgain) continue;
    if (int e = replace(steps[i], files[i].path)) {
      // Those replaced are put back; an old file that cannot be stays under its second name.
      for (size_t j = 0; j < i; ++j) {
        Step& s = steps[j];
        if (s.namedAgain) continue;
        if (int r = putBack(s, files[j].path)) {
          const int dir = s.target.folder.get();
          NotPutBack n;
          n.path = files[j].path;
          n.error = r;
          n.hadOldFile = s.w.exists;
          // Where the old content is: its second name, else wherever it is in the folder.
          if (s.w.exists && !s.backup.empty() && !NameHolds(dir, s.backup, oldNow(s)))
            s.backup = NameOf(dir, oldNow(s));
          if (s.w.exists && !s.backup.empty()) n.oldContent = s.target.PathOf(s.backup);
          left.notPutBack.push_back(std::move(n));
          s.backup.clear();  // the old content's only copy
        }
        stepDone(SaveStep::Restore, j);
      }
      return fail(i, e);
    }
    stepDone(SaveStep::Rename, i);
  }
  for (Step& s : steps) SyncFolder(s.target);
  for (size_t k = 0; k < steps.size(); ++k) removeLeftovers(steps[k], k);
  return 0;
}

std::string NotPutBackText(const GroupSaveFailure& failure) {
  std::string text;
  for (const NotPutBack& n : failure.notPutBack) {
    if (!text.empty()) text += "; ";
    if (!n.otherAt.empty()) {
      text += "another process's file that had the name " + n.otherFrom + " during the save of " +
              n.path + " is in " + n.otherAt + " (" + FileErrorText(n.error) + ")";
      continue;
    }
    text += n.path + (n.hadOldFile ? " could not be put back (" : " could not be removed again (") +
            FileErrorText(n.error) + ")";
    if (!n.oldContent.empty()) {
      text += ": its old content is in " + n.oldContent;
    } else if (n.hadOldFile) {
      text += ": its old content is no longer in its folder";
    }
  }
  return text;
}

void InjectSaveFault(SaveStep step, int error, int after) {
  g_faults[static_cast<int>(step)] = Fault{error, after};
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
