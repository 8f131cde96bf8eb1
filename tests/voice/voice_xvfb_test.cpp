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

// After gtest: X11's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kPatience = 30s;  // generous: nothing here is timed, only waited for
const std::string kVoice = std::string(CHTETS_BIN_DIR) + "/chtets-voice";

// Starts argv[0] (looked up in PATH) with the environment changed by env
// ("NAME=VALUE" sets, "NAME" alone removes), its standard streams on files.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& in = "/dev/null", const std::string& err = "/dev/null",
            int extra_fd = -1) {
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& change : env) replaced |= change.substr(0, change.find('=')) == name;
    if (!replaced) environment.push_back(entry);
  }
  for (const std::string& change : env) {
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  args.push_back(nullptr);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (extra_fd >= 0) posix_spawn_file_actions_adddup2(&actions, extra_fd, 3);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status of pid once it has ended, or nothing if it has not within patience.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds patience = kPatience) {
  for (auto deadline = Clock::now() + patience; Clock::now() < deadline;
       std::this_thread::sleep_for(10ms)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
  }
  return std::nullopt;
}

void Kill(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Polls until ready() holds or patience runs out.
template <typename Ready>
bool Eventually(Ready ready) {
  for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    if (ready()) return true;
  }
  return ready();
}

// An Xvfb server that picks a free display number itself (-displayfd).
class XServer {
 public:
  ~XServer() { Kill(pid_); }

  bool Start() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp"}, {}, "/dev/null",
                 "/dev/null", fds[1]);
    close(fds[1]);
    std::string number;
    pollfd fd = {fds[0], POLLIN, 0};
    while (pid_ > 0 && number.find('\n') == std::string::npos && poll(&fd, 1, 30000) == 1) {
      char buffer[16];
      const ssize_t n = read(fds[0], buffer, sizeof(buffer));
      if (n <= 0) break;
      number.append(buffer, n);
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    name_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  // Ends the server, as when a session closes.
  void Stop() {
    Kill(pid_);
    pid_ = -1;
  }

  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct LogLine {
  std::vector<std::string> fields;
  const std::string& kind() const { return fields[0]; }
};

class VoiceXvfbTest : public ::testing::Test {
 protected:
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
    char pattern[] = "/tmp/chtets-voice-xvfb-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    display_ = XOpenDisplay(server_->name().c_str());
    ASSERT_NE(display_, nullptr);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
  }

  void TearDown() override {
    if (voice_ > 0) {
      EXPECT_EQ(StopVoice(), 0) << "SIGTERM must end the program cleanly";
    }
    if (display_ != nullptr) XCloseDisplay(display_);
    fs::remove_all(dir_);
  }

  std::vector<std::string> VoiceEnv(const std::string& display) const {
    return {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + dir_.string()};
  }

  // Starts chtets-voice on the test engine and waits until it listens.
  void StartVoice() {
    voice_ = Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(server_->name()), "/dev/null",
                   err_path());
    ASSERT_GT(voice_, 0);
    ASSERT_TRUE(Eventually([&] { return !Lines("ready").empty(); })) << Errors();
  }

  // SIGTERM, then the exit status (-1 when it did not end normally).
  int StopVoice() {
    kill(voice_, SIGTERM);
    const std::optional<int> status = WaitExit(voice_);
    if (!status) Kill(voice_);
    voice_ = -1;
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  // Puts text on the clipboard through xclip, as another program of the
  // desktop would, and waits until xclip owns the clipboard.
  void SetClipboard(const std::string& text, const char* type = "UTF8_STRING") {
    const fs::path file = dir_ / "clip";
    std::ofstream(file, std::ios::binary) << text;
    const Window before = XGetSelectionOwner(display_, clipboard_);
    const pid_t xclip = Spawn({"xclip", "-selection", "clipboard", "-t", type, "-i", file.string()},
                              {"DISPLAY=" + server_->name()});
    ASSERT_GT(xclip, 0);
    ASSERT_TRUE(WaitExit(xclip));  // it forks a copy that serves the clipboard
    ASSERT_TRUE(Eventually([&] {
      const Window owner = XGetSelectionOwner(display_, clipboard_);
      return owner != None && owner != before;
    }));
  }

  void PressScrollLock() {
    const KeyCode key = XKeysymToKeycode(display_, XK_Scroll_Lock);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XSync(display_, False);
  }

  // The complete lines of the log, of one kind or of every kind.
  std::vector<LogLine> Lines(const std::string& kind = "") const {
    std::vector<LogLine> lines;
    std::stringstream log(ReadFile(log_path()));
    std::string line;
    while (std::getline(log, line) && !log.eof()) {
      LogLine parsed;
      std::stringstream split(line);
      std::string field;
      while (std::getline(split, field, '\t')) parsed.fields.push_back(field);
      if (!parsed.fields.empty() && (kind.empty() || parsed.kind() == kind)) {
        lines.push_back(parsed);
      }
    }
    return lines;
  }

  std::vector<std::string> Said() const {
    std::vector<std::string> texts;
    for (const LogLine& line : Lines("say")) texts.push_back(line.fields.at(4));
    return texts;
  }

  bool HasSaid(const std::string& text) const {
    for (const std::string& said : Said()) {
      if (said == text) return true;
    }
    return false;
  }

  std::string IdOf(const std::string& text) const {
    for (const LogLine& line : Lines("say")) {
      if (line.fields.at(4) == text) return line.fields.at(1);
    }
    return "";
  }

  bool WasCut(const std::string& id) const {
    for (const LogLine& line : Lines("cut")) {
      if (line.fields.at(1) == id) return true;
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
  pid_t voice_ = -1;
};

XServer* VoiceXvfbTest::server_ = nullptr;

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
  EXPECT_EQ(Said(), (std::vector<std::string>{"Привет, мир.", "Как дела?  Хорошо."}));
  EXPECT_EQ(Lines("text").at(0).fields.at(2), std::to_string(text.size()));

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
  ASSERT_TRUE(Eventually([&] { return HasSaid(first); })) << Errors();

  SetClipboard(second);
  for (int i = 0; i < 10; ++i) PressScrollLock();  // faster than speech can start
  ASSERT_TRUE(Eventually([&] { return HasSaid(second) && WasCut(IdOf(first)); })) << Errors();

  SetClipboard(" ");
  PressScrollLock();
  // The last piece of the second text is still being said: only a cut ends it.
  ASSERT_TRUE(Eventually([&] {
    const std::vector<LogLine> says = Lines("say");
    return WasCut(says.back().fields.at(1));
  })) << Errors();

  SetClipboard("Конец.");
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return HasSaid("Конец."); })) << Errors();
  std::vector<std::string> order;
  for (const std::string& said : Said()) {
    if (order.empty() || order.back() != said) order.push_back(said);
  }
  EXPECT_EQ(order, (std::vector<std::string>{first, second, "Конец."}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(VoiceXvfbTest, AClipboardWithoutTextSaysSoAndTheNextPressWorks) {
  StartVoice();
  SetClipboard(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return Errors().find("no text") != std::string::npos; }));
  EXPECT_EQ(Lines("text").at(0).fields.at(2), "0");

  SetClipboard("Текст.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Текст."); })) << Errors();
}

TEST_F(VoiceXvfbTest, AClipboardOwnerThatNeverAnswersIsGivenUpAndTheNextPressWorks) {
  StartVoice();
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
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += "Очень длинная книга. ";
  SetClipboard(text);
  PressScrollLock();
  ASSERT_TRUE(Eventually([&] { return !Lines("say").empty(); })) << Errors();
  EXPECT_EQ(Lines("text").at(0).fields.at(2), std::to_string(text.size()));

  SetClipboard(" ");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return WasCut(Lines("say").at(0).fields.at(1)); })) << Errors();
}

TEST_F(VoiceXvfbTest, ASecondCopyEndsAtOnceAndTheFirstGoesOn) {
  StartVoice();
  const pid_t second =
      Spawn({kVoice, "-o", "--log", (dir_ / "second.log").string()}, VoiceEnv(server_->name()));
  const std::optional<int> status = WaitExit(second);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

  SetClipboard("Первая копия.");
  PressScrollLock();
  EXPECT_TRUE(Eventually([&] { return HasSaid("Первая копия."); })) << Errors();
}

TEST_F(VoiceXvfbTest, AScrollLockGrabbedByAnotherProgramEndsItWithAReason) {
  const KeyCode key = XKeysymToKeycode(display_, XK_Scroll_Lock);
  XGrabKey(display_, key, 0, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
  XSync(display_, False);
  const pid_t voice = Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(server_->name()),
                            "/dev/null", err_path());
  const std::optional<int> status = WaitExit(voice);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
  const std::string errors = Errors();
  EXPECT_NE(errors.find("Scroll Lock"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  XUngrabKey(display_, key, 0, DefaultRootWindow(display_));
  XSync(display_, False);
}

TEST_F(VoiceXvfbTest, EndsCleanlyWhenItsDisplayGoesAway) {
  XServer own;
  ASSERT_TRUE(own.Start());
  voice_ =
      Spawn({kVoice, "-o", "--log", log_path()}, VoiceEnv(own.name()), "/dev/null", err_path());
  ASSERT_TRUE(Eventually([&] { return !Lines("ready").empty(); })) << Errors();
  own.Stop();
  const std::optional<int> status = WaitExit(voice_);
  voice_ = -1;
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_NE(Errors().find("display has gone away"), std::string::npos) << Errors();
}

TEST(VoiceWithoutDisplayTest, EndsWithAReason) {
  char pattern[] = "/tmp/chtets-voice-nodisplay-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path err = fs::path(pattern) / "err";
  const pid_t voice = Spawn({kVoice, "-o"}, {"DISPLAY"}, "/dev/null", err.string());
  const std::optional<int> status = WaitExit(voice);
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0);
  EXPECT_NE(ReadFile(err).find("no X display"), std::string::npos) << ReadFile(err);
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace chtets::voice
