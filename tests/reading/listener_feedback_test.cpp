#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <utility>

#include "base/cp1251.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/listener_keys.h"
#include "reading/reading_clock.h"
#include "reading_world.h"
#include "speech/speak_page_text.h"
#include "storage/position_file.h"

namespace chtets::testing {
namespace {

constexpr int kF2 = kKeyF1 + 1;
constexpr int kF8 = kKeyF1 + 7;
constexpr int kF9 = kKeyF1 + 8;
constexpr int kF10 = kKeyF1 + 9;
constexpr int kF11 = kKeyF1 + 10;

// Asks for each step and answers later, as the link to chtets-voice does.
class RecordingRate : public VoiceRate {
 public:
  std::vector<int> steps;
  bool StepRate(int step) override {
    steps.push_back(step);
    return true;
  }
};

class FeedbackTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  // 30 lines of 98 characters and a line end: 100 characters a line, three
  // lines to a page of 300.
  void SetUp() override {
    w.st.PageSize = 300;
    std::vector<std::string> lines;
    for (int i = 10; i < 40; ++i) {
      lines.push_back("Line " + std::to_string(i) + " " + std::string(81, 'a') + " the end.");
    }
    book = w.WriteBook("book.txt", lines);
    w.Load(book, 12);
  }

  // The last text the speech program heard, in UTF-8; empty when none.
  std::string Heard() const {
    return w.keys.heard.empty() ? "" : Cp1251ToUtf8(w.keys.heard.back());
  }
  std::string Press(int key, int modifiers = 0, bool repeated = false) {
    w.keys.heard.clear();
    OnKeyDown(w.r, key, modifiers, repeated);
    return Heard();
  }
};

struct SaidCase {
  int key;
  const char* heard;  // UTF-8
};

class ListenerKeyTest : public FeedbackTest, public ::testing::WithParamInterface<SaidCase> {};

TEST_P(ListenerKeyTest, SaysWhatTheKeyDid) { EXPECT_EQ(Press(GetParam().key), GetParam().heard); }

INSTANTIATE_TEST_SUITE_P(
    Keys, ListenerKeyTest,
    ::testing::Values(SaidCase{kF2, "не водить курсор: включено"},
                      SaidCase{kF2 + 1, "не возвращать фокус: включено"},
                      SaidCase{kF2 + 2, "ничего не запоминать: включено"},
                      SaidCase{kF2 + 3, "убрать переносы слов: включено"},
                      SaidCase{kF2 + 4, "чтение стихов: включено"},
                      SaidCase{kF2 + 5, "английские в русские: включено"},
                      SaidCase{kF11, "как написано: включено"},
                      SaidCase{kKeyP, "место и установки записаны"},
                      SaidCase{kKeyR, "текст перечитан"},
                      SaidCase{kKeyE, "текст открыт в редакторе"},
                      SaidCase{kKeyZ, "замены открыты в редакторе"},
                      SaidCase{kKeyD, "кодировка DOS (ASCII)"}, SaidCase{kF8, "сон через 15 минут"},
                      SaidCase{kF9, "скорость задаёт сама программа речи"},
                      SaidCase{kF10, "скорость задаёт сама программа речи"},
                      SaidCase{kKeyV, "голос выбирается в настройках программы речи"},
                      SaidCase{kKey0 + 4, "пусто"},
                      // Page 5 from line 12: 11 lines of 100 characters before it.
                      SaidCase{kKeyI, "book. страница 4 из 8, 53 %, осталось 0 минут"}));

// A voice just started has not yet taken its hot key: what S says waits
// for the link, or for the end of the wait, and is said once.
TEST_F(FeedbackTest, TheStartedVoiceIsToldOfOnceItListens) {
  w.speech.on_link_state = [this](bool up) {
    if (up) SayWhatWaits(w.r);
  };
  EXPECT_EQ(Press(kKeyS), "");
  w.voice.SetUp(true);
  ASSERT_FALSE(w.voice.sent.empty());
  EXPECT_EQ(w.voice.sent.back().text, "программа речи запущена");
  SayWhatWaits(w.r);
  EXPECT_EQ(w.voice.sent.size(), 1u);

  // No link comes up: the wait's end says it through the clipboard.
  w.voice.SetUp(false);
  EXPECT_EQ(Press(kKeyS), "");
  SayWhatWaits(w.r);
  EXPECT_EQ(Heard(), "программа речи запущена");

  // A voice that listens already hears it at once.
  w.voice.SetUp(true);
  w.voice.sent.clear();
  Press(kKeyS);
  ASSERT_EQ(w.voice.sent.size(), 1u);
  EXPECT_EQ(w.voice.sent.back().text, "программа речи запущена");
}

TEST_F(FeedbackTest, SwitchKeysDoWhatTheirBoxDoesAndSayTheNewState) {
  Press(kF2 + 2);
  EXPECT_EQ(w.form.CheckValue(Check::Check1), 1);
  EXPECT_EQ(w.st.NoSave, kTrue);
  EXPECT_EQ(Press(kF2 + 2), "ничего не запоминать: выключено");
  EXPECT_EQ(w.st.NoSave, kFalse);
  EXPECT_EQ(Press(kF2 + 4), "чтение стихов: включено");
  EXPECT_EQ(w.form.CheckValue(Check::Check7), 1);
}

// F11 while reading: the message, then the rest of the page as written;
// again, and the rules say it once more.
TEST_F(FeedbackTest, AsWrittenTurnsTheReadingRulesOffForThePageThatGoesOn) {
  w.Load(w.WriteBook("years.txt", {Utf8ToCp1251("В 1812 году, в 1812 году.")}), 0);
  StartStop(w.r);
  ASSERT_EQ(w.st.Stopped, kFalse);
  ASSERT_NE(Heard().find("тысяча восемьсот двенадцатом году"), std::string::npos) << Heard();
  std::string heard = Press(kF11);
  EXPECT_EQ(w.st.AsWritten, kTrue);
  EXPECT_EQ(heard.rfind(" как написано: включено. ", 0), 0u) << heard;
  EXPECT_NE(heard.find("1812 году"), std::string::npos) << heard;
  heard = Press(kF11);
  EXPECT_EQ(w.st.AsWritten, kFalse);
  EXPECT_EQ(heard.rfind(" как написано: выключено. ", 0), 0u) << heard;
  EXPECT_NE(heard.find("тысяча восемьсот двенадцатом году"), std::string::npos) << heard;
}

TEST_F(FeedbackTest, CommandKeysActOnlyAloneAndOncePerPress) {
  EXPECT_EQ(Press(kF2, kCtrl), "");
  EXPECT_EQ(Press(kKeyP, kShift), "");
  EXPECT_EQ(Press(kF2, 0, true), "");
  EXPECT_EQ(w.form.CheckValue(Check::Check2), 0);
  EXPECT_FALSE(w.Exists(PositionPathOf(book)));
}

TEST_F(FeedbackTest, FailuresAreSaidWithTheirReason) {
  w.starter.fail = true;
  EXPECT_EQ(Press(kKeyE), "редактор не открылся");
  EXPECT_EQ(Press(kKeyS), "программа речи не запустилась");
  w.st.History[1] = w.folder.path() + "gone.txt";
  EXPECT_EQ(Press(kKey0 + 1, kCtrl), "gone. не открылась: нет такого файла");
  std::filesystem::remove(book);
  EXPECT_EQ(Press(kKeyR), "текст не перечитан: файл не читается");
}

// R while reading stops as Enter would, then reads the text again: the
// clock turns no page of its own, the position is on disk and the next Enter
// starts reading from the word heard.
TEST_F(FeedbackTest, ReloadWhileReadingStopsFirstAndTheNextEnterStarts) {
  StartStop(w.r);
  for (int i = 0; i < 40; ++i) w.Tick(0.05f);  // two seconds into the page
  const int32_t page = w.st.PageLine;
  ASSERT_EQ(w.st.Stopped, kFalse);

  EXPECT_EQ(Press(kKeyR), "текст перечитан");
  EXPECT_EQ(w.st.Stopped, kTrue);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), kStartCaption);
  EXPECT_EQ(w.StoredAt(book).CurLine, page);
  EXPECT_GT(w.st.CaretPos, 0) << "the place heard is kept";
  for (int i = 0; i < 200; ++i) w.Tick(0.05f);
  EXPECT_EQ(w.st.PageLine, page) << "no page turns while stopped";

  StartStop(w.r);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(w.st.PageLine, page);
}

TEST_F(FeedbackTest, PageMovesWhileStoppedSayThePlace) {
  EXPECT_EQ(Press(kKeyPageDown, kCtrl), "страница 5 из 8, 66 %");
  EXPECT_EQ(Press(kKeyHome, kCtrl), "страница 1 из 8, 16 %");
  EXPECT_EQ(Press(kKeyPageDown), "");
}

// N and M of "страница N из M, ..."; -1 when it says no page.
std::pair<long long, long long> PageOf(const std::string& said) {
  std::smatch m;
  if (!std::regex_search(said, m, std::regex("страница ([0-9]+) из ([0-9]+)"))) return {-1, -1};
  return {std::stoll(m[1]), std::stoll(m[2])};
}

// Paragraphs as long as the page and longer (a chapter of a story at page
// size 200, where an estimate from the characters said "из 41" for 29 pages):
// from the first page to the last, each page is numbered one on from the one
// before, out of as many as there are.
TEST(PagePlaceTest, ThePageKeysCountEveryPageOfTheBookOnce) {
  for (const int16_t size : {200, 1000, 4000}) {
    ReadingWorld w;
    w.st.PageSize = size;
    w.Load(std::string(CHTETS_TEST_DATA) + "/ui/kashtanka_ch7.txt");
    std::vector<std::string> said;
    OnKeyDown(w.r, kKeyHome, kCtrl, false);
    for (int turns = 0; w.st.TextEnded == kFalse && turns < 1000; ++turns) {
      said.push_back(Cp1251ToUtf8(w.keys.heard.back()));
      OnKeyDown(w.r, kKeyPageDown, kCtrl, false);
    }
    ASSERT_GT(said.size(), 2u) << size;
    const std::string of = " из " + std::to_string(said.size()) + ",";
    for (size_t page = 1; page <= said.size(); ++page) {
      EXPECT_EQ(said[page - 1].rfind("страница " + std::to_string(page) + of, 0), 0u)
          << "page size " << size << ": " << said[page - 1];
    }
    // And back from near the end with Ctrl+PageUp: one page less each time,
    // down to page 1. The pages counted from there on may be one more than
    // from the start (the pages back need not fall where the first ones did).
    OnKeyDown(w.r, kKeyEnd, kCtrl, false);
    long long page = PageOf(Cp1251ToUtf8(w.keys.heard.back())).first + 1;
    for (int turns = 0; turns < 1000 && page > 1; ++turns) {
      const auto [now, pages] = PageOf(Cp1251ToUtf8(w.keys.heard.back()));
      EXPECT_EQ(now, page - 1) << "page size " << size << ", " << turns << " back";
      EXPECT_LE(std::abs(pages - static_cast<long long>(said.size())), 1) << size;
      page = now;
      OnKeyDown(w.r, kKeyPageUp, kCtrl, false);
    }
    EXPECT_EQ(page, 1);
  }
}

TEST_F(FeedbackTest, CtrlPageDownTurnsOnePageAndItsReleaseNoMore) {
  const int32_t page = w.st.PageLine;
  Press(kKeyPageDown, kCtrl);
  const int32_t turned = w.st.PageLine;
  ASSERT_GT(turned, page);
  OnKeyUp(w.r, kKeyPageDown);  // the caret did not move: the text box leaves Ctrl+PageDown
  EXPECT_EQ(w.st.PageLine, turned);
  // A plain PageDown at the page's end still turns it on its release.
  w.keys.heard.clear();
  OnKeyDown(w.r, kKeyPageDown, 0);
  OnKeyUp(w.r, kKeyPageDown);
  EXPECT_GT(w.st.PageLine, turned);
  EXPECT_EQ(Heard().rfind("страница ", 0), 0u) << Heard();
}

// Pages as reading forward cuts them: Ctrl+PageUp goes to the one before,
// whole, Enter reads it from its first word, and Ctrl+PageDown after a stop
// in its middle goes to the next one.
TEST_F(FeedbackTest, CtrlPageUpGoesToThePageBeforeWholeAndCtrlPageDownBackToTheNext) {
  std::vector<int32_t> starts = {w.st.PageLine};
  std::vector<std::string> places = {Cp1251ToUtf8(PagePlace(w.st))};
  for (int i = 0; i < 2; ++i) {
    Press(kKeyPageDown, kCtrl);
    OnKeyUp(w.r, kKeyPageDown);
    starts.push_back(w.st.PageLine);
    places.push_back(Heard());
  }
  for (int i = 1; i >= 0; --i) {
    const std::string said = Press(kKeyPageUp, kCtrl);
    OnKeyUp(w.r, kKeyPageUp);
    ASSERT_EQ(w.st.PageLine, starts[i]);
    EXPECT_EQ(said, places[i]);
  }
  StartStop(w.r);
  ASSERT_FALSE(w.keys.heard.empty());
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText).text)
      << "read from the page's first word";
  w.Tick(w.st.PageSeconds / 2);
  StartStop(w.r);
  Press(kKeyPageDown, kCtrl);
  OnKeyUp(w.r, kKeyPageDown);
  EXPECT_EQ(w.st.PageLine, starts[1]);
  EXPECT_EQ(Heard(), places[1]);
}

TEST_F(FeedbackTest, QuietKeepsOnlyTheKeyMapsOwnAnnouncements) {
  w.st.Quiet = kTrue;
  w.st.History[1] = book;
  EXPECT_EQ(Press(kKey0 + 1), "book.");
  EXPECT_EQ(Press(kKey0 + 2), "");
  EXPECT_EQ(Press(kF2), "");
  EXPECT_EQ(w.form.CheckValue(Check::Check2), 1);
  EXPECT_EQ(Press(kKeyPageDown, kCtrl), "");
  EXPECT_EQ(Press(kKeyI), "");
}

TEST_F(FeedbackTest, WhileReadingTheFeedbackComesFirstThenThePageFromTheWordHeard) {
  StartStop(w.r);
  for (int i = 0; i < 60; ++i) w.Tick(0.05f);  // three seconds into the page
  ASSERT_EQ(w.st.Stopped, kFalse);
  const int16_t mark = w.r.CaretMark;
  ASSERT_GT(mark, 10);
  const std::string heard = Press(kF2 + 4);
  EXPECT_EQ(heard.rfind(" чтение стихов: включено. ", 0), 0u) << heard;
  EXPECT_NE(heard.find("line 24"), std::string::npos) << "the page goes on: " << heard;
  EXPECT_EQ(w.keys.heard.size(), 1u);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_LE(w.st.CaretPos, mark);
  EXPECT_GT(w.st.CaretPos, mark - 90);
}

TEST_F(FeedbackTest, OverTheLinkTheResumedPageIsFollowedWordByWordToItsEnd) {
  w.speech.on_report = [this](const link::Message& m) { OnVoiceReport(w.r, m); };
  w.voice.SetUp(true);
  StartStop(w.r);
  // Offsets over the link count characters: one byte each in CP1251.
  auto offset_in_sent = [this](const char* word) {
    return static_cast<int64_t>(Utf8ToCp1251(w.voice.sent.back().text).find(Utf8ToCp1251(word)));
  };
  w.voice.Report(link::Kind::kWord, w.voice.LastSpoken(), offset_in_sent("line 22"), 4);
  const int32_t page = w.st.PageLine;

  Press(kF2 + 1);
  const std::string sent = w.voice.sent.back().text;
  EXPECT_EQ(sent.rfind(" не возвращать фокус: включено. line 22 ", 0), 0u) << sent;
  ASSERT_GT(offset_in_sent("line 23"), 0);
  EXPECT_EQ(w.keys.presses, 0) << "nothing on the clipboard while the link is up";
  w.voice.Report(link::Kind::kWord, w.voice.LastSpoken(), offset_in_sent("возвращать"), 4);
  EXPECT_EQ(w.r.CaretMark, static_cast<int16_t>(w.st.PageText.find("Line 22")));
  w.voice.Report(link::Kind::kWord, w.voice.LastSpoken(), offset_in_sent("line 23"), 4);
  EXPECT_EQ(w.r.CaretMark, static_cast<int16_t>(w.st.PageText.find("Line 23")));
  w.voice.Report(link::Kind::kEnd, w.voice.LastSpoken());
  EXPECT_GT(w.st.PageLine, page) << "the resumed page's end turns it";
}

TEST_F(FeedbackTest, SleepTimerStepsAndStopsReadingAtThePageEndOnceRunOut) {
  EXPECT_EQ(Press(kF8), "сон через 15 минут");
  EXPECT_EQ(Press(kF8), "сон через 30 минут");
  EXPECT_EQ(Press(kF8), "сон через 60 минут");
  EXPECT_EQ(Press(kF8), "сон выключен");
  Press(kF8);
  StartStop(w.r);
  w.clock.now += 14 * 60;
  const int32_t page = w.st.PageLine;
  for (int i = 0; i < 400 && w.st.PageLine == page; ++i) w.Tick(0.05f);
  ASSERT_NE(w.st.PageLine, page) << "before its time the page turns";
  w.clock.now += 60;
  const int32_t last = w.st.PageLine;
  for (int i = 0; i < 4000 && w.st.Stopped == kFalse; ++i) w.Tick(0.05f);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_EQ(w.st.PageLine, last) << "the page being said is finished, no other begun";
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(Heard(), "время сна, чтение остановлено");
  EXPECT_EQ(w.StoredAt(book).CurLine, last);
  EXPECT_EQ(w.StoredAt(book).CaretPos, w.form.TextLength());
  EXPECT_EQ(w.r.sleep_minutes, 0);
}

TEST_F(FeedbackTest, SpeedKeysAskTheVoiceAndSayItsAnswer) {
  RecordingRate rate;
  w.r.voice_rate = &rate;
  EXPECT_EQ(Press(kF10), "");
  EXPECT_EQ(Press(kF9), "");
  EXPECT_EQ(rate.steps, (std::vector<int>{+1, -1}));
  OnVoiceRate(w.r, 110);
  EXPECT_EQ(Heard(), "скорость 110 %");
}

TEST_F(FeedbackTest, TheShareReadNeverPassesAHundred) {
  const std::string one = w.WriteBook("one.txt", {"A single short page."});
  w.Load(one);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label7), " 100 %");
  EXPECT_EQ(Press(kKeyI), "one. страница 1 из 1, 100 %, осталось 0 минут");
}

TEST(PhraseTest, EveryPhraseHasItsText) {
  for (int i = 0; i <= static_cast<int>(Said::kHelpOpenDialog); ++i) {
    EXPECT_FALSE(Phrase(static_cast<Said>(i)).empty()) << i;
  }
}

}  // namespace
}  // namespace chtets::testing
