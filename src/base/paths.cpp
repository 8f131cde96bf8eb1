/*
 * Splits and joins paths purely as text, without looking at the disk.
 */
#include "base/paths.h"

#include <filesystem>

namespace chtets {

namespace fs = std::filesystem;

// Keeps the slash: "a/b" gives "a/", and "b" gives an empty folder.
std::string FolderOf(const std::string& path) { return fs::path(path).remove_filename().native(); }

std::string NameOf(const std::string& path) { return fs::path(path).filename().native(); }

std::string ParentFolder(const std::string& path) {
  const std::string parent = fs::path(path).parent_path().native();
  return parent.empty() ? "." : parent;
}

std::string WithTrailingSlash(const std::string& folder) {
  if (folder.empty()) return "/";
  // An empty filename means the slash is already there.
  return fs::path(folder).filename().empty() ? folder : folder + '/';
}

// Empty is tested first, since WithTrailingSlash would make it the root.
std::string JoinPath(const std::string& folder, const std::string& name) {
  // Not fs::path's operator/, which lets a name beginning with '/' replace
  // the folder.
  return folder.empty() ? name : WithTrailingSlash(folder) + name;
}

}  // namespace chtets
