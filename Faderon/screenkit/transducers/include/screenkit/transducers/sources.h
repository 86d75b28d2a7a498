// Where the fitting screens find transducer tables, all in the program folder:
// - fixed tables "mic1.txt" to "mic10.txt" and "receiver1.txt" to "receiver10.txt";
// - model folders "Mic Models" and "Rec Models", one table per file.
#pragma once

#include "screenkit/transducers/table_file.h"

#include <optional>
#include <string>
#include <vector>

namespace screenkit::transducers {

enum class Kind { Mic, Receiver };

inline constexpr int kFixedTables = 10;
inline constexpr int kModelListCap = 5000;

// The program folder (faderon::ProgramFolder), "." when unknown.
std::string programFolder();

// <folder>/mic<n>.txt or <folder>/receiver<n>.txt, n = 1 to 10.
std::string fixedTablePath(const std::string& folder, Kind kind, int n);
// <folder>/Mic Models or <folder>/Rec Models.
std::string modelFolderPath(const std::string& folder, Kind kind);
// A model file of that folder by its listed name.
std::string modelFilePath(const std::string& folder, Kind kind, const std::string& entry);

struct FileError {
  std::string path;
  int number = 0;
  std::string description;
};

// The fixed tables in order, table i from file i + 1, up to the first file that is missing
// (the normal end of the list) or refused (then in error; the tables before it stay).
struct FixedTables {
  std::vector<Table> tables;
  std::optional<FileError> error;
};
FixedTables loadFixedTables(const std::string& folder, Kind kind);

// The names (with extension, without folder) of the files in a model folder, sorted by name,
// at most kModelListCap; `more` tells that further files were left out. A folder that cannot
// be listed gives an error and no names.
struct ModelList {
  std::vector<std::string> names;
  bool more = false;
  std::optional<FileError> error;
};
ModelList listModelFolder(const std::string& folder, Kind kind, int cap = kModelListCap);

}  // namespace screenkit::transducers
