#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace chtets::testing {

// One line of chtets-voice's test log (--log FILE), cut at its tabs; the
// first field is its kind ("ready", "text", "say", "cut", ...).
using LogLine = std::vector<std::string>;

// The complete lines of the log at path, of one kind or (kind empty) of every
// kind; a last line still being written is left out.
std::vector<LogLine> ReadVoiceLog(const std::filesystem::path& path, const std::string& kind = "");

// How many lines of log are of kind.
size_t CountOf(const std::vector<LogLine>& log, const std::string& kind);

// The n-th line (from 0) of kind, or null.
const LogLine* NthOf(const std::vector<LogLine>& log, const std::string& kind, size_t n);

// The whole file at path, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace chtets::testing
