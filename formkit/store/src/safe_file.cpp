#include "formkit/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace formkit {
namespace {

struct Fault {
  int error = 0;
  int skip = 0;
};
Fault g_faults[3];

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
  std::string name;
};

// Opens the folder of path (relative to the folder `at`) and takes the name in it.
int OpenPlace(int at, const std::string& path, Place& place) {
  const size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  place.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name ending in '/' is a folder's.
  if (place.name.empty()) return EISDIR;
  const int fd = openat(at, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  place.folder = Fd(fd);
  return 0;
}

// The file a save must replace: symbolic links followed to their final target.
int ResolveTarget(const std::string& path, Place& target) {
  // A path the system refuses is refused here too, before anything is written.
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 && errno == ENAMETOOLONG) return ENAMETOOLONG;
  if (int e = OpenPlace(AT_FDCWD, path, target)) return e;
  for (int depth = 0; depth < 40; ++depth) {
    const int dir = target.folder.get();
    if (fstatat(dir, target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode))
      return 0;
    char buf[PATH_MAX];
    const ssize_t n = readlinkat(dir, target.name.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    // A relative link is followed from the link's folder, an absolute one from the root.
    Place next;
    if (int e = OpenPlace(dir, std::string(buf, static_cast<size_t>(n)), next)) return e;
    target = std::move(next);
  }
  return ELOOP;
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

// The longest file name the folder takes, or 0 when it cannot tell.
size_t NameMax(int folder) {
  const long max = fpathconf(folder, _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 0;
}

// What a save adds to the temporary's name for the old file it keeps (SaveFilesTogether).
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

// Writes data into a fresh temporary file beside target, flushed to disk, with the mode and
// owner of the file it will replace. Returns 0 and the temporary's name, or an errno value.
int WriteTemporary(const Place& target, std::string_view data, std::string& temp,
                   unsigned newMode = 0666) {
  static std::atomic<unsigned> counter{0};
  const int dir = target.folder.get();
  // A name the folder cannot hold is refused before anything is written.
  size_t nameMax = NameMax(dir);
  if (nameMax > 0 && target.name.size() > nameMax) return ENAMETOOLONG;
  if (nameMax == 0) nameMax = NAME_MAX;
  struct stat old {};
  const bool exists = fstatat(dir, target.name.c_str(), &old, 0) == 0;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
  if (int e = InjectedFault(SaveStep::Create)) return e;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(target.name,
                         ".saving-" + std::to_string(getpid()) + "-" + std::to_string(counter++),
                         nameMax);
    // Through the umask: a new file gets the user's usual permissions.
    fd = openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newMode & 0777);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  int e = 0;
  if (exists) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0) { /* another owner is kept when allowed */ }
    if (fchmod(fd, old.st_mode & 07777) != 0) e = errno;
  }
  if (e == 0) e = WriteAll(fd, data);
  if (e == 0 && fsync(fd) != 0) e = errno;
  if (close(fd) != 0 && e == 0) e = errno;
  if (e != 0) unlinkat(dir, temp.c_str(), 0);
  return e;
}

int RenameOver(const Place& target, const std::string& from) {
  if (int e = InjectedFault(SaveStep::Rename)) return e;
  const int dir = target.folder.get();
  return renameat(dir, from.c_str(), dir, target.name.c_str()) == 0 ? 0 : errno;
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
    default: return std::strerror(code);
  }
}

int SaveFileSafely(const std::string& path, std::string_view data, unsigned newMode) {
  if (path.empty()) return ENOENT;
  Place target;
  std::string temp;
  if (int e = ResolveTarget(path, target)) return e;
  if (int e = WriteTemporary(target, data, temp, newMode)) return e;
  if (int e = RenameOver(target, temp)) {
    unlinkat(target.folder.get(), temp.c_str(), 0);
    return e;
  }
  SyncFolder(target);
  return 0;
}

int SaveFilesTogether(const std::vector<FileContent>& files, std::string* failedPath) {
  struct Step {
    Place target;
    std::string temp, backup;
    bool existed = false;
  };
  std::vector<Step> steps(files.size());
  auto cleanUp = [&] {
    for (const Step& s : steps) {
      const int dir = s.target.folder.get();
      if (!s.temp.empty()) unlinkat(dir, s.temp.c_str(), 0);
      if (!s.backup.empty()) unlinkat(dir, s.backup.c_str(), 0);
    }
  };
  auto fail = [&](size_t i, int e) {
    if (failedPath) *failedPath = files[i].path;
    cleanUp();
    return e;
  };
  // Every new file is written, and every old one kept under a second name, before any
  // replacement.
  for (size_t i = 0; i < files.size(); ++i) {
    Step& s = steps[i];
    if (int e = ResolveTarget(files[i].path, s.target)) return fail(i, e);
    if (int e = WriteTemporary(s.target, files[i].data, s.temp)) {
      s.temp.clear();
      return fail(i, e);
    }
    const int dir = s.target.folder.get();
    struct stat st {};
    s.existed = fstatat(dir, s.target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (s.existed) {
      s.backup = s.temp + std::string(kBackupTag);
      if (linkat(dir, s.target.name.c_str(), dir, s.backup.c_str(), 0) != 0) {
        const int e = errno;
        s.backup.clear();
        return fail(i, e);
      }
    }
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    if (int e = RenameOver(steps[i].target, steps[i].temp)) {
      for (size_t j = 0; j < i; ++j) {
        Step& s = steps[j];
        const int dir = s.target.folder.get();
        const char* name = s.target.name.c_str();
        if (s.existed ? renameat(dir, s.backup.c_str(), dir, name) == 0
                      : unlinkat(dir, name, 0) == 0) {
          s.backup.clear();
        }
        s.temp.clear();  // renamed away
      }
      return fail(i, e);
    }
  }
  for (Step& s : steps) {
    s.temp.clear();
    SyncFolder(s.target);
  }
  cleanUp();
  return 0;
}

void InjectSaveFault(SaveStep step, int error, int after) {
  g_faults[static_cast<int>(step)] = Fault{error, after};
}

void ClearSaveFaults() {
  for (Fault& f : g_faults) f = Fault{};
}

}  // namespace formkit
