// Starting another program without a shell.
#pragma once
#include <string>
#include <vector>

namespace os {

// Runs `program` (looked up on PATH) with `args` passed as they are, never through a command
// interpreter, and waits for it to end. Returns its exit status, or -1 when it could not be
// started or was killed; `error` then says why.
int RunProcess(const std::string& program, const std::vector<std::string>& args, std::string* error = nullptr);

}  // namespace os
