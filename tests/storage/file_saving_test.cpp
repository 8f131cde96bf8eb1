// Saves on a file system that fails, dies or loses power at any call: the
// file is then the old one or the new one, whole, never empty or torn; a save
// that says it is done has reached the disk; the errno of a failure comes back.

#include "base/file_saving.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fault_file_system.h"

namespace chtets {
namespace {

using testing::FaultFileSystem;

const std::string kOld(768, 'o');
const std::string kNew = std::string(700, 'n') + std::string(68, 'N');

// A fresh file system with the old file in a folder of the user's.
void Prepare(FaultFileSystem& fs, bool writable = true) {
  fs.AddFolder("/books", fs.UserId(), writable);
  fs.AddFile("/books", "war.sp", kOld);
}

// How many calls a whole save makes.
int CallsOfASave() {
  FaultFileSystem fs;
  Prepare(fs);
  EXPECT_EQ(SaveFileIn(fs, "/books", "war.sp", kNew), 0);
  return fs.calls();
}

TEST(FileSaving, APowerCutAtAnyCallLeavesTheOldFileOrTheNewOne) {
  const int calls = CallsOfASave();
  for (int cut = 0; cut <= calls; ++cut) {
    SCOPED_TRACE(cut);
    FaultFileSystem fs;
    Prepare(fs);
    fs.StopAtCall(cut);
    const int result = SaveFileIn(fs, "/books", "war.sp", kNew);
    const std::string durable = fs.Durable("/books", "war.sp");
    // Done means on the disk: a crash now could not bring the old file back.
    if (result == 0) {
      EXPECT_EQ(durable, kNew);
    }
    fs.Crash();
    const std::string after = fs.Live("/books", "war.sp");
    EXPECT_TRUE(after == kOld || after == kNew) << after.size() << " bytes";
  }
}

TEST(FileSaving, AFailureOfAnyCallIsReportedWithItsErrnoAndLeavesNoStrayFile) {
  const int calls = CallsOfASave();
  for (int failing = 0; failing < calls; ++failing) {
    SCOPED_TRACE(failing);
    FaultFileSystem fs;
    Prepare(fs);
    fs.FailCall(failing, EIO);
    const int result = SaveFileIn(fs, "/books", "war.sp", kNew);
    EXPECT_EQ(result, EIO);
    const std::string now = fs.Live("/books", "war.sp");
    EXPECT_TRUE(now == kOld || now == kNew);
    EXPECT_EQ(fs.Names("/books"), std::vector<std::string>{"war.sp"});
  }
}

// A folder that takes no new file: the old file is overwritten in place only
// by at least as many bytes (fewer would leave its tail behind them), and
// what was written in place reaches the disk.
TEST(FileSaving, InPlaceOnlyWhenNotShorterAndThenDurable) {
  const struct {
    std::string bytes;
    int result;
  } cases[] = {
      {kNew, 0},
      {kNew + "longer", 0},
      {"short", EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    FaultFileSystem fs;
    Prepare(fs, /*writable=*/false);
    EXPECT_EQ(SaveFileIn(fs, "/books", "war.sp", c.bytes), c.result);
    fs.Crash();
    EXPECT_EQ(fs.Live("/books", "war.sp"), c.result == 0 ? c.bytes : kOld);
  }
}

// A disk with no room for a second copy: a file of the same size is saved in
// its own room; one that would grow stays, and the error says why.
TEST(FileSaving, NoRoomSavesOnlyWhatTheFilesOwnRoomHolds) {
  for (const std::string& bytes : {kNew, kNew + "x"}) {
    FaultFileSystem fs;
    Prepare(fs);
    fs.SetCapacity(kOld.size() + 100);
    const int result = SaveFileIn(fs, "/books", "war.sp", bytes);
    fs.Crash();
    if (bytes.size() == kOld.size()) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(fs.Live("/books", "war.sp"), bytes);
    } else {
      EXPECT_EQ(result, ENOSPC);
      EXPECT_EQ(fs.Live("/books", "war.sp"), kOld);
    }
    EXPECT_EQ(fs.Names("/books"), std::vector<std::string>{"war.sp"});
  }
}

TEST(FileSaving, LinksAndFoldersOfOthersAreNeverWritten) {
  FaultFileSystem fs;
  fs.AddFolder("/books", fs.UserId());
  fs.AddFile("/books", "bashrc", "mine");
  fs.AddLink("/books", "war.sp", "bashrc");
  fs.AddLink("/books", "dangling.sp", "missing");
  EXPECT_EQ(SaveFileIn(fs, "/books", "war.sp", kNew), ELOOP);
  EXPECT_EQ(RemoveFileIn(fs, "/books", "war.sp"), ELOOP);
  std::string bytes;
  EXPECT_EQ(ReadFileIn(fs, "/books", "dangling.sp", 0, 768, true, bytes), ENOENT);
  EXPECT_EQ(fs.Live("/books", "bashrc"), "mine");
  EXPECT_EQ(fs.Live("/books", "war.sp"), "<link>");
  EXPECT_EQ(fs.Live("/books", "missing"), "<none>");

  fs.AddFolder("/shared", fs.UserId() + 1);
  EXPECT_EQ(SaveFileIn(fs, "/shared", "war.sp", kNew), EPERM);
  EXPECT_EQ(ReadFileIn(fs, "/shared", "war.sp", 0, 768, true, bytes), EPERM);
  EXPECT_TRUE(fs.Names("/shared").empty());
}

TEST(FileSaving, StaleTemporaryFilesOfOurSavesAreRemovedAndNothingElse) {
  FaultFileSystem fs;
  fs.AddFolder("/books", fs.UserId());
  for (const char* name : {".war.sp.new-a1B2c3", ".Kiv.ini.new-XyZ789", "war.sp", ".war.sp.new-",
                           ".war.sp.new-abc", "war.sp.new-a1B2c3", ".notes.new-a1B2c3.txt"}) {
    fs.AddFile("/books", name, "x");
  }
  EXPECT_EQ(RemoveStaleSaveTemps(fs, "/books"), 2);
  EXPECT_EQ(fs.Names("/books"),
            (std::vector<std::string>{".notes.new-a1B2c3.txt", ".war.sp.new-", ".war.sp.new-abc",
                                      "war.sp", "war.sp.new-a1B2c3"}));
}

}  // namespace
}  // namespace chtets
