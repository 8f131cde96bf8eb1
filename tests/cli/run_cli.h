#pragma once

#include <string>
#include <vector>

namespace chtets::testing {

// What one run of a program printed and how it ended.
struct RunResult {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs program with args (no shell) and waits for it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// The whole content of a file; empty when it cannot be read.
std::string FileText(const std::string& path);

}  // namespace chtets::testing
