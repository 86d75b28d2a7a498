/*
 * Builds the paths of the microphone and receiver table files under the program folder and reads
 * them. Numbered fixed tables are read in order until one is missing or refused. A model folder is
 * only listed: its regular files are sorted by name and capped, and each file is read later by its
 * path.
 */
#include "faderon/program_folder.h"
#include "screenkit/transducers/sources.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace screenkit::transducers {

// An empty folder becomes "." so that the joined paths stay relative; with "" a table path would
// start at the root, as "/mic1.txt".
std::string programFolder() {
  const std::string folder = faderon::ProgramFolder();
  return folder.empty() ? "." : folder;
}

// Numbers are not padded: ("/p", Mic, 10) gives "/p/mic10.txt".
std::string fixedTablePath(const std::string& folder, Kind kind, int n) {
  return folder + (kind == Kind::Mic ? "/mic" : "/receiver") + std::to_string(n) + ".txt";
}

std::string modelFolderPath(const std::string& folder, Kind kind) {
  return folder + (kind == Kind::Mic ? "/Mic Models" : "/Rec Models");
}

std::string modelFilePath(const std::string& folder, Kind kind, const std::string& entry) {
  return modelFolderPath(folder, kind) + "/" + entry;
}

// Reads from 1 upward and stops at the first gap, so receiver1, receiver2 and receiver4 give two
// tables and no error. A refused file sets error and also ends the list, and the tables before it
// are kept.
FixedTables loadFixedTables(const std::string& folder, Kind kind) {
  FixedTables out;
  for (int n = 1; n <= kFixedTables; ++n) {
    std::string path = fixedTablePath(folder, kind, n);
    std::error_code ec;
    // A failed existence check counts as a missing file, which is the normal end of the list.
    if (!fs::exists(path, ec)) break;
    TableResult r = readTableFile(path);
    if (!r.ok) {
      out.error = FileError{path, r.errorNumber, r.errorText};
      break;
    }
    out.tables.push_back(std::move(r.table));
  }
  return out;
}

// Names come back in byte order, so "C.dat" sorts before "a.txt". more is set only when the count
// exceeds cap; exactly cap names fit.
ModelList listModelFolder(const std::string& folder, Kind kind, int cap) {
  ModelList out;
  const std::string path = modelFolderPath(folder, kind);
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  if (ec) {
    out.error = FileError{path, ec.value(), ec.message()};
    return out;
  }
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // An entry whose type cannot be read is skipped, not reported.
    std::error_code fec;
    if (it->is_regular_file(fec)) names.push_back(it->path().filename().string());
  }
  // A failure partway through the folder is reported, and the names gathered before it are still
  // returned.
  if (ec) out.error = FileError{path, ec.value(), ec.message()};
  std::sort(names.begin(), names.end());
  if (static_cast<int>(names.size()) > cap) {
    names.resize(static_cast<size_t>(cap));
    out.more = true;
  }
  out.names = std::move(names);
  return out;
}

}  // namespace screenkit::transducers
