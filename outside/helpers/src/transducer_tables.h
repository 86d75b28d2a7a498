// The fixed transducer tables that the pickers fill: "mic1.txt" to "mic10.txt" and
// "receiver1.txt" to "receiver10.txt" in the program folder, from the table files of the
// "Mic Models" and "Rec Models" folders.
//
// A table is text: a title (in double quotes, or unquoted up to the first comma or line end),
// then 65 numbers; items end at a comma or a line end. The pickers take only what the fitting
// screens' own reader takes. The screens read the fixed tables from number 1 up to the first
// that is missing or refused, so the pickers always write them as one unbroken run.
#pragma once

#include <string>
#include <vector>

namespace helpers {

enum class TableKind { Mic, Receiver };

inline constexpr int kFixedTables = 10;
inline constexpr int kTableNumbers = 65;

// "mic" or "receiver".
std::string TablePrefix(TableKind kind);
// "Mic Models" or "Rec Models".
std::string ModelsFolderName(TableKind kind);
// program folder + "/mic3.txt" for number 3.
std::string FixedTablePath(const std::string& programFolder, TableKind kind, int number);

// The title of a table's text, when the fitting screens read it as a table (a title and 65
// numbers).
bool ParseTableTitle(const std::string& text, std::string& title);
// The same, saying why a text is not a table.
bool ParseTable(const std::string& text, std::string& title, std::string& reason);

struct TableFile {
  std::string title;    // what the fitting screens show for it
  std::string content;  // the file's bytes, written unchanged into a fixed table
};

// Reads a table file; false with `error` when it cannot be read or is not a table.
bool ReadTableFile(const std::string& path, TableFile& table, std::string& error);

// The names of the files of a model folder (no sub-folders, no hidden files), sorted.
bool ListModelFiles(const std::string& folder, std::vector<std::string>& names, std::string& error);

// The present fixed tables, 1 to 10 in order; a number that is missing is skipped, and
// one that is not a table is skipped and named in `skipped`.
std::vector<TableFile> ReadFixedTables(const std::string& programFolder, TableKind kind,
                                       std::vector<std::string>& skipped);

// Writes the tables as numbers 1 to n and removes n + 1 to 10. Every new table is first
// written beside its final name; on a failure nothing has been replaced. A save that went
// through but left a name it made (one it could not remove) says which in `left`.
bool SaveFixedTables(const std::string& programFolder, TableKind kind,
                     const std::vector<TableFile>& tables, std::string& error,
                     std::string* left = nullptr);

}  // namespace helpers
