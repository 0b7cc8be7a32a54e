// The codegen subcommand of the tessaryn command.
#pragma once

#include <string>
#include <vector>

namespace tools {

// Arguments after "codegen"; returns the exit status (0 done and checked, 1 failure or
// difference, 2 usage). Throws what generateModelCode throws.
int codegenCommand(const std::vector<std::string> &args);

}  // namespace tools
