#pragma once
// Runs a built program the way a user does, with its standard streams on
// files, for the tests that check a tool from the outside. Each platform
// fills this in its own folder (posix/, windows/); tests/CMakeLists.txt takes
// the one the build targets.

#include <filesystem>
#include <string>
#include <vector>

namespace stickpuff::test {

// Runs `program` with `args`, each passed as it is (no shell in between), its
// standard input read from `in` and its output and error written to `out` and
// `err`. Returns its exit status, or -1 when it could not be started or did
// not exit by itself.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& in, const std::filesystem::path& out,
               const std::filesystem::path& err);

// This process's id, for file names that runs at the same time do not share.
unsigned long ProcessId();

}  // namespace stickpuff::test
