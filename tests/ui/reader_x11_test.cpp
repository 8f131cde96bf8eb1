// The real reader on an X server of its own: Enter reaches it, the page's
// speech text is on the clipboard when Scroll Lock is pressed, and closing
// the window saves. A small client here stands in for the speech program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/cp1251.h"
#include "fakes/fakes.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
#include "reading/start_up.h"
#include "storage/settings_file.h"
#include "speech/text_time.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

extern char** environ;

namespace chtets {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Generous: a loaded machine may take long to start a Qt program.
constexpr auto kDeadline = std::chrono::seconds(60);

fs::path MakeTempDir(const char* what) {
  std::string pattern = (fs::temp_directory_path() / (std::string("chtets-") + what + "-XXXXXX"));
  char* made = ::mkdtemp(pattern.data());
  return made ? fs::path(made) : fs::path();
}

// A child process, ended and reaped when it goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Kill(); }

  // argv[0] is looked up in PATH; output goes to log (or nowhere). Open
  // descriptors without close-on-exec are inherited.
  bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const char* out = log.empty() ? "/dev/null" : log.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) pid_ = -1;
    return rc == 0;
  }

  // The exit status once the child has ended by itself before the deadline.
  std::optional<int> WaitForExit() {
    const auto until = Clock::now() + kDeadline;
    while (pid_ > 0 && Clock::now() < until) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      ::usleep(20000);
    }
    return std::nullopt;
  }

  // Asks the child to end, as the session does when it ends.
  void Terminate() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }

  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The environment with these names replaced (or added).
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (set.count(name) == 0 && name != "WAYLAND_DISPLAY") env.push_back(entry);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// An X server on a free display, which it chooses itself (-displayfd), and
// which stays up when its last client leaves (-noreset).
class XServer {
 public:
  bool Start() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const bool spawned = server_.Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset",
                                        "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                                       EnvironmentWith({}), "");
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = Clock::now() + kDeadline;
    while (spawned && Clock::now() < until && number.find('\n') == std::string::npos) {
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) return false;
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  const std::string& display() const { return display_; }

 private:
  Child server_;
  std::string display_;
};

int g_x_errors = 0;
int CountXError(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}

// What the speech program would do: Scroll Lock grabbed on the root window,
// and the clipboard's text read at every press.
class SpeechStandIn {
 public:
  ~SpeechStandIn() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  // grab: hold Scroll Lock as the speech program would (off when the real
  // one runs beside).
  bool Open(const std::string& name, bool grab = true) {
    XSetErrorHandler(CountXError);
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) return false;
    root_ = DefaultRootWindow(display_);
    window_ = XCreateSimpleWindow(display_, root_, 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    property_ = XInternAtom(display_, "CHTETS_TEST_CLIP", False);
    scroll_lock_ = XKeysymToKeycode(display_, XK_Scroll_Lock);
    g_x_errors = 0;
    if (grab) XGrabKey(display_, scroll_lock_, AnyModifier, root_, True, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    return scroll_lock_ != 0 && g_x_errors == 0;
  }

  Display* display() { return display_; }

  // Handles events until pred holds or the deadline passes.
  bool PumpUntil(const std::function<bool()>& pred,
                 std::chrono::steady_clock::duration patience = kDeadline) {
    const auto until = Clock::now() + patience;
    while (!pred()) {
      if (Clock::now() >= until) return false;
      if (XPending(display_) == 0) {
        ::usleep(10000);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == KeyPress && event.xkey.keycode == scroll_lock_)
        heard.push_back(ReadClipboard(event.xkey.time));
    }
    return true;
  }

  // The first mapped top-level window of the program named res_class.
  Window FindWindow(const char* res_class) {
    Window found = 0;
    PumpUntil([&] {
      found = MappedWindowOf(res_class);
      return found != 0;
    });
    return found;
  }

  void Focus(Window w) {
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
  }

  void Press(KeySym sym, KeySym modifier = NoSymbol) {
    const KeyCode mod = modifier == NoSymbol ? 0 : XKeysymToKeycode(display_, modifier);
    const KeyCode key = XKeysymToKeycode(display_, sym);
    if (mod) XTestFakeKeyEvent(display_, mod, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    if (mod) XTestFakeKeyEvent(display_, mod, False, CurrentTime);
    XSync(display_, False);
  }

  // Asks w to close, as a window manager's close box does.
  void RequestClose(Window w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &event);
    XSync(display_, False);
  }

  // The clipboard text (UTF-8) at every Scroll Lock press, in order.
  std::vector<std::string> heard;

 private:
  std::string ReadClipboard(Time time) {
    XConvertSelection(display_, clipboard_, utf8_, property_, window_, time);
    XEvent event;
    const auto until = Clock::now() + kDeadline;
    while (Clock::now() < until) {
      if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
        if (event.xselection.property == 0) return "<refused>";
        return TakeProperty();
      }
      ::usleep(5000);
    }
    return "<no answer>";
  }

  std::string TakeProperty() {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, window_, property_, 0, LONG_MAX / 4, True, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    std::string text = data && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
    if (data) XFree(data);
    return text;
  }

  Window MappedWindowOf(const char* res_class) {
    Window root_back, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(display_, root_, &root_back, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && found == 0; ++i) {
      XWindowAttributes attributes;
      XClassHint hint{};
      if (!XGetWindowAttributes(display_, children[i], &attributes) ||
          attributes.map_state != IsViewable || !XGetClassHint(display_, children[i], &hint))
        continue;
      if (hint.res_class && std::strcmp(hint.res_class, res_class) == 0) found = children[i];
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
    }
    if (children) XFree(children);
    return found;
  }

  Display* display_ = nullptr;
  Window root_ = 0;
  Window window_ = 0;
  Atom clipboard_ = 0, utf8_ = 0, property_ = 0;
  KeyCode scroll_lock_ = 0;
};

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
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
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

  std::string ReaderLog() {
    std::string log;
    std::FILE* f = std::fopen((folder_ / "reader.log").c_str(), "r");
    if (f == nullptr) return log;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) log.append(buf, n);
    std::fclose(f);
    return log;
  }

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
  stand_in_.Press(XK_Down, XK_Control_L);  // a caret away from the start: a place to keep
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(stand_in_.PumpUntil([&] { return !stand_in_.heard.empty(); })) << ReaderLog();
  reader_.Terminate();
  EXPECT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  EXPECT_EQ(fs::file_size(folder_ / "Kiv.ini"), 35u * 128u);
  EXPECT_EQ(fs::file_size(folder_ / "Kiv.sp"), 6u * 128u);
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

// One line of chtets-voice's test log, cut at its tabs.
using LogLine = std::vector<std::string>;

std::vector<LogLine> ReadVoiceLog(const fs::path& path) {
  std::vector<LogLine> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    LogLine fields;
    std::stringstream cut(line);
    for (std::string field; std::getline(cut, field, '\t');) fields.push_back(field);
    if (!fields.empty()) lines.push_back(fields);
  }
  return lines;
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
    if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(stand_in_.Open(server_.display(), /*grab=*/false));
    folder_ = CopyOfProgramFolder("voice");
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets-voice", folder_ / "chtets-voice");
    runtime_ = MakeTempDir("runtime");
    ::chmod(runtime_.c_str(), 0700);
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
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

size_t CountOf(const std::vector<LogLine>& log, const std::string& kind) {
  return std::count_if(log.begin(), log.end(), [&](const LogLine& l) { return l[0] == kind; });
}

const LogLine* NthOf(const std::vector<LogLine>& log, const std::string& kind, size_t n) {
  for (const LogLine& l : log) {
    if (l[0] == kind && n-- == 0) return &l;
  }
  return nullptr;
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
  ASSERT_TRUE(StartReader(reader_));
  const Window window = stand_in_.FindWindow("chtets");
  ASSERT_NE(window, 0u) << ReaderLog();

  stand_in_.Focus(window);
  stand_in_.Press(XK_Return);
  // The first page is said; when its estimate runs out the second follows.
  ASSERT_TRUE(VoiceLogHas([](const auto& log) { return CountOf(log, "say") >= 2; }))
      << ReaderLog();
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
