// Reading in step with chtets-voice over the link, against the recording
// fake of the link: pages turn on the voice's end, the caret follows its
// words, a stop keeps the word heard, and without reports the estimate
// takes over.

#include "reading/voice_follow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/cp1251.h"
#include "core/sec_per_line.h"
#include "reading/captions.h"
#include "reading/keyboard_commands.h"
#include "reading/reading_clock.h"
#include "reading_world.h"
#include "speech/speak_page_text.h"
#include "speech/text_time.h"
#include "support/cp1251_text.h"

namespace chtets::testing {
namespace {

class VoiceFollowTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    w.st.PageSize = 300;
    w.speech.on_report = [this](const link::Message& m) { OnVoiceReport(w.r, m); };
    w.speech.on_link_state = [this](bool up) {
      if (!up) OnVoiceLinkLost(w.r);
    };
    book = w.WriteBook("book.txt", Sentences(40));
    w.Load(book);
    w.voice.SetUp(true);
  }

  int64_t Said() const { return w.voice.LastSpoken(); }
  std::string LastText() const { return Utf8ToCp1251(w.voice.sent.back().text); }
  // The offset in the last speech text sent of its first word that starts with prefix.
  int64_t OffsetOf(const std::string& prefix) const {
    return static_cast<int64_t>((" " + LastText()).find(" " + prefix));
  }
  int32_t PageOffsetOf(const std::string& word) const {
    return static_cast<int32_t>(w.st.PageText.find(word));
  }
};

TEST_F(VoiceFollowTest, PagesTurnOnTheVoicesEndAndNeverOnTheEstimate) {
  StartStop(w.r);
  ASSERT_EQ(w.voice.sent.size(), 1u);
  EXPECT_EQ(w.keys.presses, 0);  // no clipboard, no Scroll Lock
  EXPECT_EQ(LastText(), MakeSpeechText(w.st, w.st.PageText).text);
  for (int page = 0; page < 3; ++page) {
    const int32_t line = w.st.PageLine;
    const float seconds = w.st.PageSeconds;
    for (float t = 0; t < 2 * seconds + 5; t += 0.5f) {
      w.voice.Report(link::Kind::kWord, Said(), 0, 4);  // the voice is still speaking
      w.Tick(0.5f);
    }
    ASSERT_EQ(w.st.PageLine, line) << "turned by the estimate";
    w.voice.Report(link::Kind::kEnd, Said());
    ASSERT_GT(w.st.PageLine, line);
    EXPECT_EQ(w.StoredAt(book).CurLine, w.st.PageLine);
    EXPECT_EQ(LastText(), MakeSpeechText(w.st, w.st.PageText).text);
  }
  EXPECT_EQ(w.keys.presses, 0);
}

TEST_F(VoiceFollowTest, TheNextPageIsSentBeforeItIsShownAndItsPlaceWritten) {
  StartStop(w.r);
  w.voice.Report(link::Kind::kEnd, Said());
  const int32_t line = w.st.PageLine;
  const int shown = w.form.shown_texts;
  int shown_at_send = -1;
  int32_t stored_at_send = -1;
  w.voice.on_send = [&](const link::Message& m) {
    if (m.kind != link::Kind::kSpeak) return;
    shown_at_send = w.form.shown_texts;
    stored_at_send = w.StoredAt(book).CurLine;
  };
  w.voice.Report(link::Kind::kEnd, Said());
  ASSERT_GT(w.st.PageLine, line);
  EXPECT_EQ(shown_at_send, shown);
  EXPECT_EQ(stored_at_send, line);
  EXPECT_EQ(w.form.shown_texts, shown + 1);
  EXPECT_EQ(w.StoredAt(book).CurLine, w.st.PageLine);
}

TEST_F(VoiceFollowTest, ReportsOnAnyTextButTheLatestAreIgnored) {
  StartStop(w.r);
  const int64_t first = Said();
  w.voice.Report(link::Kind::kEnd, first);
  const int32_t line = w.st.PageLine;
  const int32_t caret = w.form.CaretPosition();
  w.voice.Report(link::Kind::kEnd, first);
  w.voice.Report(link::Kind::kWord, first, 30, 4);
  w.voice.Report(link::Kind::kEnd, Said() + 1);
  EXPECT_EQ(w.st.PageLine, line);
  EXPECT_EQ(w.form.CaretPosition(), caret);
}

TEST_F(VoiceFollowTest, CaretGoesToTheWordSaidAlsoWhereTheTableReplacedIt) {
  w.st.ReplaceFrom[1] = Cp("line");
  w.st.ReplaceTo[1] = Cp("the line number");
  w.st.ReplaceCount = 1;
  StartStop(w.r);
  const int32_t story = PageOffsetOf("story");
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("story"), 5);
  EXPECT_EQ(w.form.CaretPosition(), story);
  // "number" was put in by the table for the second line's "Line".
  const size_t second = LastText().find("number", LastText().find("number") + 1);
  w.voice.Report(link::Kind::kWord, Said(), static_cast<int64_t>(second), 6);
  EXPECT_EQ(w.form.CaretPosition(), static_cast<int32_t>(w.st.PageText.find("Line 2")));
  for (int tick = 0; tick < 40; ++tick) w.Tick(0.05f);  // the estimate does not move it on
  EXPECT_EQ(w.form.CaretPosition(), static_cast<int32_t>(w.st.PageText.find("Line 2")));

  // The pause after a sentence, reported as a word, moves nothing.
  w.voice.Report(link::Kind::kWord, Said(), static_cast<int64_t>(LastText().find(". ") + 1), 1);
  EXPECT_EQ(w.form.CaretPosition(), static_cast<int32_t>(w.st.PageText.find("Line 2")));

  w.form.SetCheckValue(Check::Check2, 1);  // "NoCurs": the caret stays
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("story"), 5);
  EXPECT_EQ(w.form.CaretPosition(), static_cast<int32_t>(w.st.PageText.find("Line 2")));
}

TEST_F(VoiceFollowTest, EnterStopsAtTheWordHeardAndTheNextStartBeginsThere) {
  w.form.SetCheckValue(Check::Check2, 1);  // even with the caret left alone
  StartStop(w.r);
  w.voice.Report(link::Kind::kEnd, Said());
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("short"), 5);
  const int16_t heard = static_cast<int16_t>(PageOffsetOf("short"));
  StartStop(w.r);
  EXPECT_EQ(w.voice.sent.back().kind, link::Kind::kStop);
  EXPECT_EQ(w.st.CaretPos, heard);
  EXPECT_EQ(w.StoredAt(book).CaretPos, heard);
  EXPECT_EQ(w.StoredAt(book).CurLine, w.st.PageLine);
  StartStop(w.r);
  EXPECT_EQ(LastText(), MakeSpeechText(w.st, w.st.PageText.substr(heard)).text);
  // Words of the rest are found in the page from where it began.
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("about"), 5);
  StartStop(w.r);
  EXPECT_EQ(w.st.CaretPos, PageOffsetOf("about"));
}

TEST_F(VoiceFollowTest, AutosaveAndClosingKeepTheWordHeard) {
  StartStop(w.r);
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("tells"), 5);
  for (int tick = 0; tick < 30; ++tick) AutosaveTick(w.r);
  EXPECT_EQ(w.StoredAt(book).CaretPos, PageOffsetOf("tells"));
  EXPECT_EQ(w.st.CaretPos, 0);  // speech still began at the page's start
}

// Only the estimate needs twenty ticks a second: while the voice tells its
// words the tick waits longer, and it is quick again wherever the estimate
// takes over.
TEST_F(VoiceFollowTest, TheTickWaitsLongerOnlyWhileTheVoiceTellsItsWords) {
  StartStop(w.r);
  EXPECT_EQ(ReadingTickMs(w.r), kReadingTickMs) << "before the first word";
  w.voice.Report(link::Kind::kWord, Said(), 1, 4);  // the first word
  EXPECT_EQ(ReadingTickMs(w.r), kFollowingTickMs);
  w.voice.Report(link::Kind::kEnd, Said());
  EXPECT_EQ(ReadingTickMs(w.r), kReadingTickMs) << "the next page, before its first word";
  w.voice.Report(link::Kind::kWord, Said(), 1, 4);  // the first word
  ASSERT_EQ(ReadingTickMs(w.r), kFollowingTickMs);
  w.voice.SetUp(false);
  EXPECT_EQ(ReadingTickMs(w.r), kReadingTickMs) << "the link lost";
}

TEST_F(VoiceFollowTest, LinkLostMidPageSaysTheRestThroughTheClipboardFromTheWordHeard) {
  w.st.MeasuredPace = 0.5f;  // measured over the link: no measure for another voice
  StartStop(w.r);
  const int32_t line = w.st.PageLine;
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("tells"), 5);
  const int16_t heard = static_cast<int16_t>(PageOffsetOf("tells"));
  w.Tick(1);
  w.voice.SetUp(false);
  EXPECT_EQ(w.st.MeasuredPace, 0);
  ASSERT_EQ(w.keys.presses, 1);
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText.substr(heard)).text);
  EXPECT_EQ(w.st.CaretPos, heard);
  // The rest's estimate turns the page, and the voice back again takes the
  // next one.
  const float rest = w.st.PageSeconds;
  w.Tick(rest - 0.1f);
  EXPECT_EQ(w.st.PageLine, line);
  w.voice.SetUp(true);
  const size_t sent = w.voice.sent.size();
  w.Tick(0.2f);
  EXPECT_GT(w.st.PageLine, line);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_EQ(w.voice.sent.size(), sent + 1);
}

TEST_F(VoiceFollowTest, ASilentVoiceGetsTheRestOnceThenReadingStopsOnTheWordHeard) {
  StartStop(w.r);
  const int32_t line = w.st.PageLine;
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("tells"), 5);
  const int16_t heard = static_cast<int16_t>(PageOffsetOf("tells"));
  const float seconds = w.st.PageSeconds;
  const size_t sent = w.voice.sent.size();
  ::testing::internal::CaptureStderr();
  w.Tick(2 * seconds + 9.5f);
  EXPECT_EQ(w.voice.sent.size(), sent);
  w.Tick(1);
  ASSERT_EQ(w.voice.sent.size(), sent + 1) << "the rest is sent again";
  EXPECT_EQ(LastText(), MakeSpeechText(w.st, w.st.PageText.substr(heard)).text);
  w.Tick(2 * w.st.PageSeconds + 11);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the rest is sent again"), std::string::npos) << said;
  EXPECT_NE(said.find("reading stops"), std::string::npos) << said;
  EXPECT_EQ(w.st.Stopped, kTrue);
  EXPECT_EQ(w.st.PageLine, line) << "no page is lost to a silent voice";
  EXPECT_EQ(w.StoredAt(book).CurLine, line);
  EXPECT_EQ(w.StoredAt(book).CaretPos, heard);
  ASSERT_GE(w.keys.presses, 1);
  EXPECT_EQ(w.keys.heard.back(), Phrase(Said::kVoiceSilent));
}

TEST_F(VoiceFollowTest, AnInterruptedPageIsHeldUntilTheVoiceResumesAndEndsIt) {
  StartStop(w.r);
  const int32_t line = w.st.PageLine;
  const float seconds = w.st.PageSeconds;
  w.voice.Report(link::Kind::kInterrupted, Said(), OffsetOf("tells"));
  EXPECT_EQ(w.form.CaretPosition(), PageOffsetOf("tells"));
  // Another program may speak for as long as it likes.
  w.Tick(5 * seconds + 60);
  EXPECT_EQ(w.st.PageLine, line);
  EXPECT_EQ(w.st.Stopped, kFalse);
  w.voice.Report(link::Kind::kWord, Said(), OffsetOf("about"), 5);
  w.voice.Report(link::Kind::kEnd, Said());
  EXPECT_GT(w.st.PageLine, line);
}

TEST_F(VoiceFollowTest, PagesEndedFarSoonerThanTheyCanBeSaidStopReading) {
  StartStop(w.r);
  const int32_t first = w.st.PageLine;
  // A quick end among true ones is believed.
  w.voice.Report(link::Kind::kEnd, Said());
  w.Tick(0.5f * w.st.PageSeconds);
  w.voice.Report(link::Kind::kEnd, Said());
  int32_t line = w.st.PageLine;
  for (int page = 0; page < kQuickEnds; ++page) {
    line = w.st.PageLine;
    w.voice.Report(link::Kind::kEnd, Said());
  }
  EXPECT_GT(line, first);
  EXPECT_EQ(w.st.Stopped, kTrue);
  EXPECT_EQ(w.st.PageLine, line);
  EXPECT_EQ(w.StoredAt(book).CurLine, line);
}

TEST_F(VoiceFollowTest, APageCutByAnotherReaderGoesOnByTheEstimate) {
  StartStop(w.r);
  const int32_t line = w.st.PageLine;
  w.voice.Report(link::Kind::kCut, Said());
  w.Tick(w.st.PageSeconds + 0.1f);
  EXPECT_GT(w.st.PageLine, line);
}

// A history key names its text straight away, over the page being read:
// that announcement's end is not the page's.
TEST_F(VoiceFollowTest, TheEndOfAnAnnouncementWhileReadingTurnsNoPage) {
  w.st.History[1] = book;
  StartStop(w.r);
  const int32_t line = w.st.PageLine;
  const int64_t page = Said();
  OnKeyDown(w.r, kKey0 + 1, 0);
  ASSERT_NE(Said(), page);
  w.voice.Report(link::Kind::kEnd, Said());
  EXPECT_EQ(w.st.PageLine, line);
}

// The pace is that of the last five pages said whole: a slow first page
// counts until a sixth page pushes it out.
TEST_F(VoiceFollowTest, ThePaceIsMeasuredOverTheLastFivePagesSaidWhole) {
  book = w.WriteBook("long.txt", Sentences(200));
  w.Load(book);
  StartStop(w.r);
  std::vector<double> spoken, counted;
  for (int page = 0; page < 6; ++page) {
    counted.push_back(w.r.voice.counted);
    spoken.push_back(page == 0 ? 60 : 10);
    w.clock.now += static_cast<float>(spoken.back());
    w.voice.Report(link::Kind::kEnd, Said());
    ASSERT_GT(counted.back(), 0);
    if (page < 4) continue;
    double spoken_sum = 0, counted_sum = 0;
    for (int i = page - 4; i <= page; ++i) {
      spoken_sum += spoken[i];
      counted_sum += counted[i];
    }
    EXPECT_FLOAT_EQ(w.st.MeasuredPace, static_cast<float>(spoken_sum / counted_sum)) << page;
  }
}

// Minutes in " H час M мин".
int Minutes(const std::string& caption) {
  int hours = 0;
  int minutes = 0;
  std::sscanf(Cp1251ToUtf8(caption).c_str(), " %d час %d", &hours, &minutes);
  return hours * 60 + minutes;
}

class NullBoxes : public TextTimeBoxes {
 public:
  std::string left;
  void SetBox(int box, const std::string& text) override {
    if (box == 2) left = text;
  }
  void Repaint() override {}
};

TEST_F(VoiceFollowTest, TimeLeftFollowsTheVoicesPaceAfterFivePages) {
  // Lines of words only: a voice takes about as long for every letter, but
  // not for a number.
  const char* const kLines[] = {
      "Тихо шёл снег, и дорога терялась в полях.", "Он долго смотрел в окно.",
      "Никто не знал, куда ведёт эта старая тропа через лес и реку.", "Утром пришло письмо."};
  std::vector<std::string> lines;
  for (int i = 0; i < 4000; ++i) lines.push_back(Cp(kLines[i % 4]));
  book = w.WriteBook("long.txt", lines);
  w.Load(book);
  w.st.PageSize = 2000;
  EstimateSecPerLine(w.st);
  // The voice says 12.5 characters a second, far slower than the estimate.
  constexpr double kSecondsPerChar = 0.08;
  StartStop(w.r);
  for (int page = 0; page < 5; ++page) {
    w.clock.now += static_cast<float>(kSecondsPerChar * w.st.PageText.size());
    w.voice.Report(link::Kind::kEnd, Said());
  }
  double rest = 0;
  for (int32_t i = w.st.CurLine; i <= w.st.LineCount; ++i) rest += w.st.Lines[i].size() + 2;
  const double real_minutes = kSecondsPerChar * rest / 60;
  EXPECT_NEAR(Minutes(w.form.CaptionOf(Caption::Label5)), real_minutes, 0.03 * real_minutes);
  NullBoxes boxes;
  ComputeTextTime(w.st, boxes);
  // The time window counts from the start of the shown page.
  const double shown = kSecondsPerChar * (w.st.PageText.size()) / 60;
  EXPECT_NEAR(Minutes(boxes.left), real_minutes + shown, 0.03 * real_minutes);
}

}  // namespace
}  // namespace chtets::testing
