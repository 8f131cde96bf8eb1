#include "support/voice_log.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace chtets::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<LogLine> ReadVoiceLog(const std::filesystem::path& path, const std::string& kind) {
  std::vector<LogLine> lines;
  std::stringstream log(ReadFile(path));
  std::string line;
  while (std::getline(log, line) && !log.eof()) {
    LogLine fields;
    std::stringstream cut(line);
    for (std::string field; std::getline(cut, field, '\t');) fields.push_back(field);
    if (!fields.empty() && (kind.empty() || fields[0] == kind)) lines.push_back(fields);
  }
  return lines;
}

size_t CountOf(const std::vector<LogLine>& log, const std::string& kind) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const LogLine& l) { return l[0] == kind; }));
}

const LogLine* NthOf(const std::vector<LogLine>& log, const std::string& kind, size_t n) {
  for (const LogLine& l : log) {
    if (l[0] == kind && n-- == 0) return &l;
  }
  return nullptr;
}

}  // namespace chtets::testing
