// The real reader on an X server of its own: Enter reaches it, the page's
// speech text is on the clipboard when Scroll Lock is pressed, and closing
// the window saves. A small client here stands in for the speech program.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes/fakes.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
#include "reading/start_up.h"
#include "speech/text_time.h"
#include "storage/settings_file.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
#include <X11/keysym.h>

namespace chtets {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::CountOf;
using testing::EnvironmentWith;
using testing::LogLine;
using testing::MakeTempDir;
using testing::NthOf;
using testing::ReadVoiceLog;
using testing::SpeechStandIn;
using testing::XServer;
using Window = SpeechStandIn::XWindow;

// A program folder holding a copy of the reader and its default text.
fs::path CopyOfProgramFolder(const char* what) {
  const fs::path folder = MakeTempDir(what);
  fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder / "chtets");
  fs::copy_file(fs::path(CHTETS_BIN_DIR) / "Kiv.def", folder / "Kiv.def");
  return folder;
}

// What the reader puts on the clipboard when reading starts on a fresh
// start in folder: the same procedures, over an in-memory window.
std::string FirstPageSpeech(const fs::path& folder) {
  testing::FakeWorld world;
  Reader reader{world.st, world.clipboard, nullptr, 0, {}};
  StartUp(reader, folder.string() + "/");
  StartStop(reader);
  return world.keys.heard.empty() ? std::string() : Cp1251ToUtf8(world.keys.heard[0]);
}

// What the time-of-text window speaks when it opens on a fresh start in
// folder: the share read of the same count, over an in-memory window.
std::string ShareReadSpeech(const fs::path& folder) {
  struct NoBoxes : TextTimeBoxes {
    void SetBox(int, const std::string&) override {}
    void Repaint() override {}
  } boxes;
  testing::FakeWorld world;
  Reader reader{world.st, world.clipboard, nullptr, 0, {}};
  StartUp(reader, folder.string() + "/");
  ComputeTextTime(world.st, boxes);
  return world.keys.heard.empty() ? std::string() : Cp1251ToUtf8(world.keys.heard.back());
}

// Names, sizes and times of the files of folder.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Snapshot(const fs::path& folder) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename()] = {entry.file_size(), entry.last_write_time()};
  return files;
}

class ReaderX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(stand_in_.Open(server_.display())) << "Scroll Lock could not be grabbed";
    folder_ = CopyOfProgramFolder("reader");
    runtime_ = MakeTempDir("runtime");
    ::chmod(runtime_.c_str(), 0700);
    // A sanitized reader would count Qt's caches kept to the end as leaks
    // and end with an error; a plain build ignores the option.
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  void TearDown() override {
    reader_.Kill();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
    if (!expected_folder_.empty()) fs::remove_all(expected_folder_, ignored);
  }

  bool StartReader(Child& child) {
    return child.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string());
  }

  std::string ReaderLog() { return testing::ReadFile(folder_ / "reader.log"); }

  XServer server_;
  SpeechStandIn stand_in_;
  fs::path folder_, runtime_, expected_folder_;
  std::vector<std::string> env_;
  Child reader_;
};

TEST_F(ReaderX11Test, EnterSpeaksThePageStopSilencesAndClosingSaves) {
  expected_folder_ = MakeTempDir("expected");
  fs::copy_file(folder_ / "Kiv.def", expected_folder_ / "Kiv.def");
  const std::string first_page = FirstPageSpeech(expected_folder_);
  ASSERT_FALSE(first_page.empty());

  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();

  // A second copy in the same folder ends at once and touches no file.
  const auto before = Snapshot(folder_);
  Child second;
  ASSERT_TRUE(second.Spawn({(folder_ / "chtets").string()}, env_, ""));
  EXPECT_EQ(second.WaitForExit(), std::optional<int>(0));
  EXPECT_EQ(Snapshot(folder_), before);

  stand_in_.Focus(window);
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return stand_in_.heard.size() >= 1; })) << ReaderLog();
  EXPECT_EQ(stand_in_.heard[0], first_page);

  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return stand_in_.heard.size() >= 2; })) << ReaderLog();
  EXPECT_EQ(stand_in_.heard[1], " ");

  // The caret away from the page's start, so that there is a place to keep.
  stand_in_.Press(XK_Down, XK_Control_L);
  stand_in_.RequestClose(window);
  EXPECT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();

  EXPECT_EQ(fs::file_size(folder_ / "Kiv.ini"), 35u * 128u);
  ASSERT_TRUE(fs::exists(folder_ / "Kiv.sp")) << ReaderLog();
  EXPECT_EQ(fs::file_size(folder_ / "Kiv.sp"), 6u * 128u);
}

TEST_F(ReaderX11Test, EndingTheProgramSavesLikeClosingIt) {
  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();
  stand_in_.Focus(window);
  // The caret two lines down: a place to keep. (Not at the page's end, where
  // Enter would turn to the end of this one-page text and the place would be
  // forgotten as read through, sooner or later as the ticks come.)
  stand_in_.Press(XK_Down);
  stand_in_.Press(XK_Down);
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return !stand_in_.heard.empty(); })) << ReaderLog();
  reader_.Terminate();
  EXPECT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  EXPECT_EQ(fs::file_size(folder_ / "Kiv.ini"), 35u * 128u);
  EXPECT_EQ(fs::file_size(folder_ / "Kiv.sp"), 6u * 128u);
}

// Without the link the last words wait on the clipboard: the program keeps
// them there for a second after its window closed, so that the speech
// program, which fetches them only after the Scroll Lock press, finds them.
TEST_F(ReaderX11Test, ClosingWhileReadingLeavesTheSilenceOnTheClipboardForASecond) {
  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();
  stand_in_.Focus(window);
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return !stand_in_.heard.empty(); })) << ReaderLog();
  const auto closed = std::chrono::steady_clock::now();
  stand_in_.RequestClose(window);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return stand_in_.heard.size() >= 2; })) << ReaderLog();
  EXPECT_EQ(stand_in_.heard[1], " ");
  EXPECT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  EXPECT_GE(std::chrono::steady_clock::now() - closed, std::chrono::milliseconds(900));
}

TEST_F(ReaderX11Test, TWhileStoppedSpeaksTheShareRead) {
  expected_folder_ = MakeTempDir("expected");
  fs::copy_file(folder_ / "Kiv.def", expected_folder_ / "Kiv.def");
  const std::string share = ShareReadSpeech(expected_folder_);
  ASSERT_EQ(share.rfind("Прочитано: ", 0), 0u) << share;

  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();
  // No window manager activates the time window here; it counts all the same.
  stand_in_.Focus(window);
  stand_in_.Press(XK_t);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return !stand_in_.heard.empty(); })) << ReaderLog();
  EXPECT_EQ(stand_in_.heard[0], share);
}

// The same text with the spaces at either end taken off, as the voice says it.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The reader and the real speech program side by side, the speech program on
// its test engine, which logs what it says and when, without a sound device.
class ReaderWithVoiceX11Test : public ReaderX11Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(stand_in_.Open(server_.display(), /*grab=*/false));
    folder_ = CopyOfProgramFolder("voice");
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets-voice", folder_ / "chtets-voice");
    runtime_ = MakeTempDir("runtime");
    ::chmod(runtime_.c_str(), 0700);
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
                            // The voice keeps its choice in its own folder, not the listener's.
                            {"XDG_CONFIG_HOME", (runtime_ / "config").string()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  void TearDown() override {
    voice_.Kill();
    ReaderX11Test::TearDown();
  }

  // A book of short pages, and settings that open it.
  void WriteBookAndSettings(const fs::path& folder) {
    const std::string book = Utf8ToCp1251(
        "Первая строка первой страницы идет без точки в конце и потом\r\n"
        "вторая строка этой же страницы кончается точкой вот здесь.\r\n"
        "Первая строка второй страницы тоже идет без точки в конце и\r\n"
        "вторая строка второй страницы тоже кончается точкой здесь.\r\n"
        "Третья страница.\r\n");
    std::ofstream(folder / "book.txt", std::ios::binary) << book;
    ReaderState st;
    st.AppDir = folder.string() + "/";
    st.TextPath = folder.string() + "/book.txt";
    DefaultTimings(st);
    st.PageSize = 100;
    st.SecPerSpace = 0.0087f;
    st.FontSize = 10;
    SaveSettings(st);
  }

  bool VoiceLogHas(const std::function<bool(const std::vector<LogLine>&)>& pred) {
    return stand_in_.PumpUntil([&] { return pred(ReadVoiceLog(log_)); });
  }

  Child voice_;
  fs::path log_;
};

// What the reader sends for its first two pages, and the first page's time.
struct TwoPages {
  std::string first, second;
  float first_seconds = 0;
};

TwoPages ExpectedPages(const fs::path& folder) {
  testing::FakeWorld world;
  Reader reader{world.st, world.clipboard, nullptr, 0, {}};
  StartUp(reader, folder.string() + "/");
  StartStop(reader);
  TwoPages pages;
  pages.first_seconds = world.st.PageSeconds;
  world.clock.now = world.st.PageStartTime + world.st.PageSeconds + 0.1f;
  ReadingTick(reader);
  if (world.keys.heard.size() >= 2) {
    pages.first = Cp1251ToUtf8(world.keys.heard[0]);
    pages.second = Cp1251ToUtf8(world.keys.heard[1]);
  }
  return pages;
}

TEST_F(ReaderWithVoiceX11Test, ReadsPageAfterPageAloudAndEnterSilences) {
  expected_folder_ = MakeTempDir("expected");
  fs::copy_file(folder_ / "Kiv.def", expected_folder_ / "Kiv.def");
  WriteBookAndSettings(expected_folder_);
  const TwoPages expected = ExpectedPages(expected_folder_);
  ASSERT_FALSE(expected.second.empty());
  WriteBookAndSettings(folder_);

  log_ = folder_ / "voice.log";
  ASSERT_TRUE(voice_.Spawn({(folder_ / "chtets-voice").string(), "-o", "--log", log_.string()},
                           env_, (folder_ / "voice.err").string()));
  ASSERT_TRUE(VoiceLogHas([](const auto& log) { return CountOf(log, "ready") == 1; }));
  // The reader looks for the link elsewhere: the clipboard and Scroll Lock,
  // as with any other speech program.
  env_.push_back("CHTETS_VOICE_SOCKET=" + (runtime_ / "elsewhere.sock").string());
  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();

  stand_in_.Focus(window);
  stand_in_.Press(XK_Return);
  // The first page is said; when its estimate runs out the second follows.
  ASSERT_TRUE(VoiceLogHas([](const auto& log) { return CountOf(log, "say") >= 2; })) << ReaderLog();
  std::vector<LogLine> log = ReadVoiceLog(log_);
  const LogLine* first_say = NthOf(log, "say", 0);
  const LogLine* second_say = NthOf(log, "say", 1);
  ASSERT_EQ(first_say->size(), 5u);
  EXPECT_EQ((*first_say)[4], Trimmed(expected.first));
  EXPECT_EQ((*second_say)[4], Trimmed(expected.second));
  // The second press came no sooner than the reader's estimate of the first
  // page (the ticks can only make it later).
  const double first_press = std::stod((*NthOf(log, "text", 0))[1]);
  const double second_press = std::stod((*NthOf(log, "text", 1))[1]);
  EXPECT_GE(second_press - first_press, expected.first_seconds - 0.5);

  // Enter again: the reader sends a blank, which only silences.
  const size_t presses = CountOf(log, "text");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(VoiceLogHas([&](const auto& l) { return CountOf(l, "text") > presses; }));
  log = ReadVoiceLog(log_);
  EXPECT_EQ((*NthOf(log, "text", presses))[2], "1");  // one byte: " "
  const size_t says = CountOf(log, "say");
  stand_in_.PumpUntil([] { return false; }, std::chrono::seconds(2));
  EXPECT_EQ(CountOf(ReadVoiceLog(log_), "say"), says) << "nothing more is said after the stop";
}

}  // namespace
}  // namespace chtets
