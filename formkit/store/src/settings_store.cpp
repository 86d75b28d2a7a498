/*
 * Reads and writes one INI-style settings file per program, keeping each untouched line's text so
 * that a save rewrites only the settings it changes. Reading splits the file into sections, each a
 * list of lines holding raw text, key and decoded value, and records the numbers of lines it could
 * not understand. Set only queues changes in a pending list, which Get consults newest first. Save
 * reads the file from disk again, applies the queue to that copy and writes it out. Only then does
 * it replace the in-memory copy and clear the queue. Section and key names compare without regard
 * to ASCII case.
 */
#include "formkit/settings_store.h"

#include "formkit/safe_file.h"
#include "formkit/folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace formkit {

using store_detail::Line;
using store_detail::Pending;
using store_detail::Section;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters fold, so "Key" matches "KEY", but other bytes must be identical.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A tab counts as control only when allow_tab is false; DEL (0x7F) always counts.
bool HasControl(std::string_view s, bool allow_tab) {
  for (unsigned char c : s) {
    if ((c < 0x20 && !(allow_tab && c == '\t')) || c == 0x7F) return true;
  }
  return false;
}

// A section or key name the file format can hold unambiguously.
bool UsableName(std::string_view name) {
  // Refuses names that ParseLine would trim, split at '=' or a bracket, or skip as a comment,
  // since such a key would not read back the same after a save.
  return !name.empty() && Trim(name) == name && !HasControl(name, false) &&
         name.find_first_of("[]=") == std::string_view::npos && name.front() != ';' &&
         name.front() != '#';
}

// The program name becomes a file name in the config folder, so slashes, "." and ".." are refused
// to keep the path inside that folder.
bool UsableProgram(std::string_view program) {
  return !program.empty() && program != "." && program != ".." &&
         program.find_first_of("/\\") == std::string_view::npos && !HasControl(program, false);
}

// Quotes are needed when trimming would drop edge blanks, when a leading quote would be read as a
// quoted value, or when a control byte would break the line; an empty value is written bare.
bool NeedsQuotes(std::string_view v) {
  if (v.empty()) return false;
  return IsBlank(v.front()) || IsBlank(v.back()) || v.front() == '"' || HasControl(v, false);
}

std::string EncodeValue(std::string_view v) {
  if (!NeedsQuotes(v)) return std::string(v);
  std::string out = "\"";
  for (unsigned char c : v) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Other control bytes become a hex escape with uppercase digits, for example byte 0x01
          // becomes \x01.
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes EncodeValue; false when the quoted text is not well formed.
bool DecodeQuoted(std::string_view q, std::string& out) {
  out.clear();
  // The loop runs between the surrounding quotes; the caller has checked that q starts and ends
  // with '"'.
  for (size_t i = 1; i + 1 < q.size(); ++i) {
    char c = q[i];
    // An unescaped quote inside means the text is not one quoted value, as in "a" "b".
    if (c == '"') return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    // The escaped character must come before the closing quote.
    if (i + 2 >= q.size()) return false;
    char e = q[++i];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Two hex digits must come before the closing quote: for "\x41" (size 6, 'x' at i=2) 5 < 6
        // passes, and 4*16+1 gives byte 65.
        if (i + 3 >= q.size()) return false;
        int hi = HexDigit(q[i + 1]), lo = HexDigit(q[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Parses one line (without its line end) into sections; false when it is not understood.
bool ParseLine(std::string_view raw, std::vector<Section>& sections) {
  std::string_view t = Trim(raw);
  // Lines join the last section so far, so the vector must not be empty; ReadFile always starts it
  // with one unnamed section.
  Section& current = sections.back();
  // Blank and comment lines keep their text with an empty key, so Render writes them back
  // unchanged and FindLine skips them.
  if (t.empty() || t.front() == ';' || t.front() == '#') {
    current.lines.push_back({std::string(raw), "", ""});
    return true;
  }
  // Tabs are allowed here because Trim removes them; any other control byte marks the line
  // malformed, but the line is still kept verbatim.
  if (HasControl(raw, true)) {
    current.lines.push_back({std::string(raw), "", ""});
    return false;
  }
  if (t.front() == '[') {
    if (t.back() != ']') {
      current.lines.push_back({std::string(raw), "", ""});
      return false;
    }
    // The header's name is trimmed ("[ Main ]" gives "Main"), and its raw text is kept for Render;
    // "[]" gives an empty name.
    sections.push_back({std::string(Trim(t.substr(1, t.size() - 2))), std::string(raw), {}});
    return true;
  }
  size_t eq = t.find('=');
  // A line with no '=', or with nothing before the '=', is malformed.
  std::string_view key = eq == std::string_view::npos ? std::string_view() : Trim(t.substr(0, eq));
  if (key.empty()) {
    current.lines.push_back({std::string(raw), "", ""});
    return false;
  }
  std::string_view v = Trim(t.substr(eq + 1));
  std::string value(v);
  // A quoted value that fails to decode is kept as written, quotes included.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    std::string decoded;
    if (DecodeQuoted(v, decoded)) value = decoded;
  }
  // Duplicate keys are all kept, but FindLine only ever returns the first one.
  current.lines.push_back({std::string(raw), std::string(key), value});
  return true;
}

// The first line holding key in a section of that name (Section may be const).
template <typename Sections>
auto FindLine(Sections& sections, std::string_view section, std::string_view key)
    -> decltype(&sections.front().lines.front()) {
  for (auto& s : sections) {
    if (!SameName(s.name, section)) continue;
    for (auto& l : s.lines) {
      if (!l.key.empty() && SameName(l.key, key)) return &l;
    }
  }
  return nullptr;
}

void Apply(std::vector<Section>& sections, const Pending& p) {
  // Changing an existing key clears raw, so Render rebuilds it as "key=value" and the line's
  // original spacing is lost.
  if (Line* line = FindLine(sections, p.section, p.key)) {
    line->value = p.value;
    line->raw.clear();  // rewritten from key and value
    return;
  }
  Section* target = nullptr;
  for (Section& s : sections) {
    // Only a section with a header can take a new key, and the first section of that name wins.
    if (!s.header.empty() && SameName(s.name, p.section)) {
      target = &s;
      break;
    }
  }
  if (!target) {
    // An unknown section is appended at the end, with a header built from its name.
    sections.push_back({p.section, "[" + p.section + "]", {}});
    target = &sections.back();
  }
  // New keys go after the section's last setting, before any trailing blank lines.
  auto pos = target->lines.end();
  // For the lines "a=1", "", "", pos steps back over the two blanks, so the new key lands right
  // after "a=1"; a rewritten line has an empty raw but a key, so the walk stops there.
  while (pos != target->lines.begin() && Trim((pos - 1)->raw).empty() && (pos - 1)->key.empty())
    --pos;
  target->lines.insert(pos, {"", p.key, p.value});
}

std::string Render(const std::vector<Section>& sections) {
  std::string out;
  for (const Section& s : sections) {
    if (!s.header.empty()) {
      out += s.header;
      out += '\n';
    }
    for (const Line& l : s.lines) {
      // Lines with an empty raw but a key are the ones Apply made or changed, and all other lines
      // are written verbatim; every line ends with '\n', so CRLF endings and the UTF-8 mark are
      // not written back.
      out += l.raw.empty() && !l.key.empty() ? l.key + "=" + EncodeValue(l.value) : l.raw;
      out += '\n';
    }
  }
  return out;
}

}  // namespace

std::string_view BoolWord(bool value) { return value ? kTrueWord : kFalseWord; }

// Accepts the two words in any ASCII case, or a decimal number that is true when any digit is
// nonzero: "-0.0" is false, "0.5" is true, while "." and "1e3" are refused. When it fails, value
// is left unchanged.
bool ParseBool(std::string_view text, bool& value) {
  std::string_view t = Trim(text);
  if (SameName(t, kTrueWord)) {
    value = true;
    return true;
  }
  if (SameName(t, kFalseWord)) {
    value = false;
    return true;
  }
  // A decimal number: sign, digits, optional fraction.
  std::string_view n = t;
  if (!n.empty() && (n.front() == '+' || n.front() == '-')) n.remove_prefix(1);
  bool digits = false, nonzero = false, point = false;
  for (char c : n) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      nonzero |= c != '0';
    } else {
      return false;
    }
  }
  if (!digits) return false;
  value = nonzero;
  return true;
}

std::string ConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Only an absolute XDG_CONFIG_HOME is used; otherwise the folder falls back to home +
  // "/.config".
  if (xdg && xdg[0] == '/') return xdg;
  std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

// An empty result means there is no path: either the program name is unusable or no home folder is
// known.
std::string SettingsFilePath(std::string_view program) {
  if (!UsableProgram(program)) return "";
  std::string folder = ConfigFolder();
  if (folder.empty()) return "";
  if (folder.back() != '/') folder += '/';
  return folder + std::string(program) + ".ini";
}

SettingsStore::SettingsStore(std::string program)
    : program_(std::move(program)), path_(SettingsFilePath(program_)) {
  // Kept apart from path_ because an empty path alone cannot tell a bad name from a missing
  // folder; ReadFile reports BadName first.
  bad_program_ = !UsableProgram(program_);
  // The unnamed first section holds the lines that come before any header.
  sections_.push_back({});
}

SettingsStore::SettingsStore(std::string program, std::string path)
    : program_(std::move(program)), path_(std::move(path)) {
  // The path is taken as given, and the program name is not checked here.
  sections_.push_back({});
}

StoreResult SettingsStore::Fail(StoreResult result, int number, std::string description) {
  error_ = {number, std::move(description)};
  return result;
}

StoreResult SettingsStore::ReadFile(std::vector<Section>& sections, std::vector<int>& malformed) {
  // The outputs are reset first, so a failure leaves one empty section rather than a partial
  // parse.
  sections.assign(1, Section{});
  malformed.clear();
  if (bad_program_) return Fail(StoreResult::BadName, EINVAL, "unusable program name \"" + program_ + "\"");
  if (path_.empty()) return Fail(StoreResult::ReadError, ENOENT, "no configuration folder is known");
  // O_NONBLOCK stops the open from waiting on a FIFO at the path; fstat then refuses anything that
  // is not a regular file.
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file reads as an empty one, so the first Save can create it.
    if (errno == ENOENT) return StoreResult::Ok;
    // errno is copied before close or strerror can change it.
    int e = errno;
    return Fail(StoreResult::ReadError, e, path_ + ": " + std::strerror(e));
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int e = errno;
    close(fd);
    return Fail(StoreResult::ReadError, e, path_ + ": " + std::strerror(e));
  }
  if (!S_ISREG(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    close(fd);
    return Fail(StoreResult::ReadError, e, path_ + ": not a regular file");
  }
  std::string data;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      close(fd);
      return Fail(StoreResult::ReadError, e, path_ + ": " + std::strerror(e));
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  close(fd);

  std::string_view rest = data;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // UTF-8 byte-order mark
  int number = 0;
  while (!rest.empty()) {
    // Each line ends at '\n' with one trailing '\r' dropped, so LF and CRLF files both parse; a
    // trailing newline adds no empty line.
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    // Malformed lines are numbered from 1, counting every line read.
    if (!ParseLine(line, sections)) malformed.push_back(number);
  }
  return StoreResult::Ok;
}

StoreResult SettingsStore::Load() {
  // Load drops any Set calls not yet saved.
  pending_.clear();
  return ReadFile(sections_, malformed_);
}

std::optional<std::string> SettingsStore::Get(std::string_view section,
                                              std::string_view key) const {
  // Searching newest first makes the last Set of a key win over earlier ones and over the loaded
  // file.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
    if (SameName(it->section, section) && SameName(it->key, key)) return it->value;
  }
  const Line* line = FindLine(sections_, section, key);
  if (!line) return std::nullopt;
  return line->value;
}

std::string SettingsStore::Get(std::string_view section, std::string_view key,
                               std::string_view fallback) const {
  auto value = Get(section, key);
  return value ? *value : std::string(fallback);
}

StoreResult SettingsStore::Set(std::string_view section, std::string_view key,
                               std::string_view value) {
  // When a name is refused, nothing is queued.
  if (!UsableName(section) || !UsableName(key)) {
    return Fail(StoreResult::BadName, EINVAL,
                "unusable section or key \"" + std::string(section) + "\" / \"" +
                    std::string(key) + "\"");
  }
  pending_.push_back({std::string(section), std::string(key), std::string(value)});
  return StoreResult::Ok;
}

StoreResult SettingsStore::Save() {
  std::vector<Section> sections;
  std::vector<int> malformed;
  // Reading again keeps edits made to the file since Load; only the pending keys are overwritten.
  StoreResult r = ReadFile(sections, malformed);
  if (r != StoreResult::Ok) return r;  // never replace a file we could not read
  for (const Pending& p : pending_) Apply(sections, p);

  size_t slash = path_.rfind('/');
  // A path with no slash, or one directly under "/", needs no folders made.
  if (slash != std::string::npos && slash > 0) {
    if (int e = MakeFolders(path_.substr(0, slash)))
      return Fail(StoreResult::WriteError, e, path_ + ": " + std::strerror(e));
  }
  // A new settings file is the user's own (0600).
  if (int e = SaveFileSafely(path_, Render(sections), 0600)) {
    return Fail(StoreResult::WriteError, e, path_ + ": " + FileErrorText(e));
  }
  // The in-memory state changes only after a successful write, so a failed Save leaves pending_ in
  // place for a retry.
  sections_ = std::move(sections);
  malformed_ = std::move(malformed);
  pending_.clear();
  return StoreResult::Ok;
}

}  // namespace formkit
