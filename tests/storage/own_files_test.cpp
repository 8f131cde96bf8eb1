// The reader writes only its own files: a position or settings file that is
// a symbolic link, dangling or not, is never written through nor replaced,
// nothing is created through a link, and nothing is written in a folder
// another user may put names in.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/files.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"
#include "storage/storage_test_util.h"

namespace chtets {
namespace {

namespace fs = std::filesystem;
using testing::FileExists;
using testing::Fixture;
using testing::Put;
using testing::Slurp;
using testing::TempFolder;

constexpr uid_t kNobody = 65534;

const std::string kOutside = "# a file of the user's that is no position file\nexport A=1\n";

ReaderState BookIn(const std::string& folder) {
  ReaderState st;
  st.AppDir = folder;
  st.TextPath = folder + "kashtanka.txt";
  st.LineCount = 100;
  return st;
}

// Saves and loads of a book whose position file and Kiv.ini are links, made
// by the user running body (root, or nobody in a child). True when the files
// linked to are as they were, the links still links and nothing was created
// through them.
bool LinksAreLeftAlone(const std::string& root) {
  const std::string books = root + "kniga/";
  const std::string outside = root + "outside";
  ReaderState st = BookIn(books);
  // Through a link to a file: read harmlessly, never written.
  LoadPosition(st);
  const FileStatus saved = SavePosition(st, st.TextPath, 63, 5);
  const FileStatus settings = SaveSettings(st);
  const FileStatus removed = SavePosition(st, st.TextPath, 0, 0);  // would delete it
  // A dangling link: neither loading nor saving makes what it names.
  ReaderState other = BookIn(books);
  other.TextPath = books + "dangling.txt";
  LoadPosition(other);
  const FileStatus dangling = SavePosition(other, other.TextPath, 9, 0);
  return saved.error == ELOOP && settings.error == ELOOP && !removed && dangling.error == ELOOP &&
         Slurp(outside) == kOutside && fs::is_symlink(books + "kashtanka.sp") &&
         fs::is_symlink(books + "Kiv.ini") && !fs::exists(root + "missing");
}

void MakeLinkedBooks(const std::string& root) {
  fs::create_directory(root + "kniga");
  Put(root + "kniga/kashtanka.txt", "text\r\n");
  Put(root + "kniga/dangling.txt", "text\r\n");
  Put(root + "outside", kOutside);
  fs::create_symlink("../outside", root + "kniga/kashtanka.sp");
  fs::create_symlink("../outside", root + "kniga/Kiv.ini");
  fs::create_symlink("../missing", root + "kniga/dangling.sp");
}

TEST(OwnFiles, LinkedPositionAndSettingsFilesAreNeverWrittenThrough) {
  TempFolder dir;
  MakeLinkedBooks(dir.path());
  EXPECT_TRUE(LinksAreLeftAlone(dir.path()));
}

TEST(OwnFiles, ASecondUserIsKeptFromLinkedFilesToo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a second user";
  TempFolder dir;
  const std::string root = dir / "home/";
  fs::create_directory(root);
  MakeLinkedBooks(root);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    ASSERT_EQ(::lchown(e.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(::chown(root.c_str(), kNobody, kNobody), 0);
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] { return LinksAreLeftAlone(root); }));
}

// A folder another user owns and anyone may write in (where that user can
// put a link or a file in the reader's way at any moment): no position file
// is made, saved or deleted there.
TEST(OwnFiles, NothingIsWrittenInAFolderOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  TempFolder dir;
  const std::string books = dir / "shared/";
  fs::create_directory(books);
  Put(books + "kashtanka.txt", "text\r\n");
  Put(books + "war.txt", "text\r\n");
  Put(books + "war.sp", Fixture("complete.sp"));
  ASSERT_EQ(::chown(books.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(books.c_str(), 0777), 0);
  ReaderState st = BookIn(books);
  LoadPosition(st);
  EXPECT_FALSE(FileExists(books + "kashtanka.sp"));
  EXPECT_EQ(SavePosition(st, st.TextPath, 63, 5).error, EPERM);
  EXPECT_FALSE(FileExists(books + "kashtanka.sp"));
  st.TextPath = books + "war.txt";
  EXPECT_EQ(SavePosition(st, st.TextPath, 0, 0).error, EPERM);
  EXPECT_EQ(Slurp(books + "war.sp"), Fixture("complete.sp"));
}

}  // namespace
}  // namespace chtets
