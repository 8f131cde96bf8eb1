// chtets-voice as the reader meets it: a program on an X display of its own
// (Xvfb), the clipboard set by another client, Scroll Lock pressed through
// XTest, and the test engine's log telling what was said.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "link_reader.h"
#include "base/voice_link.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// After gtest: X11's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using testing::Child;
using testing::EnvironmentWith;
using testing::Eventually;
using testing::LogLine;
using testing::ReadFile;
using testing::XServer;
const std::string kVoice = std::string(CHTETS_BIN_DIR) + "/chtets-voice";

// One X server serves the whole suite, while each test has its own folder, X connection and voice
// process. The tests act as outside clients and learn the outcome only from the log, stderr, the
// exit status or the reader's link, so they poll with Eventually instead of expecting a result
// right after a press.
class VoiceXvfbTest : public ::testing::Test {
 protected:
  // A server that fails to start is left as null, which SetUp turns into a failure of each test
  // with a clear message.
  static void SetUpTestSuite() {
    server_ = new XServer;
    if (!server_->Start()) {
      delete server_;
      server_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(server_, nullptr) << "Xvfb could not be started";
    dir_ = testing::MakeTempDir("voice-xvfb");
    ASSERT_FALSE(dir_.empty());
    display_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(display_, nullptr);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  }

  // Runs after a failed SetUp too, hence the null check on the display. The voice is stopped
  // before the folder is removed, because its log, stderr and runtime folder are in there.
  void TearDown() override {
    if (voice_.Running()) {
      EXPECT_EQ(StopVoice(), 0) << "SIGTERM must end the program cleanly";
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    fs::remove_all(dir_);
  }

  // The runtime and config folders lie in the test's own folder, which keeps a copy running on the
  // developer's desktop and its settings out of the test. The reader test works out the socket
  // path from the same folder and display, so a change here must be made there too.
  std::vector<std::string> VoiceEnv(const std::string& display) const {
    return EnvironmentWith({{"DISPLAY", display},
                            {"XDG_RUNTIME_DIR", dir_.string()},
                            {"XDG_CONFIG_HOME", (dir_ / "config").string()}},
                           {"CHTETS_VOICE_SOCKET"});
  }

  // Starts chtets-voice on the test engine and waits until it listens.
  void StartVoice() {
    ASSERT_TRUE(voice_.Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(server_->display()),
                             err_path()));
    // Tests press the key as soon as this returns, and a press made before the program is ready
    // could be lost.
    ASSERT_TRUE(Eventually([&] { return !Lines("ready").empty(); })) << Errors();
  }

  // SIGTERM, then the exit status (-1 when it did not end normally).
  int StopVoice() {
    voice_.Terminate();
    const std::optional<int> status = voice_.WaitForExit();
    // The status is already taken; this is for a program that outlasted the wait, which could
    // otherwise keep Scroll Lock grabbed on the shared server.
    voice_.Kill();
    return status.value_or(-1);
  }

  // Puts text on the clipboard through xclip, as another program of the
  // desktop would, and waits until xclip owns the clipboard.
  void SetClipboard(const std::string& text, const char* type = "UTF8_STRING") {
    const fs::path file = dir_ / "clip";
    std::ofstream(file, std::ios::binary) << text;
    // Taken before xclip starts. From the second call on, an earlier owner is usually still there,
    // so waiting for just any owner would let the next press read the old text.
    const Window before = XGetSelectionOwner(display_, clipboard_);
    Child xclip;
    ASSERT_TRUE(xclip.Spawn({"xclip", "-selection", "clipboard", "-t", type, "-i", file.string()},
                            EnvironmentWith({{"DISPLAY", server_->display()}})));
    ASSERT_TRUE(xclip.WaitForExit());  // it forks a copy that serves the clipboard
    ASSERT_TRUE(Eventually([&] {
      const Window owner = XGetSelectionOwner(display_, clipboard_);
      return owner != None && owner != before;
    }));
  }

  void PressScrollLock() {
    const KeyCode key = XKeysymToKeycode(display_, XK_Scroll_Lock);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    // Returns once the server has processed both key events. The voice may not have acted on them
    // yet, so callers still have to wait for the log.
    XSync(display_, False);
  }

  // The complete lines of the log, of one kind or of every kind.
  std::vector<LogLine> Lines(const std::string& kind = "") const {
    return testing::ReadVoiceLog(log_path(), kind);
  }

  // In a "say" line field 1 is the id of the piece and field 4 its text; a "cut" line repeats that
  // id in field 1.
  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const LogLine& line : Lines("say")) texts.push_back(line.at(4));
    return texts;
  }

  bool HasSaid(const std::string& text) const {
    for (const std::string& said : Said()) {
      if (said == text) return true;
    }
    return false;
  }

  // Gives the id of the first piece with this text, even if it was said again later, and an empty
  // string if it was not said.
  std::string IdOf(const std::string& text) const {
    for (const LogLine& line : Lines("say")) {
      if (line.at(4) == text) return line.at(1);
    }
    return "";
  }

  bool WasCut(const std::string& id) const {
    for (const LogLine& line : Lines("cut")) {
      if (line.at(1) == id) return true;
    }
    return false;
  }

  std::string Errors() const { return ReadFile(err_path()); }
  std::string log_path() const { return (dir_ / "voice.log").string(); }
  std::string err_path() const { return (dir_ / "voice.err").string(); }

  static XServer* server_;
  fs::path dir_;
  Display* display_ = nullptr;
  Atom clipboard_ = None;
  Child voice_;
};

XServer* VoiceXvfbTest::server_ = nullptr;

// Long enough to be still in progress when the next press comes. The last space is dropped because
// HasSaid compares whole pieces exactly.
std::string LongText(const std::string& word) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += word + " говорится долго и подробно. ";
  return text.substr(0, text.size() - 1);
}

TEST_F(VoiceXvfbTest, SaysTheClipboardOnEveryPressWithoutItsBraceCommands) {
  StartVoice();
  const std::string text = "Привет, мир. {wait 2} Как дела? {pitch 5} Хорошо.";
  SetClipboard(text);
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return Said().size() >= 2; })) << Errors();
  // {wait 2} splits the text into two pieces, while {pitch 5} is just taken out, leaving the
  // spaces on both sides of it: hence the two before the last word.
  EXPECT_EQ(Said(), (std::vector<std::string>{"Привет, мир.", "Как дела?  Хорошо."}));
  // The size is in bytes of the clipboard text as it came, brace commands included; a Cyrillic
  // letter counts as two.
  EXPECT_EQ(Lines("text").at(0).at(2), std::to_string(text.size()));

  SetClipboard("Ещё раз.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Ещё раз."); })) << Errors();
  EXPECT_EQ(Errors(), "");
}

TEST_F(VoiceXvfbTest, APressCutsTheSpeechAndStartsOverAndASpaceOnlySilences) {
  StartVoice();
  const std::string first = LongText("Первый текст");
  const std::string second = LongText("Второй текст");
  SetClipboard(first);
  PressScrollLock();
  // The first text must be under way before the clipboard changes, or there would be nothing to
  // cut.
  ASSERT_TRUE(Eventually([&] { return HasSaid(first); })) << Errors();

  SetClipboard(second);
  for (int i = 0; i < 10; ++i) PressScrollLock();  // faster than speech can start
  ASSERT_TRUE(Eventually([&] { return HasSaid(second) && WasCut(IdOf(first)); })) << Errors();

  SetClipboard(" ");
  PressScrollLock();
  // The last piece of the second text is still being said: only a cut ends it.
  ASSERT_TRUE(Eventually([&] {
    // Read afresh on every poll, since a late one of the ten presses may still add a newer piece.
    const std::vector<LogLine> says = Lines("say");
    return WasCut(says.back().at(1));
  })) << Errors();

  SetClipboard("Конец.");
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return HasSaid("Конец."); })) << Errors();
  // The ten presses may start the second text several times, so neighbouring repeats are folded
  // into one. The lone space must leave no entry of its own.
  std::vector<std::string> order;
  for (const std::string& said : Said()) {
    if (order.empty() || order.back() != said) order.push_back(said);
  }
  EXPECT_EQ(order, (std::vector<std::string>{first, second, "Конец."}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(VoiceXvfbTest, APressCutsAReadersTextAndTheReaderHearsSo) {
  StartVoice();
  LinkReader reader;
  ASSERT_TRUE(reader.Connect(
      link::SocketPath(nullptr, dir_.c_str(), getuid(), server_->display().c_str())));
  ASSERT_TRUE(reader.Hello());
  ASSERT_TRUE(reader.Speak(1, LongText("Чтец")));
  // A reported word shows that the reader's speech has really begun, so the press has something to
  // cut.
  ASSERT_FALSE(reader.Until("word\t1").empty()) << Errors();

  SetClipboard("Кнопка.");
  PressScrollLock();
  EXPECT_FALSE(reader.Until("cut\t1").empty()) << Errors();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Кнопка."); })) << Errors();
  EXPECT_EQ(Lines("text").size(), 2u);
}

TEST_F(VoiceXvfbTest, AClipboardWithoutTextSaysSoAndTheNextPressWorks) {
  StartVoice();
  // The clipboard has an owner, but one that offers an image and no text. The log still gets its
  // "text" line, with size 0.
  SetClipboard(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return Errors().find("no text") != std::string::npos; }));
  EXPECT_EQ(Lines("text").at(0).at(2), "0");

  SetClipboard("Текст.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Текст."); })) << Errors();
}

TEST_F(VoiceXvfbTest, AClipboardOwnerThatNeverAnswersIsGivenUpAndTheNextPressWorks) {
  StartVoice();
  // This window belongs to the test's own connection, which does not handle selection requests, so
  // the voice's request is delivered and stays unanswered. With no owner at all the X server
  // itself would refuse at once, and the timeout would not be tried.
  const Window mute =
      XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(display_, clipboard_, mute, CurrentTime);
  XSync(display_, False);
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return Errors().find("did not answer") != std::string::npos; }));

  SetClipboard("Ответ.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Ответ."); })) << Errors();
}

TEST_F(VoiceXvfbTest, AClipboardOfMegabytesIsReadWhole) {
  StartVoice();
  // A selection this large is normally handed over in several increments, not in one property. The
  // exact byte count in the log then shows that no part was lost or doubled.
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += "Очень длинная книга. ";
  SetClipboard(text);
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return !Lines("say").empty(); })) << Errors();
  EXPECT_EQ(Lines("text").at(0).at(2), std::to_string(text.size()));

  SetClipboard(" ");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return WasCut(Lines("say").at(0).at(1)); })) << Errors();
}

TEST_F(VoiceXvfbTest, ASecondCopyEndsAtOnceAndTheFirstGoesOn) {
  StartVoice();
  Child second;
  // Same display and runtime folder as the first copy, so the two meet, but a log of its own, so
  // that Lines still tells only what the first one did.
  ASSERT_TRUE(second.Spawn({kVoice, "-o", "--log", (dir_ / "second.log").string()},
                           VoiceEnv(server_->display())));
  EXPECT_EQ(second.WaitForExit(), std::optional<int>(0));

  SetClipboard("Первая копия.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Первая копия."); })) << Errors();
}

TEST_F(VoiceXvfbTest, AScrollLockGrabbedByAnotherProgramEndsItWithAReason) {
  const KeyCode key = XKeysymToKeycode(display_, XK_Scroll_Lock);
  // X lets one client at a time grab a given key and modifier combination on a window, so the
  // voice's own grab must fail. The XSync makes sure this grab is in place before the program
  // starts.
  XGrabKey(display_, key, 0, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  Child voice;
  ASSERT_TRUE(
      voice.Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(server_->display()), err_path()));
  const std::optional<int> status = voice.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("Scroll Lock"), std::string::npos) << errors;
  // Exactly one line: the reason alone, without further error output around it.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  XUngrabKey(display_, key, 0, DefaultRootWindow(display_));
  XSync(display_, False);
}

TEST_F(VoiceXvfbTest, EndsCleanlyWhenItsDisplayGoesAway) {
  // A server of its own, because stopping the shared one would break the other tests.
  XServer own;
  ASSERT_TRUE(own.Start());
  ASSERT_TRUE(
      voice_.Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(own.display()), err_path()));
  ASSERT_TRUE(Eventually([&] { return !Lines("ready").empty(); })) << Errors();
  own.Stop();
  // Xlib's default reaction to a lost connection is to exit with status 1, so a 0 here shows that
  // the program handles the loss itself.
  EXPECT_EQ(voice_.WaitForExit(), std::optional<int>(0));
  EXPECT_NE(Errors().find("display has gone away"), std::string::npos) << Errors();
}

}  // namespace
}  // namespace chtets::voice
