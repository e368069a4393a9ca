#pragma once
#include <optional>

#include "app/boot.h"

namespace app {

// Reads the command line into `opt` through one table of options, which also prints
// `--help`. Returns an exit code when the program should end at once: 0 after the help,
// 2 for a bad option (its message on standard error).
std::optional<int> ParseCommandLine(int argc, char** argv, Options& opt);

}  // namespace app
