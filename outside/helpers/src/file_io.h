// Small file helpers of the helper programs.
#pragma once

#include <string>

namespace helpers {

// Reads a whole file; false with `error` when it cannot be opened or read, or is larger
// than maxBytes.
bool ReadWholeFile(const std::string& path, std::string& data, std::string& error,
                   unsigned long long maxBytes);

// Replaces path with data in one step (the old file kept on failure, its mode kept).
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error);

// The folder of the running program (no trailing separator); empty when unknown.
std::string ProgramFolder();

}  // namespace helpers
