/*
 * Runs the functions of base/files.h against real files, each test in a TempFolder of its own. Put
 * and the standard library set up the disk, the functions are called, often with a name in other
 * letter case, and Slurp and FileExists look at what is really there. Names on disk are UTF-8
 * while the functions take and list names in CP1251, which is why Cyrillic ones pass through Cp.
 */
#include "base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "storage/storage_test_util.h"

namespace chtets {
namespace {

using testing::Cp;
using testing::FileExists;
using testing::Put;
using testing::Slurp;
using testing::TempFolder;

TEST(NativePath, MatchesEveryPartWithoutRegardToCase) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "Books");
  Put(dir / "Books/War.TXT", "x");
  Put(dir / "Books/Книга.txt", "y");
  EXPECT_EQ(NativePath(dir / "books/war.txt"), dir / "Books/War.TXT");
  // Case is ignored for Cyrillic letters too, and the result is the UTF-8 name as it stands on
  // disk.
  EXPECT_EQ(NativePath(dir / Cp("BOOKS/кНИГА.TXT")), dir / "Books/Книга.txt");
  // A name that matches nothing is taken as written, for a new file.
  EXPECT_EQ(NativePath(dir / "books/New.sp"), dir / "Books/New.sp");
}

// The write at 10 replaces three bytes and leaves 87 of the old ones after it. The write at 120
// starts 20 past the end, so bytes 100 to 119 become zeros and the file is 123 long. Reading past
// the end is no failure, it just gives fewer bytes or none; a negative offset is refused.
TEST(FileAt, ReadsAndWritesAtOffsetsWithoutShortening) {
  TempFolder dir;
  const std::string path = dir / "f.bin";
  Put(path, std::string(100, 'a'));
  ASSERT_TRUE(WriteFileAt(path, 10, "XYZ"));
  ASSERT_TRUE(WriteFileAt(path, 120, "end"));
  const std::string all = Slurp(path);
  EXPECT_EQ(all,
            std::string(10, 'a') + "XYZ" + std::string(87, 'a') + std::string(20, '\0') + "end");
  std::string bytes;
  ASSERT_TRUE(ReadFileAt(path, 8, 7, bytes));
  EXPECT_EQ(bytes, "aaXYZaa");
  ASSERT_TRUE(ReadFileAt(path, 118, 100, bytes));  // the file ends sooner
  EXPECT_EQ(bytes, std::string(2, '\0') + "end");
  ASSERT_TRUE(ReadFileAt(path, 5000, 10, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(ReadFileAt(path, -1, 10, bytes));
  EXPECT_FALSE(WriteFileAt(path, -1, "x"));
}

TEST(FileAt, ReadingCreatesAMissingFileEmpty) {
  TempFolder dir;
  // Filled beforehand to show that the read empties it rather than leaving the old bytes.
  std::string bytes = "old";
  EXPECT_TRUE(ReadFileAt(dir / "new.sp", 0, 768, bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_TRUE(FileExists(dir / "new.sp"));
  // Only the file is created, not the folders on the way to it.
  EXPECT_FALSE(ReadFileAt(dir / "no/such/folder.sp", 0, 768, bytes));
}

// Permission bits do not hold root back, hence RunAsOrdinaryUser. Reading a missing file would
// create it, which the 0555 folder forbids, so that read fails; removal fails for the same reason,
// since it needs write permission on the folder and not on the file.
TEST(FileAt, ReadOnlyFileIsReadButNotWritten) {
  TempFolder dir;
  Put(dir / "ro.sp", "kept");
  ::chmod((dir / "ro.sp").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  const std::string folder = dir.path();
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
    std::string bytes;
    return ReadFileAt(folder + "ro.sp", 0, 768, bytes) && bytes == "kept" &&
           !WriteFileAt(folder + "ro.sp", 0, "lost") &&
           !ReadFileAt(folder + "missing.sp", 0, 768, bytes) &&
           !WriteFileAt(folder + "missing.sp", 0, "x") && !RemoveFile(folder + "ro.sp");
  }));
  EXPECT_EQ(Slurp(dir / "ro.sp"), "kept");
  EXPECT_FALSE(FileExists(dir / "missing.sp"));
}

// A pipe or a folder that carries the name is no file: nothing blocks and
// nothing is written.
TEST(FileAt, OnlyOrdinaryFilesAreReadOrWritten) {
  TempFolder dir;
  // Nobody holds the other end, so a plain blocking open of this pipe would hang the test instead
  // of failing it.
  ASSERT_EQ(::mkfifo((dir / "pipe.sp").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "folder.sp");
  for (const char* name : {"pipe.sp", "folder.sp"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    EXPECT_FALSE(ReadFileAt(dir / name, 0, 768, bytes));
    EXPECT_FALSE(WriteFileAt(dir / name, 0, "x"));
    EXPECT_FALSE(ReadWholeFile(dir / name, bytes));
    EXPECT_FALSE(WriteWholeFile(dir / name, "x"));
  }
  EXPECT_FALSE(RemoveFile(dir / "folder.sp"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.sp"));
}

// The five new bytes must not leave any of the old 70000 behind them. The file keeps the name
// Clip.TXT: a second file in the caller's spelling would make later lookups ambiguous.
TEST(WholeFile, ReplacesAndReadsBack) {
  TempFolder dir;
  Put(dir / "Clip.TXT", std::string(70000, 'x'));
  ASSERT_TRUE(WriteWholeFile(dir / "clip.txt", "short"));
  EXPECT_FALSE(FileExists(dir / "clip.txt"));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "CLIP.txt", bytes));
  EXPECT_EQ(bytes, "short");
  Put(dir / "big", std::string(200000, 'b'));
  ASSERT_TRUE(ReadWholeFile(dir / "big", bytes));
  EXPECT_EQ(bytes, std::string(200000, 'b'));
}

TEST(RemoveFile, DeletesTheFileOfAnyCase) {
  TempFolder dir;
  Put(dir / "WAR.SP", "");
  EXPECT_TRUE(RemoveFile(dir / "war.sp"));
  EXPECT_FALSE(FileExists(dir / "WAR.SP"));
  EXPECT_FALSE(RemoveFile(dir / "war.sp"));
}

// The pattern must cover the whole name: "*.sp" takes neither "war.spx" nor "sp", and "?" stands
// for exactly one character, so "war?.sp" finds WAR2.SP but not war.sp. The folder is not listed
// even for "*".
TEST(ListFiles, MatchesThePatternWithoutCaseHiddenFilesIncluded) {
  TempFolder dir;
  for (const char* name : {"war.sp", "WAR2.SP", ".hidden.sp", "war.spx", "sp", "a.b.sp"}) {
    Put(dir / name, "");
  }
  Put(dir / "Книга.SP", "");  // names on disk are UTF-8
  std::filesystem::create_directory(dir / "folder.sp");
  const struct {
    std::string pattern;
    std::vector<std::string> names;
  } cases[] = {
      {"*.sp", {".hidden.sp", "WAR2.SP", "a.b.sp", "war.sp", Cp("Книга.SP")}},
      {"*.SP", {".hidden.sp", "WAR2.SP", "a.b.sp", "war.sp", Cp("Книга.SP")}},
      {"war?.sp", {"WAR2.SP"}},
      {"war*", {"WAR2.SP", "war.sp", "war.spx"}},
      {"*", {".hidden.sp", "WAR2.SP", "a.b.sp", "sp", "war.sp", "war.spx", Cp("Книга.SP")}},
      {Cp("кн*"), {Cp("Книга.SP")}},
      {"*.txt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> names = ListFiles(dir.path(), c.pattern);
    // Both sides are sorted, so the order in which ListFiles gives the names is left open.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
  }
  // An empty or missing folder name gives an empty list, not an error.
  EXPECT_TRUE(ListFiles("", "*").empty());
  EXPECT_TRUE(ListFiles(dir / "no-such-folder", "*").empty());
}

TEST(IsOrdinaryFile, SeesVisibleOrdinaryFilesInAnyCase) {
  TempFolder dir;
  Put(dir / "War.TXT", "");
  Put(dir / ".hidden.txt", "");
  std::filesystem::create_directory(dir / "folder.txt");
  // Two names in different letters: the folder must not hide the file.
  std::filesystem::create_directory(dir / "twin.txt");
  // Needs a file system that tells letter case apart. "Twin.Txt" below is spelled like neither
  // name, so both the folder and the file match it.
  Put(dir / "TWIN.txt", "");
  // Unlike in ListFiles, a name that begins with a dot does not count here.
  const struct {
    std::string path;
    bool ordinary;
  } cases[] = {
      {dir / "war.txt", true},      {dir / "WAR.TXT", true},     {dir / "Twin.Txt", true},
      {dir / ".hidden.txt", false}, {dir / "folder.txt", false}, {dir / "missing.txt", false},
      {dir.path(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOrdinaryFile(c.path), c.ordinary) << c.path;
}

}  // namespace
}  // namespace chtets
