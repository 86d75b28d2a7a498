/*
 * Locates, reads, checks and rewrites the numbered fixed transducer tables, and lists the model
 * files they are picked from. Every read goes through ReadTableFile, which loads the bytes under a
 * size cap and accepts them only when ParseTable finds a table. The loaded bytes are later written
 * back unchanged. SaveFixedTables hands all new files to one grouped save and removes the higher
 * numbers only after that save succeeded.
 */
#include "transducer_tables.h"

#include "file_io.h"

#include "formkit/safe_file.h"
#include "screenkit/transducers/table_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace helpers {
namespace {

// Table files are small; anything much larger is not one.
constexpr unsigned long long kMaxTableBytes = 1ull << 20;

}  // namespace

std::string TablePrefix(TableKind kind) { return kind == TableKind::Mic ? "mic" : "receiver"; }

std::string ModelsFolderName(TableKind kind) {
  return kind == TableKind::Mic ? "Mic Models" : "Rec Models";
}

std::string FixedTablePath(const std::string& programFolder, TableKind kind, int number) {
  // For example, folder "/p", Receiver and 3 give "/p/receiver3.txt"; the number is not
  // range-checked here.
  return programFolder + "/" + TablePrefix(kind) + std::to_string(number) + ".txt";
}

bool ParseTableTitle(const std::string& text, std::string& title) {
  // The reason is dropped, and on failure `title` is left as it was.
  std::string reason;
  return ParseTable(text, title, reason);
}

bool ParseTable(const std::string& text, std::string& title, std::string& reason) {
  const screenkit::transducers::TableResult r = screenkit::transducers::parseTable(text);
  if (!r.ok) {
    reason = r.errorText;
    return false;
  }
  title = r.table.title;
  return true;
}

bool ReadTableFile(const std::string& path, TableFile& table, std::string& error) {
  if (!ReadWholeFile(path, table.content, error, kMaxTableBytes)) return false;
  std::string reason;
  if (!ParseTable(table.content, table.title, reason)) {
    // Only the file's base name goes into the message, as in "broken.txt is not a transducer table
    // ...", while `table.content` already holds the bytes.
    const size_t slash = path.find_last_of('/');
    error = path.substr(slash == std::string::npos ? 0 : slash + 1) +
            " is not a transducer table (a title and 65 numbers): " + reason;
    return false;
  }
  return true;
}

bool ListModelFiles(const std::string& folder, std::vector<std::string>& names, std::string& error) {
  names.clear();
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    error = "cannot list the folder " + folder + ": " + ec.message();
    return false;
  }
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    std::error_code fileEc;
    // Hidden names and anything that is not a regular file are skipped, and an error while
    // checking the type counts as not regular. Nothing here parses the files, so a bad table is
    // still listed.
    if (name.empty() || name.front() == '.' || !entry.is_regular_file(fileEc)) continue;
    names.push_back(name);
  }
  // Plain character order, e.g. "broken.txt", "narrow.txt", "wide band.txt".
  std::sort(names.begin(), names.end());
  return true;
}

std::vector<TableFile> ReadFixedTables(const std::string& programFolder, TableKind kind,
                                       std::vector<std::string>& skipped) {
  std::vector<TableFile> tables;
  skipped.clear();
  for (int n = 1; n <= kFixedTables; ++n) {
    const std::string path = FixedTablePath(programFolder, kind, n);
    // A number with no file is passed over silently, so files 1 and 3 come back as two tables at
    // positions 0 and 1.
    if (access(path.c_str(), F_OK) != 0) continue;
    TableFile table;
    std::string error;
    if (ReadTableFile(path, table, error))
      tables.push_back(std::move(table));
    else
      skipped.push_back(TablePrefix(kind) + std::to_string(n) + ".txt");
  }
  return tables;
}

bool SaveFixedTables(const std::string& programFolder, TableKind kind,
                     const std::vector<TableFile>& tables, std::string& error, std::string* left) {
  if (tables.size() > static_cast<size_t>(kFixedTables)) {
    error = "at most " + std::to_string(kFixedTables) + " tables can be chosen";
    return false;
  }
  // All new tables replace the old ones as one step: a failure puts the old set back.
  std::vector<formkit::FileContent> files;
  for (size_t i = 0; i < tables.size(); ++i) {
    files.push_back({FixedTablePath(programFolder, kind, static_cast<int>(i) + 1),
                     tables[i].content});
  }
  formkit::GroupSaveFailure failed;
  if (const int e = formkit::SaveFilesTogether(files, &failed)) {
    const std::string left = formkit::NotPutBackText(failed);
    error = "cannot replace " + failed.path + ": " + formkit::FileErrorText(e) +
            (left.empty() ? "; the tables were left as they were" : "; " + left);
    return false;
  }
  if (left) *left = formkit::NotPutBackText(failed);
  // Numbers above the new count are removed, and ENOENT counts as already gone. With two tables
  // this removes 3 to 10; with none it removes 1 to 10.
  for (int n = static_cast<int>(tables.size()) + 1; n <= kFixedTables; ++n) {
    const std::string path = FixedTablePath(programFolder, kind, n);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      error = "cannot remove " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace helpers
