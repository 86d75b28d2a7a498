/*
 * Maps COM port numbers to device paths using a user config file whose lines read "COMn = path"
 * with an optional "| name". port_map_file picks the file location from XDG_CONFIG_HOME, then
 * HOME, then a relative directory. list_devices rereads and parses the file on every call, and
 * path_for_com scans that list. resolve_port_name accepts either a COM name or an absolute path.
 */
#include "serialport/port_map.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace serialport {
namespace {

std::string trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// "COM<n>" (case-insensitive, optionally "\\.\"-prefixed) to n; 0 when not such a name.
int com_number(std::string s) {
  s = trim(s);
  if (s.rfind("\\\\.\\", 0) == 0) s = s.substr(4);
  // At least one digit must follow "COM", so "COM" alone gives 0.
  if (s.size() < 4) return 0;
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != "COM"[i]) return 0;
  int n = 0;
  for (size_t i = 3; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return 0;
    n = n * 10 + (s[i] - '0');
    // Checked after each digit, so any COM number above 9999 counts as no COM name at all.
    if (n > 9999) return 0;
  }
  // "COM0" or "COM00" returns 0, which every caller treats as no match.
  return n;
}

}  // namespace

std::string port_map_file() {
  std::string base;
  // An empty XDG_CONFIG_HOME counts as unset.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h && *h) {
    base = std::string(h) + "/.config";
  } else {
    base = ".config";
  }
  return base + "/Corvane/serialports.conf";
}

std::vector<DeviceEntry> list_devices() {
  std::vector<DeviceEntry> out;
  // A missing or unreadable file leaves the stream failed, so the loop adds nothing and the list
  // comes back empty.
  std::ifstream in(port_map_file());
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    int n = com_number(t.substr(0, eq));
    // Duplicate numbers are all kept, and path_for_com returns the first.
    if (n <= 0) continue;
    std::string rest = t.substr(eq + 1);
    std::string name;
    // Text after the first | is the display name, and the path is what comes before it.
    if (size_t bar = rest.find('|'); bar != std::string::npos) {
      name = trim(rest.substr(bar + 1));
      rest = rest.substr(0, bar);
    }
    DeviceEntry e;
    e.com = n;
    e.path = trim(rest);
    // An entry with no path, such as "COM3 =", is dropped.
    if (e.path.empty()) continue;
    // For example, "com12=/dev/ttyUSB3 | Box" gives "Box (COM12)", and the same line without a
    // name gives "COM12".
    e.friendly_name = name.empty() ? "COM" + std::to_string(n)
                                   : name + " (COM" + std::to_string(n) + ")";
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<std::string> path_for_com(int com) {
  for (const auto& e : list_devices())
    if (e.com == com) return e.path;
  return std::nullopt;
}

std::optional<std::string> resolve_port_name(const std::string& name) {
  // A COM name is resolved only through the map, so a missing entry gives nullopt. Any other name
  // must be absolute and is returned without checking that it exists.
  if (int n = com_number(name); n > 0) return path_for_com(n);
  if (!name.empty() && name[0] == '/') return name;
  return std::nullopt;
}

}  // namespace serialport
