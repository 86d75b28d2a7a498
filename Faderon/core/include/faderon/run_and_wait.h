// Starting a helper program and waiting for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace faderon {

// Starts program (a path, not searched in PATH) with args, without a shell, in the caller's
// environment and current folder, and blocks until it ends. Returns its exit code, or -1
// when it cannot be started or ends without an exit code (killed by a signal).
int32_t RunAndWait(const std::string& program, const std::vector<std::string>& args = {});

}  // namespace faderon
