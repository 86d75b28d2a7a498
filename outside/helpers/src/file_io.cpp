/*
 * Wraps the formkit file calls used by the helper programs and turns their error codes into one
 * message that names the path. A read is capped at maxBytes and refuses anything that is not a
 * regular file. A write goes through SaveFileSafely and reports any unfinished file it leaves
 * behind.
 */
#include "file_io.h"

#include "formkit/folders.h"
#include "formkit/safe_file.h"

namespace helpers {

bool ReadWholeFile(const std::string& path, std::string& data, std::string& error,
                   unsigned long long maxBytes) {
  const int e = formkit::ReadRegularFile(path, data, static_cast<size_t>(maxBytes));
  if (e == 0) return true;
  if (e == formkit::kNotRegularFile) {
    error = path + " is not a file";
  } else if (e == formkit::kFileTooLarge) {
    // The limit is shown in whole MB by shifting right 20. For example, 5242880 shows as 5, and a
    // limit under 1 MB shows as 0.
    error = path + " is too large (more than " + std::to_string(maxBytes >> 20) + " MB)";
  } else {
    error = "cannot open " + path + ": " + formkit::FileErrorText(e);
  }
  return false;
}

bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& error) {
  std::string left;
  // A non-zero result is an error code. When the save leaves an unfinished new file behind, left
  // names it.
  if (const int e = formkit::SaveFileSafely(path, data, 0666, nullptr, &left)) {
    error = "cannot write " + path + ": " + formkit::FileErrorText(e);
    if (!left.empty()) error += "; its unfinished new file is left as " + left;
    return false;
  }
  return true;
}

std::string ProgramFolder() { return formkit::ExecutableFolder(); }

}  // namespace helpers
