// The real reader and the real speech program (its test engine) under Xvfb:
// commands given with Ctrl or Shift held reach the voice, though the reader
// presses Scroll Lock while the listener still holds the modifier.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "storage/settings_file.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace chtets {
namespace {

namespace fs = std::filesystem;
using testing::Child;
using testing::CountOf;
using testing::LogLine;
using testing::NthOf;
using testing::ReadVoiceLog;
using XKeySym = testing::SpeechStandIn::XKeySym;

class ReaderVoiceModifiersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(keys_.Open(server_.display(), /*grab=*/false));
    for (const char* file : {"chtets", "chtets-voice", "Kiv.def"}) {
      fs::copy_file(fs::path(CHTETS_BIN_DIR) / file, folder_ / file);
    }
    fs::create_directory(folder_ / "run");
    ::chmod((folder_ / "run").c_str(), 0700);
    WriteBookAndSettings();
  }

  // A book of several short pages, and settings that open it.
  void WriteBookAndSettings() {
    std::string book;
    for (int page = 1; page <= 6; ++page) {
      book += "Страница номер " + std::to_string(page) +
              " начинается здесь и идет дальше без конца и края,\r\n"
              "а потом кончается вот этими словами страницы " +
              std::to_string(page) + ".\r\n";
    }
    std::ofstream(folder_ / "book.txt", std::ios::binary) << Utf8ToCp1251(book);
    ReaderState st;
    st.AppDir = folder_.path().string() + "/";
    st.TextPath = folder_.path().string() + "/book.txt";
    DefaultTimings(st);
    st.PageSize = 100;
    SaveSettings(st);
  }

  // The voice's socket and the one the reader looks for differ, so that the
  // reader speaks through the clipboard and Scroll Lock.
  std::vector<std::string> Env(const char* socket) const {
    return testing::EnvironmentWith({{"DISPLAY", server_.display()},
                                     {"QT_QPA_PLATFORM", "xcb"},
                                     {"XDG_RUNTIME_DIR", (folder_ / "run").string()},
                                     {"XDG_CONFIG_HOME", (folder_ / "config").string()},
                                     {"CHTETS_VOICE_SOCKET", (folder_ / "run" / socket).string()},
                                     {"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  void Start() {
    ASSERT_TRUE(voice_.Spawn({(folder_ / "chtets-voice").string(), "-o", "--log", log_.string()},
                             Env("voice.sock"), (folder_ / "voice.err").string()));
    ASSERT_TRUE(LogHas([](const auto& log) { return CountOf(log, "ready") == 1; }));
    ASSERT_TRUE(reader_.Spawn({(folder_ / "chtets").string()}, Env("no-voice.sock"),
                              (folder_ / "reader.log").string()));
    window_ = keys_.FindWindow("chtets");
    ASSERT_NE(window_, 0u) << testing::ReadFile(folder_ / "reader.log");
    keys_.Focus(window_);
  }

  void TearDown() override {
    reader_.Kill();
    voice_.Kill();
  }

  bool LogHas(const std::function<bool(const std::vector<LogLine>&)>& pred) {
    return keys_.PumpUntil([&] { return pred(ReadVoiceLog(log_)); });
  }

  // Presses sym with modifier held, and holds the modifier on, as a
  // listener does, until the voice takes a text (or for some seconds); the
  // text's byte count, or -1 when none came.
  int Command(XKeySym sym, XKeySym modifier) {
    const size_t texts = CountOf(ReadVoiceLog(log_), "text");
    Display* display = keys_.display();
    const KeyCode held = XKeysymToKeycode(display, modifier);
    XTestFakeKeyEvent(display, held, True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, CurrentTime);
    XSync(display, False);
    const bool heard = keys_.PumpUntil([&] { return CountOf(ReadVoiceLog(log_), "text") > texts; },
                                       std::chrono::seconds(5));
    XTestFakeKeyEvent(display, held, False, CurrentTime);
    XSync(display, False);
    if (!heard) return -1;
    return std::stoi((*NthOf(ReadVoiceLog(log_), "text", texts))[2]);
  }

  // The texts said since the text line number from on.
  std::vector<std::string> SaidSince(size_t from) {
    const std::vector<LogLine> log = ReadVoiceLog(log_);
    const LogLine* text = NthOf(log, "text", from);
    std::vector<std::string> said;
    if (text == nullptr) return said;
    for (const LogLine& line : ReadVoiceLog(log_, "say")) {
      if (std::stod(line[2]) >= std::stod((*text)[1])) said.push_back(line[4]);
    }
    return said;
  }

  // True when the piece said with words in it was cut before its end.
  bool WasCut(const std::string& words) {
    const std::vector<LogLine> log = ReadVoiceLog(log_);
    for (const LogLine& say : log) {
      if (say[0] != "say" || say[4].find(words) == std::string::npos) continue;
      for (const LogLine& cut : log) {
        if (cut[0] == "cut" && cut[1] == say[1]) return true;
      }
    }
    return false;
  }

  bool SaidAnyWith(size_t from, const std::string& words) {
    const std::vector<std::string> said = SaidSince(from);
    return std::any_of(said.begin(), said.end(),
                       [&](const std::string& s) { return s.find(words) != std::string::npos; });
  }

  void SetClipboard(const std::string& text) {
    std::ofstream(folder_ / "clip.in") << text;
    xclip_.Kill();
    ASSERT_TRUE(xclip_.Spawn(
        {"xclip", "-selection", "clipboard", "-quiet", "-i", (folder_ / "clip.in").string()},
        testing::EnvironmentWith({{"DISPLAY", server_.display()}})));
    keys_.PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  }

  testing::TempDir folder_{"modifiers"};
  fs::path log_ = folder_ / "voice.log";
  testing::XServer server_;
  testing::SpeechStandIn keys_;
  Child voice_, reader_, xclip_;
  testing::SpeechStandIn::XWindow window_ = 0;
};

TEST_F(ReaderVoiceModifiersTest, CommandsWithCtrlOrShiftHeldAreHeard) {
  Start();
  EXPECT_GT(Command(XK_1, XK_Control_L), 0) << "Ctrl+1";

  const size_t enter = CountOf(ReadVoiceLog(log_), "text");
  keys_.Press(XK_Return);
  ASSERT_TRUE(LogHas([&](const auto&) { return !SaidSince(enter).empty(); }));
  const std::string first_page = SaidSince(enter)[0];
  ASSERT_TRUE(first_page.starts_with("страница номер 1")) << first_page;

  // Paging stops the reading: the old page is cut and the new one's place is
  // said instead.
  const size_t page_down = CountOf(ReadVoiceLog(log_), "text");
  EXPECT_GT(Command(XK_Next, XK_Control_L), 1) << "Ctrl+PageDown";
  EXPECT_TRUE(LogHas([&](const auto&) { return SaidAnyWith(page_down, "страница 2 из"); }));
  EXPECT_FALSE(SaidAnyWith(page_down, "номер 1"));
  EXPECT_TRUE(WasCut("номер 1"));

  const size_t reading = CountOf(ReadVoiceLog(log_), "text");
  keys_.Press(XK_Return);
  ASSERT_TRUE(LogHas([&](const auto&) { return SaidAnyWith(reading, "страница номер"); }));
  EXPECT_EQ(Command(XK_Return, XK_Control_L), 1) << "Ctrl+Enter silences at once";
  keys_.Press(XK_Return);  // stops, so that no page turn takes the clipboard

  SetClipboard("Текст из буфера обмена.");
  const size_t paste = CountOf(ReadVoiceLog(log_), "text");
  EXPECT_GT(Command(XK_v, XK_Control_L), 0) << "Ctrl+V";
  EXPECT_TRUE(LogHas([&](const auto&) { return SaidAnyWith(paste, "из буфера обмена"); }));

  SetClipboard("Другой текст.");
  const size_t insert = CountOf(ReadVoiceLog(log_), "text");
  EXPECT_GT(Command(XK_Insert, XK_Shift_L), 0) << "Shift+Insert";
  EXPECT_TRUE(LogHas([&](const auto&) { return SaidAnyWith(insert, "другой текст"); }));
}

}  // namespace
}  // namespace chtets
