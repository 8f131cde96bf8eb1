// The real reader and the real chtets-voice on its test engine, linked over
// their socket: under Xvfb as a listener runs them, and with no X server at
// all. What was said and when comes from the voice's log.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "reading/reading_clock.h"
#include "base/files.h"
#include "support/book_fixtures.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"
#include "ui/linked_reader.h"

// X11 last: its macros break the headers above.
#include <X11/keysym.h>

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";
// Small pages, so that a slow voice says several in a short test.
constexpr int16_t kPageSize = 200;
// The next page must start within 0.3 s of the voice's end; the rest is room
// for a loaded machine.
constexpr double kLongestGap = 1.0;

// The n-th piece the voice said; a short page is one piece.
std::string SaidText(const std::vector<LogLine>& log, size_t n) {
  const LogLine* say = NthOf(log, "say", n);
  return say == nullptr ? "" : (*say)[4];
}

// The reader (build/bin/chtets) and the voice beside it on an X server of
// their own.
class LinkedX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(stand_in_.Open(server_.display(), /*grab=*/false));
    ::chmod(runtime_.path().c_str(), 0700);
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder_ / "chtets");
    WriteProgramFolder(folder_.path(), CHTETS_BIN_DIR, kBook, kPageSize);
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.path().string()},
                            {"XDG_CONFIG_HOME", (runtime_ / "config").string()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
  }

  bool StartVoice(int rate) {
    log_ = runtime_ / ("voice-" + std::to_string(++voices_) + ".log");
    return voice_.Spawn({(fs::path(CHTETS_BIN_DIR) / "chtets-voice").string(), "-o", "--log",
                         log_.string(), "--rate", std::to_string(rate)},
                        env_, (runtime_ / "voice.err").string()) &&
           Until([&] { return CountOf(Log(), "ready") > 0; });
  }

  // Starts the reader, waits for its window and (when linked) for the link
  // and for the reader to have said, whole, that it is ready.
  bool StartReader(bool linked = true) {
    if (!reader_.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string()))
      return false;
    window_ = stand_in_.FindWindow("chtets");
    if (window_ == 0) return false;
    stand_in_.Focus(window_);
    return !linked || Until([&] {
      return Linked() && ReadyPhrasesSaid(ReadVoiceLog(log_)) > static_cast<size_t>(readers_);
    });
  }

  bool Linked() {
    for (const LogLine& l : Log()) {
      if (l[0] == "link" && l.size() > 3 && l[3] == "up" &&
          l[2] == std::to_string(voices_ + readers_))
        return true;
    }
    return false;
  }

  bool Until(const std::function<bool()>& ready,
             std::chrono::steady_clock::duration patience = kPatience) {
    return stand_in_.PumpUntil(ready, patience);
  }
  // The voice's log from the first page on, the ready phrases left out.
  std::vector<LogLine> Log() { return WithoutReadyPhrases(ReadVoiceLog(log_)); }
  std::vector<LogLine> Says() { return LinesOf(Log(), "say", 0, "say"); }
  std::string ReaderLog() { return ReadFile(folder_ / "reader.log"); }
  size_t Ends() { return CountOf(Log(), "end"); }

  XServer server_;
  SpeechStandIn stand_in_;
  TempDir folder_{"linked-reader"};
  TempDir runtime_{"linked-runtime"};
  std::vector<std::string> env_;
  fs::path log_;
  int voices_ = 0;
  int readers_ = 0;
  Child voice_;
  Child reader_;
  SpeechStandIn::XWindow window_ = 0;
};

class RateTest : public LinkedX11Test, public ::testing::WithParamInterface<int> {};

TEST_P(RateTest, PagesFollowTheVoicesEndWithNoPageCut) {
  ASSERT_TRUE(StartVoice(GetParam()));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return Ends() >= 4; }, 3 * kPatience)) << ReaderLog();
  const std::vector<LogLine> log = Log();
  EXPECT_EQ(CountOf(log, "cut"), 0u);
  EXPECT_EQ(CountOf(log, "cutoff"), 0u);
  const std::vector<double> gaps = GapsAfterEnds(log);
  ASSERT_GE(gaps.size(), 3u);
  RecordProperty("largest_gap_ms",
                 static_cast<int>(1000 * *std::max_element(gaps.begin(), gaps.end())));
  for (double gap : gaps) {
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, kLongestGap);
  }
  stand_in_.Press(XK_Return);
  EXPECT_TRUE(Until([&] { return CountOf(Log(), "cutoff") == 1; }));
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTest, ::testing::Values(175, 500),
                         ::testing::PrintToStringParamName());

TEST_F(LinkedX11Test, EnterMidPageCloseAndStartAgainResumeAtTheWordHeard) {
  ASSERT_TRUE(StartVoice(380));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return Ends() >= 1 && LinesOf(Log(), "word", 1, "2").size() >= 8; }));
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "cutoff") == 1; })) << ReaderLog();
  std::vector<LogLine> log = Log();
  const std::vector<LogLine> words = LinesOf(log, "word", 1, "2");
  const std::string page = SaidText(log, CountOf(log, "say") - 1);
  // The word being said when Enter came; the voice may have begun the next
  // one while the stop was on its way.
  std::vector<std::string> heard;
  for (size_t back = 1; back <= 2; ++back) {
    const LogLine& w = words[words.size() - back];
    heard.push_back(WordOf(page, w));
  }

  stand_in_.RequestClose(window_);
  ASSERT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  const size_t said = CountOf(Log(), "say");
  ++readers_;
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "say") > said; }));
  const std::string resumed = SaidText(Log(), said);
  const size_t first = resumed.find_first_not_of(' ');
  EXPECT_TRUE(resumed.compare(first, heard[0].size(), heard[0]) == 0 ||
              resumed.compare(first, heard[1].size(), heard[1]) == 0)
      << heard[1] << " " << heard[0] << " | " << resumed;
}

// Once ready the reader says the book and its page, of as many pages as the
// page keys count; started again, the page it was left on.
TEST_F(LinkedX11Test, SaysTheBookAndItsPageOnceReadyAsThePageKeysCountThem) {
  auto ready_phrases = [&] {
    std::vector<std::string> said;
    for (const LogLine& l : ReadVoiceLog(log_, "say")) {
      if (IsReadyPhrase(l[4])) said.push_back(l[4]);
    }
    return said;
  };
  ASSERT_TRUE(StartVoice(500));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  ASSERT_EQ(ready_phrases().size(), 1u);
  const std::string first = "Чтец. book, страница 1 из ";
  ASSERT_EQ(ready_phrases()[0].rfind(first, 0), 0u) << ready_phrases()[0];
  const std::string pages = ready_phrases()[0].substr(first.size());

  const size_t said = Says().size();
  stand_in_.Press(XK_Next, XK_Control_L);
  std::string place;
  ASSERT_TRUE(Until([&] {
    const std::vector<LogLine> says = Says();
    place = says.size() > said ? says[said][4] : "";
    return !place.empty();
  }));
  // "страница N из M, P %", of as many pages.
  const size_t share = place.rfind(", ");
  ASSERT_NE(share, std::string::npos) << place;
  const std::string of = " из " + pages;
  EXPECT_EQ(place.substr(share - of.size(), of.size()), of) << place;

  stand_in_.RequestClose(window_);
  ASSERT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  ++readers_;
  ASSERT_TRUE(StartReader()) << ReaderLog();
  ASSERT_EQ(ready_phrases().size(), 2u);
  EXPECT_EQ(ready_phrases()[1], "Чтец. book, " + place.substr(0, share));
}

// A FictionBook opened with N: its heading and its poem are said as lines of
// their own, and after a stop, a close and a new start the reading goes on
// from the word heard, in the book's own position file.
TEST_F(LinkedX11Test, AFictionBookOpenedWithNResumesAtTheWordHeard) {
  const auto paragraphs = Paragraphs(CorpusText("07"), 8);
  ASSERT_TRUE(WriteWholeFile((folder_ / "zbook.fb2").string(),
                             Encoded(Fb2Xml(paragraphs, "windows-1251"), "windows-1251")));
  ASSERT_TRUE(StartVoice(500));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  auto said_all = [&] {
    std::string all;
    for (const LogLine& l : Says()) all += l[4];
    return all;
  };
  auto heard = [&](const char* utf8) {
    return said_all().find(utf8) != std::string::npos;
  };
  stand_in_.Press(XK_n);
  ASSERT_TRUE(Until([&] { return heard("открыть книгу"); })) << said_all();
  stand_in_.Press(XK_z);
  ASSERT_TRUE(Until([&] { return heard("zbook"); })) << said_all();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return heard("агружено"); })) << said_all();
  stand_in_.Press(XK_Return);
  // Read across the heading and the poem, then some words into the page after it.
  const std::string last_verse = "четвёртый стих";
  std::string next;
  ASSERT_TRUE(Until(
      [&] {
        const std::vector<LogLine> says = Says();
        for (size_t n = 0; n < says.size() && next.empty(); ++n) {
          if (says[n][4].find(last_verse) != std::string::npos && n + 1 < says.size()) {
            next = says[n + 1][1];
          }
        }
        return !next.empty() && LinesOf(Log(), "word", 1, next).size() >= 3;
      },
      std::chrono::seconds(40)))
      << said_all();
  const std::string all = said_all();
  EXPECT_NE(all.find("глава первая. дурное поведение"), std::string::npos) << all;
  EXPECT_NE(all.find("первый стих"), std::string::npos);
  EXPECT_EQ(all.find("fictionbook"), std::string::npos);
  const size_t cutoffs = CountOf(Log(), "cutoff");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "cutoff") > cutoffs; })) << ReaderLog();
  std::vector<LogLine> log = Log();
  const std::vector<LogLine> words = LinesOf(log, "word", 1, next);
  std::string page;
  for (const LogLine& l : Says()) {
    if (l[1] == next) page = l[4];
  }
  std::vector<std::string> last_words;
  for (size_t back = 1; back <= 2; ++back) {
    last_words.push_back(WordOf(page, words[words.size() - back]));
  }

  stand_in_.RequestClose(window_);
  ASSERT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  EXPECT_TRUE(fs::exists(folder_ / "zbook.fb2.spx"));
  const size_t said = CountOf(Log(), "say");
  ++readers_;
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "say") > said; }));
  const std::string resumed = SaidText(Log(), said);
  const size_t first = resumed.find_first_not_of(' ');
  EXPECT_TRUE(resumed.compare(first, last_words[0].size(), last_words[0]) == 0 ||
              resumed.compare(first, last_words[1].size(), last_words[1]) == 0)
      << last_words[1] << " " << last_words[0] << " | " << resumed;
}

TEST_F(LinkedX11Test, WithoutTheVoiceTheClipboardAndScrollLockSpeak) {
  SpeechStandIn clipboard_voice;
  ASSERT_TRUE(clipboard_voice.Open(server_.display()));
  log_ = runtime_ / "none.log";
  ASSERT_TRUE(StartReader(/*linked=*/false)) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(clipboard_voice.PumpUntil([&] { return !clipboard_voice.heard.empty(); }));
  EXPECT_NE(ReaderLog().find("speaking through the clipboard"), std::string::npos) << ReaderLog();
}

TEST_F(LinkedX11Test, AVoiceKilledMidPageLeavesTheReadingToTheEstimate) {
  ASSERT_TRUE(StartVoice(175));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return LinesOf(Log(), "word", 1, "1").size() >= 3; }));
  voice_.Kill();
  ASSERT_TRUE(Until([&] { return ReaderLog().find("no link") != std::string::npos; }));
  // Scroll Lock is free again: a stand-in speech program takes the presses.
  SpeechStandIn clipboard_voice;
  ASSERT_TRUE(clipboard_voice.Open(server_.display()));
  ASSERT_TRUE(clipboard_voice.PumpUntil([&] { return !clipboard_voice.heard.empty(); }))
      << ReaderLog();
  EXPECT_NE(ReaderLog().find("no link with chtets-voice"), std::string::npos) << ReaderLog();
  // Still reading: a second page follows by the estimate.
  EXPECT_TRUE(clipboard_voice.PumpUntil([&] { return clipboard_voice.heard.size() >= 2; }));
}

TEST_F(LinkedX11Test, AVoiceThatStopsReportingIsSentTheRestAgainAfterTwiceTheEstimate) {
  ASSERT_TRUE(StartVoice(500));
  ASSERT_TRUE(StartReader()) << ReaderLog();
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return LinesOf(Log(), "word", 1, "1").size() >= 1; }));
  ::kill(voice_.pid(), SIGSTOP);
  const bool told =
      Until([&] { return ReaderLog().find("the rest is sent again") != std::string::npos; });
  ::kill(voice_.pid(), SIGCONT);
  EXPECT_TRUE(told) << ReaderLog();
  EXPECT_TRUE(Until([&] { return CountOf(Log(), "text") >= 2; }));  // reading went on
}

// Offscreen, no DISPLAY anywhere: the voice without a display, the reader's
// window in this process; neither XTest nor an X clipboard is there.
class NoXServerTest : public ::testing::TestWithParam<int> {};

TEST_P(NoXServerTest, ReadsPageAfterPageOverTheLinkAlone) {
  TempDir folder("no-x");
  WriteProgramFolder(folder.path(), CHTETS_BIN_DIR, kBook, kPageSize);
  LinkedReader linked(CHTETS_BIN_DIR);
  ASSERT_TRUE(linked.Start(folder.path(), GetParam())) << linked.VoiceErrors();
  StartStop(linked.reader());
  ASSERT_TRUE(linked.PumpUntil([&] { return CountOf(linked.Log(), "end") >= 3; }));
  const std::vector<LogLine> log = linked.Log();
  EXPECT_EQ(CountOf(log, "cutoff"), 0u);
  EXPECT_EQ(TextsOverLink(log), CountOf(log, "text")) << "every text came over the link";
  for (double gap : GapsAfterEnds(log)) EXPECT_LT(gap, kLongestGap);
}

INSTANTIATE_TEST_SUITE_P(Rates, NoXServerTest, ::testing::Values(500),
                         ::testing::PrintToStringParamName());

}  // namespace
}  // namespace chtets::testing
