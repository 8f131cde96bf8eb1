// Saves that cannot be completed: a disk that takes no more bytes, a folder
// that takes no new file. The files are then as they were, never shorter,
// emptier or torn, and a save that can be made is made.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/files.h"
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
    return SaveSettings(st);
  }));
  ReaderState saved;
  saved.AppDir = app_dir;
  LoadSettings(saved);
  EXPECT_EQ(saved.FontSize, 19);
  EXPECT_EQ(Slurp(dir / "war.sp"), Fixture("complete.sp"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"Kiv.ini", "war.sp"}));
  ::chmod(dir.path().c_str(), 0755);
}

// The file keeps its rights, and a link keeps pointing at the file it did.
TEST(Save, KeepsRightsAndLinks) {
  TempFolder dir;
  fs::create_directory(dir / "real");
  Put(dir / "real/Kiv.ini", Fixture("complete.ini"));
  ::chmod((dir / "real/Kiv.ini").c_str(), 0640);
  fs::create_symlink(dir / "real/Kiv.ini", dir / "Kiv.ini");
  ReaderState st = ChangedSettings(dir.path());
  ASSERT_TRUE(SaveSettings(st));
  EXPECT_TRUE(fs::is_symlink(dir / "Kiv.ini"));
  EXPECT_NE(Slurp(dir / "real/Kiv.ini"), Fixture("complete.ini"));
  struct stat info;
  ASSERT_EQ(::stat((dir / "real/Kiv.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(dir / "real"), (std::vector<std::string>{"Kiv.ini"}));
}

}  // namespace
}  // namespace chtets
