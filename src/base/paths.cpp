#include "base/paths.h"

#include <filesystem>

namespace chtets {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& path) { return fs::path(path).remove_filename().native(); }

std::string NameOf(const std::string& path) { return fs::path(path).filename().native(); }

std::string WithTrailingSlash(const std::string& folder) {
  if (folder.empty() || fs::path(folder).filename().empty()) return folder;
  return folder + '/';
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // Not fs::path's operator/, which lets a name beginning with '/' replace
  // the folder.
  return WithTrailingSlash(folder) + name;
}

}  // namespace chtets
