#pragma once

#include <string>

namespace chtets {

// Paths as byte strings, parts parted by '/': the one place that splits and
// joins them. A folder "ends in '/'" when written for a join; an empty folder
// is the working folder.

// The folder part of path, up to and including its last '/'; empty when path
// has no '/' ("/books/war.txt" gives "/books/", "war.txt" gives "").
std::string FolderOf(const std::string& path);

// The part of path after its last '/' (all of it when there is none; empty
// when path ends in '/').
std::string NameOf(const std::string& path);

// The folder that holds path, without a '/' at its end: "/books" for
// "/books/war.txt", "/" for "/war.txt", "." for "war.txt".
std::string ParentFolder(const std::string& path);

// folder with a '/' at its end, unless it has one already; "/" for an empty
// folder name.
std::string WithTrailingSlash(const std::string& folder);

// folder + name with one '/' between them; just name when folder is empty.
// name is taken as a name inside folder, even when it begins with '/'.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace chtets
