// The real reader and the real chtets-voice on its test engine under Xvfb:
// the keys that move by sentence and by chapter, while stopped and while
// reading, heard in the voice's log; the place they leave is where the
// reader starts again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp1251.h"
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
using XKeySym = SpeechStandIn::XKeySym;

// The texts the voice said from say line `from` on, joined.
std::string SaidSince(const std::vector<LogLine>& log, size_t from) {
  std::string said;
  for (size_t n = from; const LogLine* say = NthOf(log, "say", n); ++n) said += (*say)[4] + "|";
  return said;
}

class BookMovesX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XServer::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(stand_in_.Open(server_.display(), /*grab=*/false));
    ::chmod(runtime_.path().c_str(), 0700);
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder_ / "chtets");
    const fs::path book = runtime_ / "book.txt";
    std::ofstream(book, std::ios::binary) << Utf8ToCp1251(
        "Глава 1\r\n"
        "Первое предложение первой главы. Второе предложение идёт дальше.\r\n"
        "Третье предложение кончает главу.\r\n"
        "\r\n"
        "Глава 2\r\n"
        "Начало второй главы здесь. И её конец.\r\n");
    WriteProgramFolder(folder_.path(), CHTETS_BIN_DIR, book, 1000);
    env_ = EnvironmentWith({{"DISPLAY", server_.display()},
                            {"QT_QPA_PLATFORM", "xcb"},
                            {"XDG_RUNTIME_DIR", runtime_.path().string()},
                            {"XDG_CONFIG_HOME", (runtime_ / "config").string()},
                            {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_TRUE(voice_.Spawn({(fs::path(CHTETS_BIN_DIR) / "chtets-voice").string(), "-o", "--log",
                              log_.string(), "--rate", "300"},
                             env_, (runtime_ / "voice.err").string()));
    ASSERT_TRUE(Until([&] { return CountOf(Log(), "ready") > 0; }));
  }

  void TearDown() override {
    reader_.Kill();
    voice_.Kill();
  }

  // Starts the reader and waits for its window, the link (the n-th) and the
  // reader's ready phrase said.
  void StartReader(int n) {
    ASSERT_TRUE(reader_.Spawn({(folder_ / "chtets").string()}, env_, (folder_ / "reader.log").string()));
    window_ = stand_in_.FindWindow("chtets");
    ASSERT_NE(window_, 0u) << ReaderLog();
    stand_in_.Focus(window_);
    ASSERT_TRUE(Until([&] {
      for (const LogLine& l : Log()) {
        if (l[0] == "link" && l.size() > 3 && l[3] == "up" && l[2] == std::to_string(n))
          return ReadyPhrasesSaid(ReadVoiceLog(log_)) >= static_cast<size_t>(n);
      }
      return false;
    })) << ReaderLog();
  }

  // Presses sym with modifiers held and waits until the voice says something that
  // holds expected (UTF-8); what it said, for the failure message.
  std::string PressAndHear(XKeySym sym, std::vector<XKeySym> modifiers, const std::string& expected) {
    const size_t from = CountOf(Log(), "say");
    stand_in_.Press(sym, modifiers);
    std::string said;
    Until([&] {
      said = SaidSince(Log(), from);
      return said.find(expected) != std::string::npos;
    }, std::chrono::seconds(10));
    return said;
  }

  bool Until(const std::function<bool()>& ready,
             std::chrono::steady_clock::duration patience = kPatience) {
    return stand_in_.PumpUntil(ready, patience);
  }
  // The voice's log from the first page on, the ready phrases left out.
  std::vector<LogLine> Log() { return WithoutReadyPhrases(ReadVoiceLog(log_)); }
  std::string ReaderLog() { return ReadFile(folder_ / "reader.log"); }

  XServer server_;
  SpeechStandIn stand_in_;
  TempDir folder_{"moves-reader"};
  TempDir runtime_{"moves-runtime"};
  fs::path log_ = runtime_ / "voice.log";
  std::vector<std::string> env_;
  Child voice_;
  Child reader_;
  SpeechStandIn::XWindow window_ = 0;
};

#define EXPECT_HEARD(heard, expected)                                  \
  do {                                                                 \
    const std::string said_ = (heard);                                 \
    EXPECT_NE(said_.find(expected), std::string::npos) << said_;       \
  } while (false)

TEST_F(BookMovesX11Test, WhileStoppedTheSentenceOrTitleReachedIsSaid) {
  StartReader(1);
  EXPECT_HEARD(PressAndHear(XK_Right, {XK_Control_L}, "второе предложение"), "второе предложение");
  EXPECT_HEARD(PressAndHear(XK_Right, {XK_Control_L}, "третье предложение"), "третье предложение");
  // Back to the start of this sentence, and at once once more: the one before.
  EXPECT_HEARD(PressAndHear(XK_Left, {XK_Control_L}, "третье предложение"), "третье предложение");
  EXPECT_HEARD(PressAndHear(XK_Left, {XK_Control_L}, "второе предложение"), "второе предложение");
  EXPECT_HEARD(PressAndHear(XK_Next, {XK_Alt_L}, "глава 2"), "глава 2");
  EXPECT_HEARD(PressAndHear(XK_Next, {XK_Alt_L}, "последняя глава"), "последняя глава");
  EXPECT_HEARD(PressAndHear(XK_Prior, {XK_Alt_L}, "глава 2"), "глава 2");
  EXPECT_HEARD(PressAndHear(XK_Prior, {XK_Alt_L}, "глава 1"), "глава 1");
}

TEST_F(BookMovesX11Test, WhileReadingReadingGoesOnFromThePlaceAndStartsThereAgain) {
  StartReader(1);
  const size_t before = CountOf(Log(), "say");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "word") >= 2; })) << ReaderLog();
  // The next chapter: reading goes on from its heading.
  std::string said = PressAndHear(XK_Next, {XK_Alt_L}, "глава 2");
  EXPECT_HEARD(said, "глава 2");
  ASSERT_TRUE(Until([&] {
    return SaidSince(Log(), before).find("начало второй главы") != std::string::npos;
  })) << SaidSince(Log(), before);
  // Back by a sentence while the second one is heard: its start, read on.
  said = PressAndHear(XK_Left, {XK_Control_L}, "начало второй главы");
  EXPECT_HEARD(said, "начало второй главы");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "cutoff") >= 1; })) << SaidSince(Log(), before);

  // Started again, the reader reads from the chapter it was moved to.
  stand_in_.RequestClose(window_);
  ASSERT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  StartReader(2);
  said = PressAndHear(XK_Return, {}, "второй главы");
  EXPECT_EQ(said.find("первое предложение"), std::string::npos) << said;
}

// Bookmarks put by B while stopped and while reading, kept over a restart,
// and their list driven by keys alone.
TEST_F(BookMovesX11Test, BookmarksKeptAfterARestartAndTheirListByKeys) {
  StartReader(1);
  EXPECT_HEARD(PressAndHear(XK_Right, {XK_Control_L}, "второе предложение"), "второе предложение");
  EXPECT_HEARD(PressAndHear(XK_b, {}, "закладка 1"), "закладка 1. Второе предложение");
  EXPECT_HEARD(PressAndHear(XK_Next, {XK_Alt_L}, "глава 2"), "глава 2");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "word") >= 1; })) << ReaderLog();
  EXPECT_HEARD(PressAndHear(XK_b, {}, "закладка 2"), "закладка 2");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "cutoff") >= 1; }));

  stand_in_.RequestClose(window_);
  ASSERT_EQ(reader_.WaitForExit(), std::optional<int>(0)) << ReaderLog();
  StartReader(2);
  // The list opens on the bookmark before the place, the second.
  std::string said = PressAndHear(XK_k, {}, "закладки");
  EXPECT_HEARD(said, "закладки. 2, Глава 2, 67 %");
  EXPECT_HEARD(PressAndHear(XK_Up, {}, "1, Глава 1"), "1, Глава 1, 17 %");
  EXPECT_HEARD(PressAndHear(XK_F1, {}, "Delete"), "Enter: перейти");
  EXPECT_HEARD(PressAndHear(XK_Return, {}, "закладка 1"), "закладка 1. второе предложение");
  // Back in the main window: the list again, the first one removed.
  EXPECT_HEARD(PressAndHear(XK_k, {}, "закладки"), "закладки. 1, Глава 1");
  EXPECT_HEARD(PressAndHear(XK_Delete, {}, "удалена"), "закладка 1 удалена");
  stand_in_.Press(XK_Escape);
  // The list closes and the main window takes the keys again.
  Until([] { return false; }, std::chrono::seconds(1));
  EXPECT_HEARD(PressAndHear(XK_k, {}, "закладки"), "закладки. 1, Глава 2");
}

// F, G, H and F1, each by keys alone, while stopped and while reading.
TEST_F(BookMovesX11Test, SearchPlaceChaptersAndHelpByKeys) {
  StartReader(1);
  EXPECT_HEARD(PressAndHear(XK_F1, {}, "закладки"), "Control и стрелки: по предложениям");
  EXPECT_HEARD(PressAndHear(XK_f, {}, "поиск"), "поиск");
  EXPECT_HEARD(PressAndHear(XK_2, {}, "2"), "2");
  EXPECT_HEARD(PressAndHear(XK_Return, {}, "начало второй"), "2 начало второй главы");
  // F and Enter again: the same text from there, found again by going round.
  EXPECT_HEARD(PressAndHear(XK_f, {}, "поиск"), "поиск 2");
  EXPECT_HEARD(PressAndHear(XK_Return, {}, "с начала"), "поиск с начала книги");
  // G to the start by share while reading: reading goes on from there.
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "word") >= 1; })) << ReaderLog();
  EXPECT_HEARD(PressAndHear(XK_g, {}, "перейти"), "перейти");
  stand_in_.Press(XK_0);
  stand_in_.Press(XK_5, {XK_Shift_L});
  std::string said = PressAndHear(XK_Return, {}, "глава 1 первое");
  EXPECT_HEARD(said, "страница 1");
  EXPECT_HEARD(said, "глава 1 первое предложение");
  stand_in_.Press(XK_Return);
  ASSERT_TRUE(Until([&] { return CountOf(Log(), "cutoff") >= 1; }));
  // H: the chapters, the one heard first; typed letters find one.
  EXPECT_HEARD(PressAndHear(XK_h, {}, "главы"), "главы. Глава 1");
  EXPECT_HEARD(PressAndHear(XK_Down, {}, "Глава 2"), "Глава 2");
  EXPECT_HEARD(PressAndHear(XK_Return, {}, "глава 2"), "глава 2");
}

}  // namespace
}  // namespace chtets::testing
