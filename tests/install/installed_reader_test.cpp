// The installed reader on an X server of its own, with a home of its own:
// its files land in the user's folder and nothing beside the programs, and a
// folder a newer version keeps is left alone, with a message.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base/cp1251.h"
#include "install/installed_copy.h"
#include "platform/program_folder.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
#include <X11/keysym.h>

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;
using Window = SpeechStandIn::XWindow;

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class InstalledReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(copy_.Install(&error)) << error;
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(stand_in_.Open(server_.display())) << "Scroll Lock could not be grabbed";
    for (const fs::path& folder : {home_, runtime_, temp_}) fs::create_directories(folder);
    ::chmod(runtime_.c_str(), 0700);
    // Only HOME says where the user's files go. A sanitized reader would
    // count Qt's caches kept to the end as leaks; a plain build ignores it.
    env_ =
        EnvironmentWith({{"DISPLAY", server_.display()},
                         {"QT_QPA_PLATFORM", "xcb"},
                         {"HOME", home_.string()},
                         {"XDG_RUNTIME_DIR", runtime_.string()},
                         {"TMPDIR", temp_.string()},
                         {"ASAN_OPTIONS", "detect_leaks=0"}},
                        {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"});
  }

  void TearDown() override { reader_.Kill(); }

  // Starts the installed reader and waits for its main window.
  Window StartReader() {
    if (!reader_.Spawn({(copy_.bin() / "chtets").string()}, env_, log_.string())) return 0;
    return stand_in_.FindWindow("chtets");
  }

  // Closes the main window as its close box does; true when the reader then
  // ended well.
  bool CloseReader(Window window) {
    stand_in_.RequestClose(window);
    return reader_.WaitForExit() == std::optional<int>(0);
  }

  std::string ReaderLog() const { return ReadFile(log_); }

  InstalledCopy copy_;
  fs::path home_ = copy_.root() / "home", runtime_ = copy_.root() / "run";
  fs::path temp_ = copy_.root() / "tmp", log_ = copy_.root() / "reader.log";
  fs::path user_ = home_ / ".local/share/chtets";
  XServer server_;
  SpeechStandIn stand_in_;
  std::vector<std::string> env_;
  Child reader_;
};

TEST_F(InstalledReaderTest, ItsFilesLandInTheUsersFolderAndNothingBesideThePrograms) {
  const Tree installed = TreeOf(copy_.dest());
  const std::string text = "Текст из буфера обмена.";
  Write(copy_.root() / "clipboard.txt", text);
  const Window window = StartReader();
  ASSERT_NE(window, 0u) << ReaderLog();

  // Ctrl+V writes clip.txt; xclip holds the clipboard until it is ended.
  Child clipboard;
  ASSERT_TRUE(clipboard.Spawn({"xclip", "-quiet", "-selection", "clipboard", "-i",
                               (copy_.root() / "clipboard.txt").string()},
                              env_));
  ASSERT_TRUE(Eventually([&] {
    return RunToEnd({"xclip", "-o", "-selection", "clipboard"}, env_, copy_.root() / "xclip.log")
               .output == text;
  }));
  stand_in_.Focus(window);
  stand_in_.Press(XK_v, XK_Control_L);
  EXPECT_TRUE(Eventually([&] { return fs::exists(user_ / "clip.txt"); })) << ReaderLog();
  ASSERT_TRUE(CloseReader(window)) << ReaderLog();

  EXPECT_EQ(ReadFile(user_ / "clip.txt"), Utf8ToCp1251(text) + "\r\n");
  EXPECT_EQ(fs::file_size(user_ / "Kiv.ini"), 35u * 128u);
  EXPECT_EQ(ReadFile(user_ / "Kiv.def"), ReadFile(copy_.share() / "chtets/Kiv.def"));
  EXPECT_EQ(ReadFile(user_ / "Zamena.txt"), ReadFile(copy_.share() / "chtets/Zamena.txt"));
  EXPECT_EQ(ReadFile(user_ / kUserFolderMarker), "1\n");
  struct stat info {};
  ASSERT_EQ(::stat(user_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(TreeOf(copy_.dest()) == installed) << "something was written beside the programs";
  EXPECT_TRUE(fs::is_empty(temp_));
}

TEST_F(InstalledReaderTest, AFolderOfANewerVersionIsLeftAloneAndTheListenerIsTold) {
  Write(user_ / kUserFolderMarker, "2\n");
  Write(user_ / "Kiv.ini", "a newer version's settings");
  const Tree users = TreeOf(user_);
  const Tree installed = TreeOf(copy_.dest());

  const Window window = StartReader();
  ASSERT_NE(window, 0u) << ReaderLog();
  EXPECT_TRUE(Eventually([&] {
    return ReaderLog().find("более новая версия") != std::string::npos;
  })) << ReaderLog();
  ASSERT_TRUE(CloseReader(window)) << ReaderLog();

  EXPECT_TRUE(TreeOf(user_) == users) << "the newer version's folder was changed";
  EXPECT_TRUE(TreeOf(copy_.dest()) == installed) << "something was written beside the programs";
  EXPECT_TRUE(fs::is_empty(temp_)) << "the session's folder is gone with it";
}

}  // namespace
}  // namespace chtets::testing
