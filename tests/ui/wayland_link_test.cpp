// The reader on Qt's wayland platform, its window on a weston of the test's
// own (headless, drawing into memory), linked to the real chtets-voice on its
// test engine: reading goes page after page over the link with no X server,
// so neither XTest nor an X clipboard. What was said and when comes from the
// voice's log.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reading/reading_clock.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/wayland_server.h"
#include "ui/linked_reader.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";
// Small pages, so that a fast voice says several in a short test.
constexpr int16_t kPageSize = 200;
constexpr int kRate = 500;
// The next page must start within 0.3 s of the voice's end; the rest is room
// for a loaded machine.
constexpr double kLongestGap = 1.0;

// Started by main before the application, stopped after it.
WaylandServer* compositor = nullptr;
bool compositor_up = false;

// A text without its white space, a say line's escapes undone first, so that
// a page and the pieces it was said in compare whatever the voice did with
// its spaces and line breaks.
std::string Letters(const std::string& text, bool escaped) {
  std::string letters;
  for (size_t i = 0; i < text.size(); ++i) {
    if (escaped && text[i] == '\\' && i + 1 < text.size()) {
      if (text[++i] == '\\') letters += '\\';
      continue;  // \t, \n, \r: white space
    }
    if (!std::isspace(static_cast<unsigned char>(text[i]))) letters += text[i];
  }
  return letters;
}

// A page as the reader sent it over the link.
struct SentPage {
  int32_t line;        // where it begins in the book
  int64_t id;          // the link's id of its speech
  std::string speech;  // UTF-8
};

TEST(WaylandLinkTest, ReadsPageAfterPageOnAWaylandCompositor) {
  if (!WaylandServer::Installed()) GTEST_SKIP() << "weston is not installed";
  ASSERT_TRUE(compositor_up) << "weston did not come up:\n" << compositor->Errors();
  TempDir folder("wayland-link");
  WriteProgramFolder(folder.path(), CHTETS_BIN_DIR, kBook, kPageSize);
  LinkedReader linked(CHTETS_BIN_DIR);
  ASSERT_TRUE(linked.Start(folder.path(), kRate)) << linked.VoiceErrors();
  ASSERT_EQ(QGuiApplication::platformName().toStdString(), "wayland");
  // The compositor has mapped the window: a real Wayland surface, not one
  // kept in memory by Qt alone.
  ASSERT_TRUE(linked.PumpUntil([&] {
    return linked.window().windowHandle() != nullptr && linked.window().windowHandle()->isExposed();
  })) << compositor->Errors();

  std::vector<SentPage> pages;
  const auto note_page = [&] {
    const VoiceFollow& v = linked.reader().voice;
    if (v.page_id != 0 && (pages.empty() || pages.back().id != v.page_id))
      pages.push_back({linked.reader().st.PageLine, v.page_id, Cp1251ToUtf8(v.speech)});
  };
  StartStop(linked.reader());
  ASSERT_TRUE(linked.PumpUntil([&] {
    note_page();
    return CountOf(linked.Log(), "end") >= 3 && pages.size() >= 4;
  })) << linked.VoiceErrors();
  const std::vector<LogLine> log = linked.Log();

  // No page was cut: each was said to its end, and only then came the next.
  EXPECT_EQ(CountOf(log, "cut"), 0u);
  EXPECT_EQ(CountOf(log, "cutoff"), 0u);
  const std::vector<double> gaps = GapsAfterEnds(log);
  ASSERT_GE(gaps.size(), 2u);
  for (double gap : gaps) {
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, kLongestGap);
  }
  // Each end turned the page: a new page of the book, sent over the link.
  ASSERT_GE(pages.size(), 4u);
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_GT(pages[i].line, pages[i - 1].line);
  EXPECT_EQ(TextsOverLink(log), CountOf(log, "text")) << "every text came over the link";

  // The voice said each page whole, in the book's order.
  std::string said;
  for (const LogLine& l : log)
    if (l[0] == "say" && l.size() > 4) said += Letters(l[4], true);
  size_t from = 0;
  for (size_t i = 0; i + 1 < pages.size(); ++i) {  // the last may be being said
    const std::string page = Letters(pages[i].speech, false);
    ASSERT_FALSE(page.empty());
    const size_t at = said.find(page, from);
    ASSERT_NE(at, std::string::npos) << "page " << i << " not said: " << pages[i].speech;
    from = at + page.size();
  }
}

}  // namespace
}  // namespace chtets::testing

int main(int argc, char** argv) {
  using chtets::testing::compositor;
  using chtets::testing::compositor_up;
  using chtets::testing::WaylandServer;
  ::testing::InitGoogleTest(&argc, argv);
  WaylandServer server;
  compositor = &server;
  // Only a run of the tests needs the compositor, not their listing.
  if (!GTEST_FLAG_GET(list_tests) && WaylandServer::Installed()) compositor_up = server.Start();
  if (compositor_up) {
    // The application is made on first use, under the compositor.
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    ::setenv("WAYLAND_DISPLAY", server.display().c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", server.runtime_dir().c_str(), 1);
    ::unsetenv("DISPLAY");
  }
  const int failed = RUN_ALL_TESTS();
  // The application leaves its compositor before the compositor goes: Qt
  // ends a program whose Wayland connection breaks.
  delete QCoreApplication::instance();
  server.Stop();
  return failed;
}
