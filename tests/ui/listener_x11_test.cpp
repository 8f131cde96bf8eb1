// A listener who does not look, with keys only: the real reader and the real
// speech program (its test engine logs what it says) under Xvfb. A book two
// folders away is opened through N, read, stopped, paged, asked about and a
// switch turned, and at every step the voice's log shows what was heard.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "core/reader_state.h"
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
using testing::EnvironmentWith;
using testing::LogLine;
using testing::MakeTempDir;
using testing::ReadVoiceLog;
using testing::SpeechStandIn;
using testing::XServer;

class ListenerX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(keys_.Open(server_.display(), /*grab=*/false));
    folder_ = MakeTempDir("listener");
    runtime_ = MakeTempDir("listener-runtime");
    ::chmod(runtime_.c_str(), 0700);
    for (const char* program : {"chtets", "chtets-voice", "Kiv.def"}) {
      fs::copy_file(fs::path(CHTETS_BIN_DIR) / program, folder_ / program);
    }
    WriteLibrary();
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
                            {"HOME", runtime_.string()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  void TearDown() override {
    reader_.Kill();
    voice_.Kill();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
  }

  void Write(const std::string& path, const std::string& utf8) {
    fs::create_directories((folder_ / path).parent_path());
    std::ofstream(folder_ / path, std::ios::binary) << Utf8ToCp1251(utf8);
  }

  // lib/cur.txt is open; war.txt lies two folders down, beside other books
  // and folders to pass over.
  void WriteLibrary() {
    Write("lib/cur.txt", "Текущая книга, see here.\r\n");
    Write("lib/essays/x.txt", "Очерк.\r\n");
    Write("lib/fiction/english/y.txt", "Story.\r\n");
    Write("lib/fiction/russian/anna.txt", "Анна.\r\n");
    std::string war;
    for (int i = 1; i <= 12; ++i) {
      war += "Война и мир, строка " + std::to_string(i) + ", кончается точкой.\r\n";
    }
    Write("lib/fiction/russian/war.txt", war);
    ReaderState st;
    st.AppDir = folder_.string() + "/";
    st.TextPath = st.AppDir + "lib/cur.txt";
    st.History[1] = st.TextPath;
    DefaultTimings(st);
    st.PageSize = 100;
    st.FontSize = 10;
    SaveSettings(st);
  }

  std::string Log(const char* name) { return testing::ReadFile(folder_ / name); }

  // Presses the key and waits for the voice to say something new that
  // begins with expected; what it said, or a note of what it said instead.
  std::string Heard(unsigned long key, const std::string& expected,
                    const std::vector<unsigned long>& modifiers = {}) {
    const size_t before = testing::CountOf(ReadVoiceLog(log_), "say");
    keys_.Press(key, modifiers);
    std::string said;
    keys_.PumpUntil([&] {
      const std::vector<LogLine> log = ReadVoiceLog(log_);
      for (size_t n = before; const LogLine* say = testing::NthOf(log, "say", n); ++n) {
        said = say->size() >= 5 ? (*say)[4] : "";
        if (said.rfind(expected, 0) == 0) return true;
      }
      return false;
    });
    return said;
  }


  // The voice, then the reader, its window given the keyboard.
  void StartVoiceAndReader() {
    log_ = folder_ / "voice.log";
    ASSERT_TRUE(voice_.Spawn({(folder_ / "chtets-voice").string(), "-o", "--log", log_.string()},
                             env_, (folder_ / "voice.err").string()));
    ASSERT_TRUE(
        keys_.PumpUntil([&] { return testing::CountOf(ReadVoiceLog(log_), "ready") == 1; }))
        << Log("voice.err");
    ASSERT_TRUE(
        reader_.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string()));
    window_ = keys_.FindWindow("chtets");
    ASSERT_NE(window_, 0u) << Log("reader.log");
    keys_.Focus(window_);
  }

  // The reader starts its folder's chtets-voice: here one that logs.
  void LogTheVoiceTheReaderStarts() {
    log_ = folder_ / "voice.log";
    fs::rename(folder_ / "chtets-voice", folder_ / "chtets-voice-logged");
    std::ofstream(folder_ / "chtets-voice")
        << "#!/bin/sh\nexec '" << (folder_ / "chtets-voice-logged").string()
        << "' \"$@\" --log '" << log_.string() << "'\n";
    fs::permissions(folder_ / "chtets-voice", fs::perms::owner_all);
  }

  XServer server_;
  SpeechStandIn keys_;
  fs::path folder_, runtime_, log_;
  std::vector<std::string> env_;
  Child voice_, reader_;
  SpeechStandIn::XWindow window_ = 0;
};

TEST_F(ListenerX11Test, OpensABookTwoFoldersAwayReadsItAndHearsEveryStep) {
  StartVoiceAndReader();

  // Nine keys from the main window to the book, each step heard.
  const struct {
    unsigned long key;
    std::vector<unsigned long> modifiers;
    const char* heard;
  } kOpening[] = {
      {XK_n, {}, "открыть книгу. папка lib, книг: 1. cur."},
      {XK_Tab, {}, "папка lib"},
      {XK_f, {}, "папка fiction"},
      {XK_Return, {}, "папка fiction, книг: 0"},
      {XK_r, {}, "папка russian"},
      {XK_Return, {}, "папка russian, книг: 2"},
      {XK_Tab, {XK_Shift_L}, "книги в папке, anna."},
      {XK_w, {}, "war."},
      {XK_Return, {}, "war. Загружено."},
  };
  for (const auto& step : kOpening) {
    EXPECT_EQ(Heard(step.key, step.heard, step.modifiers), step.heard) << Log("reader.log");
  }

  // Enter reads the first page; Enter again stops; then page, status, switch.
  const std::string page = Heard(XK_Return, "война и мир строка 1 кончается точкой.");
  EXPECT_EQ(page.rfind("война и мир строка 1 кончается точкой.", 0), 0u) << page;
  // The stop: over the link a stop, on the clipboard a blank.
  const size_t lines = ReadVoiceLog(log_).size();
  keys_.Press(XK_Return);
  ASSERT_TRUE(keys_.PumpUntil([&] {
    const std::vector<LogLine> log = ReadVoiceLog(log_);
    for (size_t n = lines; n < log.size(); ++n) {
      const LogLine& line = log[n];
      if (line[0] == "link" && line.size() >= 4 && line[3] == "stop") return true;
      if (line[0] == "text" && line.size() >= 3 && line[2] == "1") return true;
    }
    return false;
  }));
  // One Ctrl+PageDown, one page.
  EXPECT_EQ(Heard(XK_Next, "страница 2 из 4", {XK_Control_L}), "страница 2 из 4, 58 %");
  EXPECT_EQ(Heard(XK_i, "war. страница 2 из 4"),
            "war. страница 2 из 4, 58 %, осталось 0 минут");
  EXPECT_EQ(Heard(XK_F2, "не водить курсор"), "не водить курсор: включено");
  // The voice's own speed, a step faster, said at that speed: the voice
  // changed its rate before it said so.
  const size_t rates = testing::CountOf(ReadVoiceLog(log_), "rate");
  EXPECT_EQ(Heard(XK_F10, "скорость "), "скорость 110 %");
  EXPECT_GT(testing::CountOf(ReadVoiceLog(log_), "rate"), rates);
}

// Keys pressed at once after N, before the open dialog holds the keyboard
// focus, go to the dialog in their order, not to the main window under it.
TEST_F(ListenerX11Test, KeysPressedRightAfterOpeningReachTheOpenDialog) {
  StartVoiceAndReader();
  keys_.Press(XK_n);
  keys_.Press(XK_Tab);  // from the books to the folders
  keys_.Press(XK_f);    // the folder "fiction" found by its letter
  EXPECT_EQ(Heard(XK_Return, "папка fiction, книг: 0"), "папка fiction, книг: 0")
      << Log("reader.log");
}

// Typed at once after F, before the search box holds the keyboard focus,
// the letters go into the box: none runs a command of the main window (S
// would start the speech program, E the editor).
TEST_F(ListenerX11Test, LettersTypedRightAfterFGoIntoTheSearchBox) {
  StartVoiceAndReader();
  for (unsigned long key : {XK_f, XK_s, XK_e, XK_e}) keys_.Press(key);
  EXPECT_EQ(Heard(XK_Return, "see here."), "see here.") << Log("reader.log");
  for (const LogLine& say : ReadVoiceLog(log_, "say")) {
    EXPECT_EQ(say[4].find("редактор"), std::string::npos) << say[4];
    EXPECT_EQ(say[4].find("программа речи"), std::string::npos) << say[4];
  }
}

// With "Auto KIV" the reader starts the voice as it starts, and says where
// the listener is as soon as the voice listens, not seconds later.
TEST_F(ListenerX11Test, StartedWithItsVoiceTheReaderSaysTheBookAndThePageOnceReady) {
  ReaderState st;
  st.AppDir = folder_.string() + "/";
  LoadSettings(st);
  st.AutoStart = kTrue;
  SaveSettings(st);
  LogTheVoiceTheReaderStarts();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(
      reader_.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string()));
  std::string said;
  ASSERT_TRUE(keys_.PumpUntil([&] {
    const std::vector<LogLine> log = ReadVoiceLog(log_);
    const LogLine* say = testing::NthOf(log, "say", 0);
    said = say != nullptr && say->size() > 4 ? (*say)[4] : "";
    return !said.empty();
  })) << Log("reader.log");
  EXPECT_EQ(said, "Чтец. cur, страница 1 из 1");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
      << "said once the voice listened, before the wait for it ran out";
}

// S starts the voice, which has not yet taken its hot key when the reader
// tells of it: that is said once the voice listens, not pressed into nothing.
TEST_F(ListenerX11Test, TheVoiceStartedBySHearsThatItWasStarted) {
  LogTheVoiceTheReaderStarts();
  ASSERT_TRUE(
      reader_.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string()));
  const SpeechStandIn::XWindow window = keys_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << Log("reader.log");
  keys_.Focus(window);
  EXPECT_EQ(Heard(XK_s, "программа речи"), "программа речи запущена") << Log("reader.log");
}

}  // namespace
}  // namespace chtets
