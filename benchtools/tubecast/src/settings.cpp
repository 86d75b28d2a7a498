/*
 * Reads and writes the tool's settings file, an INI-style text with [PROGRAMMER], [FONIX] and
 * [MODELS] sections. ReadInitFile splits each line into comma-separated items and tracks the
 * current section from bracketed items. It takes the first type, COMPORT and MicModel keys it
 * meets there. A malformed value throws Damaged inside this file, which resets the numeric results
 * to 0. InitFileText writes the same three keys with CRLF line ends, and WriteInitFile saves that
 * text to the given path with owner-only permissions and turns a nonzero result into an error
 * code.
 */
#include "tubecast/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "benchtools/bench_file_utilities.h"
#include "formkit/safe_file.h"

namespace tubecast {

namespace {

// The items of one line in free input format: an item ends at a comma or the line's end,
// leading blanks are dropped, a double-quoted item may hold commas.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> items;
  size_t i = 0;
  const size_t n = line.size();
  // The loop still runs once with i equal to n, so a trailing comma or an empty line yields a
  // final empty item, and setting i to n + 1 ends it. For example, "a,b," gives "a", "b" and "".
  while (i <= n) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < n && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      // An unclosed quote takes the rest of the line, and anything between the closing quote and
      // the next comma is dropped.
      item = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? n : close + 1;
      const size_t comma = line.find(',', i);
      i = comma == std::string::npos ? n + 1 : comma + 1;
    } else {
      const size_t comma = line.find(',', i);
      item = line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
      i = comma == std::string::npos ? n + 1 : comma + 1;
    }
    items.push_back(item);
  }
  return items;
}

// Thrown by the value parsers for a malformed entry and caught only in ReadInitFile.
struct Damaged {};

// The value after "key=", or nullopt when the item is not that key.
std::optional<std::string> ValueOf(const std::string& item, const char* key) {
  std::vector<std::string> parts;
  const int count = benchtools::BenchFileUtilities::iParseDelimitedString(item, "=", parts);
  // The parts are read from index 1, with the key at 1 and the value at 2. The key must match
  // exactly, case included.
  if (count < 1 || parts[1] != key) return std::nullopt;
  if (count < 2) throw Damaged{};  // a key without a value
  return parts[2];
}

int16_t ToInt16(const std::string& text) {
  std::string t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(t, &used);
  } catch (...) {
    throw Damaged{};
  }
  if (used != t.size() || !std::isfinite(v)) throw Damaged{};
  v = std::nearbyint(v);
  if (v < -32768 || v > 32767) throw Damaged{};
  return static_cast<int16_t>(v);
}

}  // namespace

std::string SettingsFolder() {
  benchtools::BenchFileUtilities fu(benchtools::BenchTool::Tubecast);
  const std::string folder = fu.GetUserLocalAppDataFolder() + "/Corvane";
  // Creates only the last folder level when it is missing.
  if (!fu.bFolderExists(folder)) ::mkdir(folder.c_str(), 0777);
  return folder;
}

std::string SettingsPath() { return SettingsFolder() + "/TubecastInit.ini"; }

InitValues ReadInitFile(const std::string& path, int32_t current) {
  InitValues v;
  // current survives only when a type key names no known programmer. A missing file, a missing
  // type key or a damaged value all give 0.
  v.programmerType = current;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    v.programmerType = 0;
    return v;
  }
  // Each key is taken from its first occurrence and later ones are skipped; for MicModel, the
  // optional already holding a value plays the same role.
  bool haveType = false, havePort = false;
  std::string section, line;
  try {
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (const std::string& item : Items(line)) {
        // A bracketed item changes the section even in the middle of a line, and the later items
        // on that line belong to the new section.
        if (item.size() > 1 && item.front() == '[' && item.back() == ']') {
          section = item;
          continue;
        }
        if (section == "[PROGRAMMER]" && !haveType) {
          if (auto value = ValueOf(item, "type")) {
            haveType = true;
            std::string upper = *value;
            // Names are compared without regard to case, so "NoahLink" gives 3.
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            static const std::pair<const char*, int32_t> kTypes[] = {
                {"HIPRO", 0}, {"MICROCARD", 1}, {"NOAHLINK", 3}, {"EMINITEC", 5}, {"TAVBOX", 4}};
            for (const auto& [name, type] : kTypes)
              if (upper == name) v.programmerType = type;
          }
        } else if (section == "[FONIX]" && !havePort) {
          if (auto value = ValueOf(item, "COMPORT")) {
            havePort = true;
            v.fonixComPort = ToInt16(*value);
          }
        } else if (section == "[MODELS]" && !v.micModel) {
          if (auto value = ValueOf(item, "MicModel")) v.micModel = *value;
        }
      }
    }
  } catch (const Damaged&) {
    v.programmerType = 0;
    v.fonixComPort = 0;
    return v;
  }
  if (!haveType) v.programmerType = 0;
  return v;
}

std::string InitFileText(int32_t programmerType, int16_t fonixComPort, const std::string& micModel) {
  std::string t = "[PROGRAMMER]\r\n";
  switch (programmerType) {
    // Type 2 is written as HIPRO, so it reads back as 0. A type outside 0 to 5 gets no type line
    // and also reads back as 0.
    case 0: case 2: t += "type=HIPRO\r\n"; break;
    case 1: t += "type=MICROCARD\r\n"; break;
    case 3: t += "type=NOAHLINK\r\n"; break;
    case 4: t += "type=TAVBOX\r\n"; break;
    case 5: t += "type=EMINITEC\r\n"; break;
    default: break;
  }
  t += "\r\n[FONIX]\r\nCOMPORT=" + std::to_string(fonixComPort) + "\r\n\r\n[MODELS]\r\nMicModel=" +
       micModel + "\r\n";
  return t;
}

std::error_code WriteInitFile(const std::string& path, int32_t programmerType, int16_t fonixComPort,
                              const std::string& micModel) {
  const int error = formkit::SaveFileSafely(path, InitFileText(programmerType, fonixComPort, micModel), 0600);
  // A nonzero result is taken as an error number in the generic category.
  return error == 0 ? std::error_code{} : std::error_code{error, std::generic_category()};
}

}  // namespace tubecast
