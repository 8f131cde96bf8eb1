/*
 * Sets up an installed copy's folder for a user: makes the folders, reads and writes the version
 * marker, copies in starter files and words the message about missing ones. The functions share no
 * state and join names to folders by plain concatenation, so a folder must come with its final
 * '/'; only temp has one added here.
 */
#include "platform/user_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "base/files.h"
#include "base/paths.h"
#include "platform/program_folder.h"
#include "reading/captions.h"

namespace chtets {

bool HasFileNamed(const std::string& folder, const char* name) {
  return IsOrdinaryFile(ReaderPath(folder + name));
}

bool MakePrivateFolders(const std::string& folder) {
  // Each slash after the root's ends one part, so "/a/b/" makes /a, then /a/b; without the final
  // slash b would not be made.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for an ordinary file of that name, so this check decides.
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int FolderVersion(const std::string& folder) {
  std::string text;
  if (!ReadWholeFile(ReaderPath(folder + kUserFolderMarker), text)) return 0;
  // The first line is the number; a later version may add lines after it.
  int version = 0;
  for (char c : text) {
    // The limit keeps version far from int overflow: "1234567" stops at 123456.
    if (c < '0' || c > '9' || version > 100000) break;
    version = version * 10 + (c - '0');
  }
  return version;
}

bool MarkFolderVersion(const std::string& folder, int version) {
  return WriteWholeFile(ReaderPath(folder + kUserFolderMarker), std::to_string(version) + "\n").ok();
}

void CopyMissingFiles(const std::string& from, const std::string& to) {
  for (const char* name : kStarterFiles) {
    std::string bytes;
    if (HasFileNamed(to, name) || !ReadWholeFile(ReaderPath(from + name), bytes)) continue;
    WriteWholeFile(ReaderPath(to + name), bytes);
  }
}

std::string MissingFilesProblem(const std::string& from) {
  std::string problem;
  for (const char* name : kStarterFiles) {
    if (HasFileNamed(from, name)) continue;
    problem += (problem.empty() ? Utf8Phrase(Said::kNoFileNamed) : ", ") + from + name;
  }
  return problem.empty() ? problem : problem + Utf8Phrase(Said::kReinstall);
}

std::string MakeSessionFolder(const std::string& temp) {
  std::string pattern = JoinPath(WithTrailingSlash(temp), "chtets-XXXXXX");
  // mkdtemp writes the chosen name over the X's, so pattern then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  return pattern + "/";
}

}  // namespace chtets
