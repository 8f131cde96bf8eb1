// Saves that cannot be completed: a disk that takes no more bytes, a folder
// that takes no new file. The files are then as they were, never shorter,
// emptier or torn, and a save that can be made is made.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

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

// Runs body in a child process whose files cannot grow past limit bytes, as
// on a disk that is full: a write past it fails (EFBIG) instead of ending the
// process. True when body returned true.
bool RunOnAFullDisk(rlim_t limit, const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &l) != 0) ::_exit(2);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

constexpr int kCannotMount = 77;

// Runs body in a child process that has a small memory file system of its
// own mounted on folder (in a mount namespace of its own, so the mount goes
// with the child), with prepare run first and the rest of the space then
// taken up. The result of body, or kCannotMount where no file system can be
// mounted (not root).
int RunOnARealFullDisk(const std::string& folder, const std::function<void()>& prepare,
                       const std::function<bool()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) {
      ::_exit(kCannotMount);
    }
    prepare();
    const std::string filler = folder + "/filler";
    const std::string block(4096, 'f');
    FILE* f = std::fopen(filler.c_str(), "wb");
    while (f != nullptr && std::fwrite(block.data(), 1, block.size(), f) == block.size() &&
           std::fflush(f) == 0) {
    }
    if (f != nullptr) std::fclose(f);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

// The names in folder, to see that a failed save leaves no file behind.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The state complete.ini holds, changed so that a save would change the file.
ReaderState ChangedSettings(const std::string& app_dir) {
  ReaderState st;
  st.AppDir = app_dir;
  DecodeSettings(Fixture("complete.ini"), st);
  st.FontSize = 19;
  st.TextPath = "/books/other.txt";
  return st;
}

TEST(FullDisk, SettingsFileStaysAsItWas) {
  // A file of an earlier run, an empty one a first start created, none.
  for (const char* before : {"complete", "empty", "none"}) {
    SCOPED_TRACE(before);
    TempFolder dir;
    const std::string ini = dir / "Kiv.ini";
    if (std::string(before) == "complete") Put(ini, Fixture("complete.ini"));
    if (std::string(before) == "empty") Put(ini, "");
    const std::string old = Slurp(ini);
    const auto names = Names(dir.path());
    EXPECT_TRUE(RunOnAFullDisk(1000, [&] {
      ReaderState st = ChangedSettings(dir.path());
      return !SaveSettings(st);
    }));
    EXPECT_EQ(Slurp(ini), old);
    EXPECT_EQ(FileExists(ini), std::string(before) != "none");
    EXPECT_EQ(Names(dir.path()), names);
  }
}

TEST(FullDisk, PositionFileAndWholeFilesStayAsTheyWere) {
  TempFolder dir;
  Put(dir / "war.sp", Fixture("complete.sp"));
  Put(dir / "clip.txt", std::string(5000, 'c'));
  const auto names = Names(dir.path());
  EXPECT_TRUE(RunOnAFullDisk(500, [&] {
    ReaderState st;
    st.TextPath = dir / "war.txt";
    st.LineCount = 10;
    SavePosition(st, st.TextPath, 77, 5);
    return !WriteWholeFile(dir / "clip.txt", std::string(6000, 'n'));
  }));
  EXPECT_EQ(Slurp(dir / "war.sp"), Fixture("complete.sp"));
  EXPECT_EQ(Slurp(dir / "clip.txt"), std::string(5000, 'c'));
  EXPECT_EQ(Names(dir.path()), names);
}

// On a real file system with no space left, a file that must grow (a first
// start's empty settings file, a short position file) stays as it was; a
// complete one, whose own room holds the new records, is saved in place.
TEST(FullDisk, AFileSystemWithNoSpaceLeftSavesOnlyWhatFitsTheFilesOwnRoom) {
  TempFolder dir;
  const std::string folder = dir.path();
  const int result = RunOnARealFullDisk(
      folder,
      [&] {
        Put(folder + "Kiv.ini", "");
        Put(folder + "war.sp", Fixture("short.sp"));
        Put(folder + "peace.sp", Fixture("complete.sp"));
      },
      [&] {
        ReaderState st = ChangedSettings(folder);
        st.LineCount = 10;
        SavePosition(st, folder + "war.txt", 77, 5);
        SavePosition(st, folder + "peace.txt", 88, 5);
        const bool told = !SaveSettings(st);
        return told && Slurp(folder + "Kiv.ini").empty() &&
               Slurp(folder + "war.sp") == Fixture("short.sp") &&
               DecodePosition(Slurp(folder + "peace.sp")).CurLine == 88 &&
               Names(folder) == std::vector<std::string>{"Kiv.ini", "filler", "peace.sp", "war.sp"};
      });
  if (result == kCannotMount) GTEST_SKIP() << "no file system can be mounted here (not root)";
  EXPECT_EQ(result, 0);
}

// A first start on a full disk: loading and saving leave no settings file
// at all, rather than an empty one, and the save says it failed for want of
// room.
TEST(FullDisk, AFirstStartLeavesNoEmptySettingsFile) {
  TempFolder dir;
  const std::string folder = dir.path();
  const int result = RunOnARealFullDisk(
      folder, [] {},
      [&] {
        ReaderState st;
        st.AppDir = folder;
        LoadSettings(st);
        st.TextPath = folder + "Kiv.def";
        const FileStatus saved = SaveSettings(st);
        return saved.error == ENOSPC && !FileExists(folder + "Kiv.ini") &&
               Names(folder) == std::vector<std::string>{"filler"};
      });
  if (result == kCannotMount) GTEST_SKIP() << "no file system can be mounted here (not root)";
  EXPECT_EQ(result, 0);
}

// A folder without write rights takes no new file, but a file in it that
// may be written is saved in place; one that may not stays as it was.
TEST(ReadOnlyFolder, SavesIntoAWritableFileInPlaceAndLeavesTheRest) {
  TempFolder dir;
  Put(dir / "Kiv.ini", Fixture("complete.ini"));
  Put(dir / "war.sp", Fixture("complete.sp"));
  ::chmod((dir / "Kiv.ini").c_str(), 0666);
  ::chmod((dir / "war.sp").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  const std::string app_dir = dir.path();
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
    ReaderState st = ChangedSettings(app_dir);
    st.TextPath = app_dir + "war.txt";
    st.LineCount = 10;
    SavePosition(st, st.TextPath, 77, 5);
    return SaveSettings(st).ok();
  }));
  ReaderState saved;
  saved.AppDir = app_dir;
  LoadSettings(saved);
  EXPECT_EQ(saved.FontSize, 19);
  EXPECT_EQ(Slurp(dir / "war.sp"), Fixture("complete.sp"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Kiv.ini", "war.sp"}));
  ::chmod(dir.path().c_str(), 0755);
}

// The file keeps its rights.
TEST(Save, KeepsRights) {
  TempFolder dir;
  Put(dir / "Kiv.ini", Fixture("complete.ini"));
  ::chmod((dir / "Kiv.ini").c_str(), 0640);
  ReaderState st = ChangedSettings(dir.path());
  ASSERT_TRUE(SaveSettings(st));
  EXPECT_NE(Slurp(dir / "Kiv.ini"), Fixture("complete.ini"));
  struct stat info;
  ASSERT_EQ(::stat((dir / "Kiv.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Kiv.ini"}));
}

}  // namespace
}  // namespace chtets
