#pragma once

// The real reader beside a screen reader's view of it: a fixture that starts
// Xvfb, a session bus and an accessibility bus of its own, the reader on
// them, and finds the reader's objects there as a screen reader does.

#include <atspi/atspi.h>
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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "reading/reader.h"
#include "storage/settings_file.h"
#include "support/child_process.h"
#include "support/eventually.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
#include <X11/keysym.h>

namespace chtets::atspi_test {

namespace fs = std::filesystem;
using testing::Child;
using testing::EnvironmentWith;
using testing::MakeTempDir;
using testing::SpeechStandIn;
using testing::XServer;
using Window = SpeechStandIn::XWindow;

inline constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// One accessible object as a screen reader meets it.
struct Node {
  std::string role;
  std::string name;
  std::string path;  // roles from the application down, for messages
};

inline std::string Take(gchar* text) {
  std::string s = text != nullptr ? text : "";
  g_free(text);
  return s;
}

// Every object under object, depth first.
inline void Walk(AtspiAccessible* object, const std::string& path, std::vector<Node>& out,
                 int depth = 0) {
  if (object == nullptr || depth > 30) return;
  Node node;
  node.role = Take(atspi_accessible_get_role_name(object, nullptr));
  node.name = Take(atspi_accessible_get_name(object, nullptr));
  node.path = path + "/" + node.role;
  out.push_back(node);
  const gint children = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < children && i < 500; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    Walk(child, node.path, out, depth + 1);
    if (child != nullptr) g_object_unref(child);
  }
}

// The roles a listener works with, which must say what they are.
inline bool IsControl(const std::string& role) {
  static const std::set<std::string> kControls = {
      "push button", "toggle button", "check box", "text",        "entry",    "list",
      "list item",   "combo box",     "label",     "spin button", "page tab", "radio button"};
  return kControls.count(role) > 0;
}

// Runs the glib loop that delivers AT-SPI events for a while.
inline void Pump(std::chrono::milliseconds how_long) {
  const auto end = std::chrono::steady_clock::now() + how_long;
  while (std::chrono::steady_clock::now() < end) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    usleep(5000);
  }
}

class AtspiX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed() || ::access(kBusLauncher, X_OK) != 0 ||
        ::access("/usr/bin/dbus-daemon", X_OK) != 0) {
      GTEST_SKIP() << "Xvfb, dbus-daemon or at-spi2-core is not installed";
    }
    ASSERT_TRUE(server_.Start()) << "Xvfb did not start";
    ASSERT_TRUE(stand_in_.Open(server_.display()));
    folder_ = MakeTempDir("atspi");
    runtime_ = MakeTempDir("atspi-runtime");
    ::chmod(runtime_.c_str(), 0700);
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder_ / "chtets");
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "Kiv.def", folder_ / "Kiv.def");
    WriteBook();
    ASSERT_TRUE(StartSessionBus());
    base_env_ = {{"DISPLAY", server_.display()},
                 {"XDG_RUNTIME_DIR", runtime_.string()},
                 {"HOME", runtime_.string()},
                 {"DBUS_SESSION_BUS_ADDRESS", bus_address_},
                 {"ASAN_OPTIONS", "detect_leaks=0"}};
    ASSERT_TRUE(launcher_.Spawn({kBusLauncher, "--launch-immediately"}, EnvironmentWith(base_env_),
                                (folder_ / "launcher.log").string()));
  }

  void TearDown() override {
    reader_.Kill();
    launcher_.Kill();
    bus_.Kill();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    if (!runtime_.empty()) fs::remove_all(runtime_, ignored);
  }

  // A book of short pages in lines of one sentence each, opened at start.
  void WriteBook() {
    std::string book;
    for (int i = 1; i <= 40; ++i) {
      book += "Строка " + std::to_string(i) + " рассказывает короткую историю о чтеце.\r\n";
    }
    std::ofstream(folder_ / "book.txt", std::ios::binary) << Utf8ToCp1251(book);
    ReaderState st;
    st.AppDir = folder_.string() + "/";
    st.TextPath = st.AppDir + "book.txt";
    DefaultTimings(st);
    st.PageSize = 300;
    st.FontSize = 10;
    SaveSettings(st);
  }

  bool StartSessionBus() {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return false;
    const bool spawned = bus_.Spawn({"dbus-daemon", "--session", "--nofork", "--print-address=3"},
                                    EnvironmentWith({{"XDG_RUNTIME_DIR", runtime_.string()}}),
                                    (folder_ / "dbus.log").string(), pipe_fds[1]);
    ::close(pipe_fds[1]);
    char buffer[512] = {};
    ssize_t got = spawned ? ::read(pipe_fds[0], buffer, sizeof buffer - 1) : -1;
    ::close(pipe_fds[0]);
    if (got <= 0) return false;
    bus_address_.assign(buffer, static_cast<size_t>(got));
    while (!bus_address_.empty() && bus_address_.back() == '\n') bus_address_.pop_back();
    // This process's own AT-SPI client reads the same bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_address_.c_str(), 1);
    ::setenv("DISPLAY", server_.display().c_str(), 1);
    return true;
  }

  bool StartReader(const std::string& bus_address) {
    auto env = base_env_;
    env["DBUS_SESSION_BUS_ADDRESS"] = bus_address;
    env["QT_QPA_PLATFORM"] = "xcb";
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    env["QT_ACCESSIBILITY"] = "1";
    return reader_.Spawn({(folder_ / "chtets").string()}, EnvironmentWith(env),
                         (folder_ / "reader.log").string());
  }

  std::string ReaderLog() { return testing::ReadFile(folder_ / "reader.log"); }

  // The reader started on the accessibility bus: its main window and its
  // application object there. (Once per process: the AT-SPI client keeps
  // the first bus it meets.)
  void StartAndFind(Window& window, AtspiAccessible*& app) {
    ASSERT_TRUE(StartReader(bus_address_));
    window = stand_in_.FindWindow("chtets");
    ASSERT_NE(window, 0u) << ReaderLog();
    ASSERT_LE(atspi_init(), 1);
    app = App();
    ASSERT_NE(app, nullptr) << "the reader never showed on the accessibility bus\n" << ReaderLog();
  }

  // The reader's application object on the accessibility bus, waiting for it.
  AtspiAccessible* App() {
    AtspiAccessible* app = nullptr;
    testing::Eventually([&] {
      AtspiAccessible* desktop = atspi_get_desktop(0);
      const gint n = atspi_accessible_get_child_count(desktop, nullptr);
      for (gint i = 0; i < n && app == nullptr; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (child == nullptr) continue;
        if (Take(atspi_accessible_get_name(child, nullptr)) == "chtets") {
          app = child;
        } else {
          g_object_unref(child);
        }
      }
      g_object_unref(desktop);
      return app != nullptr;
    });
    return app;
  }

  // The objects of the reader's window of that role and name, all of them.
  std::vector<Node> WindowTree(AtspiAccessible* app, const std::string& window_name) {
    std::vector<Node> nodes;
    testing::Eventually([&] {
      nodes.clear();
      const gint n = atspi_accessible_get_child_count(app, nullptr);
      for (gint i = 0; i < n; ++i) {
        AtspiAccessible* window = atspi_accessible_get_child_at_index(app, i, nullptr);
        if (window == nullptr) continue;
        if (Take(atspi_accessible_get_name(window, nullptr)) == window_name) {
          Walk(window, "", nodes);
        }
        g_object_unref(window);
      }
      return !nodes.empty();
    });
    return nodes;
  }

  // Every control of the window without a name, as "path" lines.
  static std::string Unnamed(const std::vector<Node>& nodes) {
    std::string unnamed;
    for (const Node& node : nodes) {
      if (IsControl(node.role) && node.name.empty()) unnamed += node.path + "\n";
    }
    return unnamed;
  }

  XServer server_;
  SpeechStandIn stand_in_;
  fs::path folder_, runtime_;
  std::string bus_address_;
  std::map<std::string, std::string> base_env_;
  Child bus_, launcher_, reader_;
};

}  // namespace chtets::atspi_test
