#include "formkit/safe_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a save must replace: symbolic links followed to their final target.
int ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char buf[PATH_MAX];
    const ssize_t n = readlink(target.c_str(), buf, sizeof buf - 1);
    if (n < 0) return errno;
    std::string link(buf, static_cast<size_t>(n));
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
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
size_t NameMax(const std::string& folder) {
  const long max = pathconf(folder.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 0;
}

// What a save adds to the temporary's name for the old file it keeps (SaveFilesTogether).
constexpr std::string_view kBackupTag = ".old";

// A temporary's name beside target: the target's name followed by tag, its name cut short
// (never inside a UTF-8 character) where the whole would be longer than the folder takes.
std::string TemporaryName(const std::string& target, const std::string& tag, size_t nameMax) {
  const size_t slash = target.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t room = nameMax > tag.size() + kBackupTag.size() + 1
                          ? nameMax - tag.size() - kBackupTag.size()
                          : 1;
  size_t end = target.size();
  if (end - start > room) {
    end = start + room;
    while (end > start + 1 && (static_cast<unsigned char>(target[end]) & 0xC0) == 0x80) --end;
  }
  return target.substr(0, end) + tag;
}

// Writes data into a fresh temporary file beside target, flushed to disk, with the mode and
// owner of the file it will replace. Returns 0 and the temporary's name, or an errno value.
int WriteTemporary(const std::string& target, std::string_view data, std::string& temp,
                   unsigned newMode = 0666) {
  static std::atomic<unsigned> counter{0};
  // A name the folder cannot hold is refused before anything is written.
  const size_t slash = target.rfind('/');
  const size_t nameLength = target.size() - (slash == std::string::npos ? 0 : slash + 1);
  size_t nameMax = NameMax(FolderOf(target));
  if (nameMax > 0 && nameLength > nameMax) return ENAMETOOLONG;
  if (nameMax == 0) nameMax = NAME_MAX;
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
  if (int e = InjectedFault(SaveStep::Create)) return e;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TemporaryName(target,
                         ".saving-" + std::to_string(getpid()) + "-" + std::to_string(counter++),
                         nameMax);
    // Through the umask: a new file gets the user's usual permissions.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newMode & 0777);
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
  if (e != 0) unlink(temp.c_str());
  return e;
}

int RenameOver(const std::string& from, const std::string& to) {
  if (int e = InjectedFault(SaveStep::Rename)) return e;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void SyncFolder(const std::string& file) {
  const int fd = open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  std::string target, temp;
  if (int e = ResolveTarget(path, target)) return e;
  if (int e = WriteTemporary(target, data, temp, newMode)) return e;
  if (int e = RenameOver(temp, target)) {
    unlink(temp.c_str());
    return e;
  }
  SyncFolder(target);
  return 0;
}

int SaveFilesTogether(const std::vector<FileContent>& files, std::string* failedPath) {
  struct Step {
    std::string target, temp, backup;
    bool existed = false;
  };
  std::vector<Step> steps(files.size());
  auto cleanUp = [&] {
    for (const Step& s : steps) {
      if (!s.temp.empty()) unlink(s.temp.c_str());
      if (!s.backup.empty()) unlink(s.backup.c_str());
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
    struct stat st {};
    s.existed = lstat(s.target.c_str(), &st) == 0;
    if (s.existed) {
      s.backup = s.temp + std::string(kBackupTag);
      if (link(s.target.c_str(), s.backup.c_str()) != 0) {
        const int e = errno;
        s.backup.clear();
        return fail(i, e);
      }
    }
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    if (int e = RenameOver(steps[i].temp, steps[i].target)) {
      for (size_t j = 0; j < i; ++j) {
        Step& s = steps[j];
        if (s.existed ? rename(s.backup.c_str(), s.target.c_str()) == 0
                      : unlink(s.target.c_str()) == 0) {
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
