// Where the reader keeps its files: beside the programs in a build or copied
// folder, per user for an installed copy, and in a session folder of its own
// when the user's folder cannot be used.

#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "reading/speech_program.h"
#include "fakes/fakes.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

std::string Slashed(const fs::path& folder) { return folder.string() + "/"; }

// A prefix with bin/ and share/chtets/ as cmake --install leaves them, a home
// and a temporary folder, all under one test folder.
class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.path().empty());
    Write(bin_ / "chtets", "program");
    Write(share_ / "Kiv.def", "guide");
    Write(share_ / "Zamena.txt", "pairs");
    fs::create_directories(home_);
    fs::create_directories(temp_);
  }

  ProgramFolders Choose(const fs::path& programs) {
    return ChooseProgramFolders(Slashed(programs), places_);
  }

  testing::TempDir root_{"folders"};
  fs::path bin_ = root_ / "usr/bin", share_ = root_ / "usr/share/chtets";
  fs::path home_ = root_ / "home", temp_ = root_ / "tmp";
  fs::path user_ = home_ / ".local/share/chtets";
  UserPlaces places_{"", home_.string(), temp_.string()};
};

TEST_F(ProgramFolderTest, AWritableFolderOfProgramsStaysTheProgramFolder) {
  // The build folder has the guide beside the programs; a copied folder may
  // lack it, and has no share/chtets beside it either.
  const fs::path build = root_ / "build/bin", copied = root_ / "copied";
  Write(build / "chtets", "program");
  Write(build / "kiv.def", "guide");
  Write(copied / "chtets", "program");
  for (const fs::path& folder : {build, copied}) {
    const ProgramFolders chosen = Choose(folder);
    EXPECT_EQ(chosen.app_dir, Slashed(folder));
    EXPECT_EQ(chosen.programs, Slashed(folder));
    EXPECT_EQ(chosen.problem, "");
    EXPECT_EQ(chosen.session_dir, "");
  }
  EXPECT_FALSE(fs::exists(home_ / ".local")) << "nothing is made in the home";
}

TEST_F(ProgramFolderTest, AnInstalledCopyKeepsEachUsersFilesInTheirDataFolder) {
  // Root may write in bin/ too: the layout decides, not the right to write.
  struct Case {
    std::string data_home;
    fs::path folder;
  };
  const Case cases[] = {
      {"", user_},
      {"relative/data", user_},  // not absolute: to be ignored
      {(root_ / "data").string(), root_ / "data/chtets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data_home);
    places_.data_home = c.data_home;
    const ProgramFolders chosen = Choose(bin_);
    EXPECT_EQ(chosen.app_dir, Slashed(c.folder));
    EXPECT_EQ(chosen.programs, Slashed(bin_));
    EXPECT_EQ(chosen.problem, "");
    EXPECT_EQ(ReadFile(c.folder / "Kiv.def"), "guide");
    EXPECT_EQ(ReadFile(c.folder / "Zamena.txt"), "pairs");
    EXPECT_EQ(ReadFile(c.folder / kUserFolderMarker), "1\n");
    EXPECT_EQ(ModeOf(c.folder), 0700u);
  }
  EXPECT_EQ(ModeOf(home_ / ".local"), 0700u) << "folders made on the way are private too";
  EXPECT_EQ(ModeOf(home_ / ".local/share"), 0700u);
  EXPECT_FALSE(fs::exists(bin_ / "Kiv.ini"));
  EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_DATA_HOME made nothing";
}

TEST_F(ProgramFolderTest, TheUsersOwnFilesAreNeverOverwritten) {
  Write(user_ / "zamena.txt", "my pairs");  // the same file in another letter case
  Write(user_ / "Kiv.ini", "settings");
  Write(user_ / kUserFolderMarker, "1\n");
  ::chmod(user_.c_str(), 0750);  // an existing folder keeps its rights
  const ProgramFolders chosen = Choose(bin_);
  EXPECT_EQ(chosen.app_dir, Slashed(user_));
  EXPECT_EQ(ReadFile(user_ / "zamena.txt"), "my pairs");
  EXPECT_FALSE(fs::exists(user_ / "Zamena.txt"));
  EXPECT_EQ(ReadFile(user_ / "Kiv.ini"), "settings");
  EXPECT_EQ(ReadFile(user_ / "Kiv.def"), "guide") << "a missing one is copied";
  EXPECT_EQ(ModeOf(user_), 0750u);
}

TEST_F(ProgramFolderTest, AGuideMissingFromTheInstallationIsToldAndTheRestIsCopied) {
  fs::remove(share_ / "Kiv.def");
  const ProgramFolders chosen = Choose(bin_);
  EXPECT_EQ(chosen.app_dir, Slashed(user_));
  EXPECT_NE(chosen.problem.find((share_ / "Kiv.def").string()), std::string::npos)
      << chosen.problem;
  EXPECT_FALSE(fs::exists(user_ / "Kiv.def"));
  EXPECT_EQ(ReadFile(user_ / "Zamena.txt"), "pairs");
}

// A folder the reader must not or cannot use: the reader runs in a private
// session folder with copies of the installed files, says that nothing will
// be kept, and leaves the user's folder as it found it.
TEST_F(ProgramFolderTest, AFolderThatCannotBeUsedGivesASessionFolderAndSaysSo) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* told;
    bool needs_root = false;  // only root can give a folder to another user
  };
  const Case cases[] = {
      {"marked by a newer version",
       [&] {
         Write(user_ / kUserFolderMarker, "7\nwritten by chtets 9.0\n");
         Write(user_ / "Kiv.ini", "newer settings");
       },
       "более новая версия"},
      {"no home", [&] { places_.home = ""; }, "домашняя папка"},
      {"cannot be made", [&] { places_.data_home = (root_ / "file/data").string(); },
       "Не удалось создать"},
      {"another user's",
       [&] {
         Write(user_ / "Kiv.ini", "someone's settings");
         ASSERT_EQ(::chown(user_.c_str(), 65534, 65534), 0);
       },
       "другому пользователю", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_root && ::geteuid() != 0) continue;
    fs::remove_all(home_);
    fs::create_directories(home_);
    Write(root_ / "file", "a file where a folder should be");
    places_ = {"", home_.string(), temp_.string()};
    c.arrange();
    const auto before = fs::exists(user_) ? ReadFile(user_ / "Kiv.ini") : std::string();

    const ProgramFolders chosen = Choose(bin_);
    EXPECT_NE(chosen.problem.find(c.told), std::string::npos) << chosen.problem;
    EXPECT_NE(chosen.problem.find("не сохранятся"), std::string::npos) << chosen.problem;
    ASSERT_FALSE(chosen.session_dir.empty());
    EXPECT_EQ(chosen.app_dir, chosen.session_dir);
    EXPECT_EQ(fs::path(chosen.session_dir).parent_path().parent_path(), temp_);
    EXPECT_EQ(ReadFile(fs::path(chosen.session_dir) / "Kiv.def"), "guide");
    EXPECT_EQ(ModeOf(chosen.session_dir), 0700u);
    if (fs::exists(user_)) {
      EXPECT_EQ(ReadFile(user_ / "Kiv.ini"), before);
      EXPECT_FALSE(fs::exists(user_ / "Kiv.def"));
    }
    RemoveSessionFolder(chosen);
    EXPECT_FALSE(fs::exists(chosen.session_dir));
  }
}

TEST_F(ProgramFolderTest, WithoutASessionFolderTheInstalledFilesAreTheProgramFolder) {
  places_ = {"", "", (root_ / "no/such/tmp").string()};
  const ProgramFolders chosen = Choose(bin_);
  EXPECT_EQ(chosen.app_dir, Slashed(share_));
  EXPECT_EQ(chosen.session_dir, "");
  EXPECT_NE(chosen.problem, "");
}

TEST(SpeechProgramTest, AnInstalledCopyStartsTheSpeechProgramBesideItselfNotInTheUsersFolder) {
  testing::FakeWorld w;
  w.st.AppDir = "/home/reader/.local/share/chtets/";
  w.st.ProgramsDir = "/usr/bin/";
  ASSERT_TRUE(StartSpeechProgram(w.st, WindowState::Normal, false));
  ASSERT_EQ(w.starter.started.size(), 1u);
  EXPECT_EQ(w.starter.started[0].program, "/usr/bin/chtets-voice");
}

}  // namespace
}  // namespace chtets
