/*
 * Keeps the class registry as a map from key path to named values and converts it to and from a
 * line-based text file. registry_update holds an exclusive flock on a side lock file while it
 * reads the file, applies the caller's change and checks that the text parses back identically. It
 * then writes a temporary file, syncs it and renames it over the original.
 */
#include "com/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace com {

namespace {

// Makes dir and each folder on the way to it, as far as they do not exist yet.
bool make_dirs(const std::string& dir) {
  // The search starts after the first character so a leading slash gives no empty part; for "/a/b"
  // the parts tried are "/a" and then "/a/b".
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    // Parts ending in a slash, from doubled or trailing slashes, are skipped, and a folder that
    // already exists is not an error.
    if (!part.empty() && part.back() != '/' && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
    if (end == std::string::npos) return true;
  }
}

std::string parent_of(const std::string& path) {
  auto pos = path.rfind('/');
  return pos == std::string::npos ? std::string(".") : path.substr(0, pos);
}


}  // namespace

std::string registry_path() {
  std::string base;
  // XDG_CONFIG_HOME counts only as an absolute path; otherwise HOME's .config is used, and /tmp
  // when HOME is unset or empty.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && x[0] == '/') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && h[0]) {
    base = std::string(h) + "/.config";
  } else {
    base = "/tmp";
  }
  return base + "/faderon/com-classes.reg";
}

void Registry::set(const std::string& key, const std::string& name, const std::string& value) {
  keys_[key][name] = value;
}

void Registry::remove_tree(const std::string& key) {
  // Matching the key plus a backslash removes descendants but not siblings that merely share a
  // prefix, such as "AB" when removing "A".
  const std::string prefix = key + "\\";
  for (auto it = keys_.begin(); it != keys_.end();) {
    if (it->first == key || it->first.compare(0, prefix.size(), prefix) == 0)
      it = keys_.erase(it);
    else
      ++it;
  }
}

std::optional<std::string> Registry::get(const std::string& key, const std::string& name) const {
  auto k = keys_.find(key);
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(name);
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

bool Registry::has_key(const std::string& key) const { return keys_.count(key) != 0; }

bool Registry::valid() const {
  auto clean = [](const std::string& t) { return t.find_first_of("\r\n") == std::string::npos; };
  for (const auto& [key, values] : keys_) {
    // A ']' in a key would end its header early; a name of '@', one holding '=' or one starting
    // with '[' would read back as another name or as a header.
    if (key.empty() || !clean(key) || key.find(']') != std::string::npos) return false;
    for (const auto& [name, value] : values) {
      if (!clean(name) || !clean(value) || name == "@" || name.find('=') != std::string::npos ||
          (!name.empty() && name[0] == '['))
        return false;
    }
  }
  return true;
}

// Format: "[key]" lines, then "name=value" lines ("@" is the key's own value).
std::string Registry::serialize() const {
  std::string out;
  for (const auto& [key, values] : keys_) {
    out += "[" + key + "]\n";
    for (const auto& [name, value] : values) out += (name.empty() ? "@" : name) + "=" + value + "\n";
    out += "\n";
  }
  return out;
}

bool Registry::parse(const std::string& text, Registry& out) {
  out.keys_.clear();
  std::istringstream in(text);
  std::string line;
  std::string current;
  bool have_key = false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    // A header is a line that starts with '[' and ends with ']'; a value line before any header,
    // or without '=', makes the whole text invalid.
    if (line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      out.keys_[current];
      have_key = true;
      continue;
    }
    auto eq = line.find('=');
    if (!have_key || eq == std::string::npos) return false;
    std::string name = line.substr(0, eq);
    // Only the first '=' splits, so "Name=x=y" gives name Name and value x=y, and '@' maps back to
    // the empty name.
    out.keys_[current][name == "@" ? std::string() : name] = line.substr(eq + 1);
  }
  return true;
}

namespace {

HRESULT read_file(const std::string& path, Registry& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out = Registry{};
    return S_OK;  // no file yet
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Registry::parse(ss.str(), out) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT registry_read(Registry& out) { return read_file(registry_path(), out); }

HRESULT registry_update(const std::function<void(Registry&)>& change) {
  const std::string path = registry_path();
  if (!make_dirs(parent_of(path))) return REGDB_E_WRITEREGDB;
  const std::string lock_path = path + ".lock";
  int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd < 0) return REGDB_E_WRITEREGDB;
  ::flock(lock_fd, LOCK_EX);
  HRESULT result = S_OK;
  Registry reg;
  if (failed(read_file(path, reg))) {
    result = E_FAIL;  // never overwrite a registry we cannot read
  } else {
    change(reg);
    std::string text = reg.serialize();
    // Refuse values that would break the line format.
    Registry round;
    // The text must also parse and reserialize byte for byte; otherwise nothing is written and the
    // old file stays.
    if (!reg.valid() || !Registry::parse(text, round) || round.serialize() != text) {
      result = E_INVALIDARG;
    } else {
      const std::string tmp = path + ".tmp";
      int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      bool ok = fd >= 0;
      size_t done = 0;
      while (ok && done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) ok = false; else done += size_t(n);
      }
      if (fd >= 0) {
        // The data is synced before the rename so the renamed file does not appear before its
        // contents reach the disk.
        if (ok && ::fsync(fd) != 0) ok = false;
        ::close(fd);
      }
      // rename replaces the old file in one step; on any failure the temporary file is removed and
      // the old registry is left as it was.
      if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
      if (!ok) {
        ::unlink(tmp.c_str());
        result = REGDB_E_WRITEREGDB;
      }
    }
  }
  ::flock(lock_fd, LOCK_UN);
  ::close(lock_fd);
  return result;
}

}  // namespace com
