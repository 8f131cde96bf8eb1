/*
 * Compares the splitting and joining of path strings with fixed answers, through a table of paths
 * and then direct calls for the slash between folder and name.
 */
#include "base/paths.h"

#include <gtest/gtest.h>

namespace chtets {
namespace {

TEST(Paths, SplitJoinAndTrailingSlash) {
  const struct {
    std::string path, folder, name, parent;
  } cases[] = {
      {"/books/war.txt", "/books/", "war.txt", "/books"},
      {"/war.txt", "/", "war.txt", "/"},
      {"war.txt", "", "war.txt", "."},
      {"/books/", "/books/", "", "/books"},
      {"", "", "", "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    EXPECT_EQ(ParentFolder(c.path), c.parent) << c.path;
    // The folder keeps its closing '/', so the two parts give the path back.
    EXPECT_EQ(FolderOf(c.path) + NameOf(c.path), c.path);
  }
  EXPECT_EQ(WithTrailingSlash("/books"), "/books/");
  EXPECT_EQ(WithTrailingSlash("/books/"), "/books/");
  // An empty folder becomes "/" here, while JoinPath below adds no slash to it.
  EXPECT_EQ(WithTrailingSlash(""), "/");
  EXPECT_EQ(JoinPath("/books", "war.txt"), "/books/war.txt");
  EXPECT_EQ(JoinPath("/books/", "war.txt"), "/books/war.txt");
  EXPECT_EQ(JoinPath("", "war.txt"), "war.txt");
  // A name is a name in the folder, even one that begins with '/'.
  EXPECT_EQ(JoinPath("/books", "/etc"), "/books//etc");
}

}  // namespace
}  // namespace chtets
