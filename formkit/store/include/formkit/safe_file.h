// Reading and saving files without losing what is there: readers take only regular files up
// to a size limit; saves write a temporary file beside the target, flush it and rename it over
// the old file, which keeps its mode; a symbolic link is followed and its target replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace formkit {

// Failure codes besides errno values.
inline constexpr int kNotRegularFile = -1;  // a folder, FIFO, device, socket, ...
inline constexpr int kFileTooLarge = -2;    // more bytes than the reader takes

// Reads a whole regular file of at most maxBytes (never waits on a FIFO or device).
// Returns 0, an errno value, kNotRegularFile or kFileTooLarge; data is empty on failure.
int ReadRegularFile(const std::string& path, std::string& data, size_t maxBytes);

// Words for a code of these functions ("not a regular file", strerror text, ...).
std::string FileErrorText(int code);

// Replaces path with data in one step: a failure leaves the old file as it was. A new file
// is created with newMode through the user's umask. Returns 0 or an errno value.
int SaveFileSafely(const std::string& path, std::string_view data, unsigned newMode = 0666);

// Replaces several files as one step: every new file is written first, and when any of them
// cannot take its place, those already replaced are put back (files that did not exist are
// removed again). Returns 0 or an errno value, with the path that failed in *failedPath.
struct FileContent {
  std::string path;
  std::string data;
};
int SaveFilesTogether(const std::vector<FileContent>& files, std::string* failedPath = nullptr);

// Tests: the next calls of a step fail with the given errno value, starting with call number
// `after` + 1 of that step (counted from this call). ClearSaveFaults removes every fault.
enum class SaveStep { Create, Write, Rename };
void InjectSaveFault(SaveStep step, int error, int after = 0);
void ClearSaveFaults();

}  // namespace formkit
