// The user's home folder, per-user folders and the running program's folder, for the store
// and the programs above it.
#pragma once

#include <string>

namespace formkit {

// $HOME when it is an absolute path, else the password database's home folder; empty when
// neither gives an absolute path.
std::string HomeFolder();

// Creates path and its missing parents (0700, as per-user folders should be). Returns 0 when
// path is then a folder, else the errno value of the failure (ENOTDIR when path is a file).
int MakeFolders(const std::string& path);

// The folder of the running program's executable ("/" when it lies in the root); empty when
// it cannot be read.
std::string ExecutableFolder();

}  // namespace formkit
