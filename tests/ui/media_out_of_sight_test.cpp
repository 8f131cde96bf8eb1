// The reader out of sight, under a window manager with workspaces (openbox
// on an Xvfb of the test's own): minimised, behind the black screen and on
// another workspace, the media keys (MPRIS) still start, move and stop the
// reading over the link, and what the voice says for them is what it says
// for the keys pressed in the window.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusMessage>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/x_server.h"
#include "ui/linked_reader.h"
#include "ui/media_reader.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";

bool Installed(const char* program) {
  return ::access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

// Runs an X tool on the reader's display; its output, or nullopt when it failed.
std::optional<std::string> Tool(MediaReader& m, const std::vector<std::string>& argv) {
  const fs::path out = m.runtime() / "tool.out";
  fs::remove(out);
  Child tool;
  if (!tool.Spawn(argv, EnvironmentWith({{"DISPLAY", m.display()}}), out.string()) ||
      tool.WaitForExit() != std::optional<int>(0)) {
    return std::nullopt;
  }
  return ReadFile(out);
}

// The reader's windows the window manager manages: their ids and workspaces.
struct Managed {
  std::string id;
  int workspace = 0;
};

std::vector<Managed> ReaderWindows(MediaReader& m) {
  std::vector<Managed> windows;
  std::istringstream lines(Tool(m, {"wmctrl", "-lp"}).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Managed w;
    pid_t pid = 0;
    if (fields >> w.id >> w.workspace >> pid && pid == m.reader().pid()) windows.push_back(w);
  }
  return windows;
}

bool Hidden(MediaReader& m, const std::string& window) {
  return Tool(m, {"xprop", "-id", window, "_NET_WM_STATE"})
             .value_or("")
             .find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

size_t WordsSince(MediaReader& m, size_t from) {
  const std::vector<LogLine> log = m.Log();
  size_t n = 0;
  for (size_t i = from; i < log.size(); ++i) n += log[i][0] == "word";
  return n;
}

enum class Sight { kInTheWindow, kMinimised, kBehindTheBlackScreen, kOnAnotherWorkspace };

// What one case heard: the text a start said first, and that of a move on.
struct Heard {
  std::string start;
  std::string next;
};

class MediaOutOfSightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SessionBus::Installed()) GTEST_SKIP() << "dbus-daemon is not installed";
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"openbox", "wmctrl", "xdotool", "xprop"}) {
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh)";
    }
  }

  // A reader of its own, put out of sight as sight says, then started,
  // moved on a sentence and stopped: by its keys in the window, otherwise
  // over MPRIS.
  void Run(Sight sight, Heard* heard) {
    // At the slowest rate the move on comes while the first word is heard,
    // so that every case moves from the same place.
    MediaReader m("xcb");
    m.UseWindowManager();
    ASSERT_TRUE(m.Start(kBook, 80, 200)) << m.ReaderErrors();
    std::string window;
    ASSERT_TRUE(m.PumpUntil([&] {
      const std::vector<Managed> windows = ReaderWindows(m);
      if (!windows.empty()) window = windows.front().id;
      return !window.empty();
    }));
    const auto key = [&](const char* keys) {
      return Tool(m, {"xdotool", "key", "--clearmodifiers", keys}).has_value();
    };
    switch (sight) {
      case Sight::kInTheWindow:
        ASSERT_TRUE(Tool(m, {"xdotool", "windowactivate", "--sync", window}));
        break;
      case Sight::kMinimised:
        ASSERT_TRUE(Tool(m, {"xdotool", "windowminimize", "--sync", window}));
        ASSERT_TRUE(m.PumpUntil([&] { return Hidden(m, window); }));
        break;
      case Sight::kBehindTheBlackScreen:
        ASSERT_TRUE(Tool(m, {"xdotool", "windowactivate", "--sync", window}));
        ASSERT_TRUE(key("space"));
        // The cover over the screen, and the reader's window minimised behind it.
        ASSERT_TRUE(m.PumpUntil([&] { return ReaderWindows(m).size() > 1 && Hidden(m, window); }))
            << m.ReaderErrors();
        break;
      case Sight::kOnAnotherWorkspace:
        ASSERT_TRUE(Tool(m, {"wmctrl", "-i", "-r", window, "-t", "1"}));
        ASSERT_TRUE(m.PumpUntil([&] {
          const std::vector<Managed> windows = ReaderWindows(m);
          return !windows.empty() && windows.front().workspace == 1;
        }));
        ASSERT_NE(Tool(m, {"wmctrl", "-d"}).value_or("").find("0  * "), std::string::npos);
        break;
    }
    const bool in_window = sight == Sight::kInTheWindow;
    const auto press = [&](const char* keys, const char* media) {
      if (in_window) return key(keys);
      return m.Call(QString::fromLatin1(media)).type() == QDBusMessage::ReplyMessage;
    };

    size_t from = m.Log().size();
    size_t texts = TextsOverLink(m.Log());
    ASSERT_TRUE(press("Return", "PlayPause"));
    ASSERT_TRUE(m.PumpUntil([&] { return WordsSince(m, from) > 0; })) << m.ReaderErrors();
    heard->start = m.FirstSaidOfText(texts);
    EXPECT_EQ(m.Get(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

    texts = TextsOverLink(m.Log());
    ASSERT_TRUE(press("ctrl+Right", "Next"));
    ASSERT_TRUE(m.PumpUntil([&] { return TextsOverLink(m.Log()) > texts; }));
    heard->next = m.FirstSaidOfText(texts);
    from = m.Log().size();
    ASSERT_TRUE(m.PumpUntil([&] { return WordsSince(m, from) > 0; })) << "reading goes on";

    ASSERT_TRUE(press("Return", "PlayPause"));
    EXPECT_TRUE(m.PumpUntil([&] { return CountOf(m.Log(), "cutoff") > 0; }));
    EXPECT_TRUE(m.PumpUntil([&] {
      return m.Get(QStringLiteral("PlaybackStatus")).toString() == QStringLiteral("Paused");
    }));
  }
};

TEST_F(MediaOutOfSightTest, MediaKeysWorkAndSayWhatTheWindowsKeysSay) {
  const struct {
    const char* name;
    Sight sight;
  } cases[] = {
      {"in the window, by its keys", Sight::kInTheWindow},
      {"minimised", Sight::kMinimised},
      {"behind the black screen", Sight::kBehindTheBlackScreen},
      {"on another workspace", Sight::kOnAnotherWorkspace},
  };
  Heard keys;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    Run(c.sight, &heard);
    if (HasFatalFailure()) return;
    if (c.sight == Sight::kInTheWindow) {
      ASSERT_FALSE(heard.start.empty());
      ASSERT_FALSE(heard.next.empty());
      ASSERT_NE(heard.start, heard.next);
      keys = heard;
      continue;
    }
    EXPECT_EQ(heard.start, keys.start);
    EXPECT_EQ(heard.next, keys.next);
  }
}

}  // namespace
}  // namespace chtets::testing
