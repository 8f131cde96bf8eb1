#include "core/page_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_form.h"
#include "core/win_text.h"
#include "fakes/fakes.h"
#include "reading/page_switches.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::Win;

const std::string kSep = " \r\n";
const std::string kPause = " {wait 1}";

class PageAssemblyTest : public ::testing::Test {
 protected:
  PageAssemblyTest() {
    st.PageSize = 4000;
    w.form.on_check_click = [this](Check which) {
      if (which == Check::Check6) OnEnToRusClick(st);
      if (which == Check::Check7) OnPoetryClick(st);
      if (which == Check::Check4) OnNoHyphenClick(st);
    };
  }

  void SetLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) st.Lines.Set(i + 1, lines[i]);
    st.LineCount = static_cast<int32_t>(lines.size());
  }

  // The page that begins at line `from`, as the reading clock asks for it.
  std::string PageFrom(int32_t from) {
    st.CurLine = st.PageLine = from;
    AssemblePage(st);
    return st.PageText;
  }

  // The page as built, without a closing message.
  std::string Built() const { return st.PageText.substr(0, st.PageLen); }

  FakeWorld w;
  ReaderState& st = w.st;
};

// Lines of 100 characters, every `every`-th ending a sentence ("." at the end).
std::vector<std::string> Prose(int count, int every) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    std::string line(99, 'a');
    line += every > 0 && i % every == 0 ? '.' : 'a';
    lines.push_back(line);
  }
  return lines;
}

TEST_F(PageAssemblyTest, PageEndsAtFirstSentenceEndPastPageSizeOrPastTwiceIt) {
  const struct {
    int every;  // sentence end every so many lines, 0 for none
    int32_t last_line;
  } kCases[] = {{5, 45}, {41, 41}, {7, 42}, {0, 81}, {100, 81}};
  for (const auto& c : kCases) {
    SetLines(Prose(200, c.every));
    const std::string page = PageFrom(1);
    EXPECT_EQ(st.CurLine, c.last_line + 1) << "every " << c.every;
    EXPECT_EQ(st.PageLine, 1);
    std::string expected;
    for (int i = 1; i < c.last_line; ++i) expected += std::string(st.Lines[i]) + kSep;
    expected += st.Lines[c.last_line];
    EXPECT_EQ(page, expected) << "every " << c.every;
    EXPECT_EQ(st.PageLen, static_cast<int32_t>(page.size()));
  }
}

// With PageSize 6 a line of 7 to 12 characters is past the size but not past
// twice it, so its last character decides; the next line is past twice.
TEST_F(PageAssemblyTest, OnlyTheLastCharacterThatIsNotSpaceOrLineEndDecides) {
  const struct {
    const char* line;
    bool ends;
  } kCases[] = {
      {"abcdef.", true},    {"abcdef?", true},     {"abcdef!", true},   {"abcdef.   ", true},
      {"abcdef.\n", true},  {"abcdef. \n ", true}, {"abcdef.)", false}, {"abcdef,", false},
      {"abcdef.\t", false}, {"abcdefg", false},
  };
  st.PageSize = 6;
  for (const auto& c : kCases) {
    SetLines({c.line, "ghijklmnopqrs", "tail", "more"});
    PageFrom(1);
    EXPECT_EQ(st.CurLine, c.ends ? 2 : 3) << '"' << c.line << '"';
  }
}

TEST_F(PageAssemblyTest, BlankLinesNeitherCountNorEndAPage) {
  st.PageSize = 6;
  // Past the size after line 1; ten counted spaces would pass twice the size.
  SetLines({"abcdefg", std::string(10, ' '), "", "xyz.", "next", "more"});
  EXPECT_EQ(PageFrom(1), "abcdefg" + kSep + std::string(10, ' ') + kSep + kSep + "xyz.");
  EXPECT_EQ(st.CurLine, 5);

  // A tab is not a space: such a line counts.
  SetLines({"abcdefg", "\t\t\t\t\t\t", "xyz.", "next"});
  PageFrom(1);
  EXPECT_EQ(st.CurLine, 3);
}

// A page holds at most kMaxPageLength characters: the line that would carry
// it past starts the next page, the page ending as at the size limit. A
// longer line alone is a page of its own.
TEST_F(PageAssemblyTest, ALineThatWouldCarryThePagePastItsLongestStartsTheNext) {
  const std::string a(30000, 'a'), b(5000, 'b'), hyphened = std::string(32700, 'h') + "-  ";
  const struct {
    std::vector<std::string> lines;
    uint8_t no_hyphen;
    std::string page;  // the first page as built
    int32_t next;      // where the next page begins
  } kCases[] = {
      {{a, b, "c.", "d"}, 0, a, 2},
      {{std::string(40000, 'a'), "b.", "c"}, 0, std::string(40000, 'a'), 2},
      {{"x", a, std::string(2760, 'y'), "z"}, 0, "x" + kSep + a + kSep + std::string(2760, 'y'), 4},
      // Blank lines alone make no page.
      {{"  ", a, b}, 0, "  " + kSep + a, 3},
      // The word a joined hyphen would have made is given back its hyphen.
      {{hyphened, b, "c"}, 1, hyphened, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page.size());
    st.PageSize = 32767;
    st.NoHyphen = c.no_hyphen;
    SetLines(c.lines);
    PageFrom(1);
    EXPECT_TRUE(Built() == c.page) << Built().size();
    EXPECT_EQ(st.CurLine, c.next);
  }
}

// The page size never stops a page from ending: a book read from its start
// to its end at any page size, poetry pauses and joined hyphens included,
// comes in pages within the longest, every line read once.
TEST_F(PageAssemblyTest, EveryPageEndsWhateverThePageSize) {
  std::vector<std::string> lines = Prose(20000, 0);
  for (size_t i = 0; i < lines.size(); i += 7) lines[i].back() = '-';
  SetLines(lines);
  st.NoHyphen = 1;
  for (bool poetry : {false, true}) {
    w.form.SetCheckValue(Check::Check7, poetry ? 1 : 0);
    for (int16_t page_size : {int16_t{32767}, int16_t{32766}, int16_t{20000}}) {
      SCOPED_TRACE(::testing::Message() << page_size << (poetry ? " poetry" : ""));
      st.PageSize = page_size;
      int32_t from = 1;
      int pages = 0;
      while (from < st.LineCount) {
        PageFrom(from);
        ++pages;
        ASSERT_LE(static_cast<size_t>(st.PageLen), kMaxPageLength);
        ASSERT_GT(st.CurLine, from);
        from = st.CurLine;
      }
      EXPECT_GE(pages, 20000 * 100 / 32767);
    }
  }
}

TEST_F(PageAssemblyTest, TwicePageSizeBeyond16BitsCountsAsPassed) {
  const struct {
    int16_t page_size;
    int32_t first_line;  // length of line 1, just past the page size
    int32_t next_line;   // where the next page begins
  } kCases[] = {{20000, 20001, 2}, {16384, 16385, 2}, {16383, 16384, 4}};
  for (const auto& c : kCases) {
    st.PageSize = c.page_size;
    SetLines({std::string(c.first_line, 'a'), "b", "c.", "d", "e"});
    PageFrom(1);
    EXPECT_EQ(st.CurLine, c.next_line) << "page size " << c.page_size;
  }
}

TEST_F(PageAssemblyTest, DeHyphenationJoinsOnlyAPlainHyphenAtTheLineEnd) {
  const struct {
    const char* first;
    uint8_t no_hyphen;
    const char* page;
  } kCases[] = {
      {"ра-", 1, "работа"},
      {"ра- ", 1, "работа"},
      {"ра-   ", 1, "работа"},
      {"-", 1, "бота"},
      {"ра-", 0, "ра- \r\nбота"},
      {"ра\xE2\x80\x94", 1, "ра\xE2\x80\x94 \r\nбота"},  // em dash
      {"ра\xE2\x80\x93", 1, "ра\xE2\x80\x93 \r\nбота"},  // en dash
      {"ра-.", 1, "ра-. \r\nбота"},
      {"ра-\t", 1, "ра-\t \r\nбота"},
  };
  for (const auto& c : kCases) {
    st.NoHyphen = c.no_hyphen;
    SetLines({Win(c.first), Win("бота"), "x", "y"});
    PageFrom(1);
    EXPECT_EQ(Built(), Win(c.page) + kSep + "x" + kSep + "y" + kSep) << c.first;
  }
}

TEST_F(PageAssemblyTest, HyphenatedLinePastTwicePageSizeEndsThePageWithTheHyphen) {
  st.PageSize = 2;
  st.NoHyphen = 1;
  SetLines({Win("работа-"), Win("ли"), "x"});
  EXPECT_EQ(PageFrom(1), Win("работа-"));
  EXPECT_EQ(st.CurLine, 2);
}

// The pause of a hyphenated line would split the word; it goes with the hyphen.
TEST_F(PageAssemblyTest, PoetryWithDeHyphenationKeepsTheWordWhole) {
  w.form.on_check_click = nullptr;
  w.form.SetCheckValue(Check::Check7, 1);
  st.NoHyphen = 1;
  SetLines({Win("ра-"), Win("бота"), "x"});
  PageFrom(1);
  EXPECT_EQ(Built(), Win("работа") + kPause + kSep + "x" + kPause + kSep);
}

TEST_F(PageAssemblyTest, PoetryPausesFollowEveryLineBlankOnesToo) {
  w.form.on_check_click = nullptr;
  w.form.SetCheckValue(Check::Check7, 1);
  st.PageSize = 1;
  SetLines({"a", "", "  ", "bc.", "d", "e"});
  EXPECT_EQ(PageFrom(1),
            "a" + kPause + kSep + kPause + kSep + "  " + kPause + kSep + "bc." + kPause);
  EXPECT_EQ(st.CurLine, 5);
}

TEST_F(PageAssemblyTest, LookAlikesBecomeCyrillicLetterForLetter) {
  st.EnToRus = kTrue;
  SetLines({"ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz", "BEK hello", "z", "z"});
  PageFrom(1);
  EXPECT_EQ(Built(), Win("AВСDЕFGНIJКLMNOРQRSTИVWХУZ aьсdеfgпijкlmnoрqrstиvwху") + "z" + kSep +
                         Win("ВЕК пеllo") + kSep + "z" + kSep + "z" + kSep);
}

TEST_F(PageAssemblyTest, TenLinesInPagesOfThreeReadTheLastLineOnAPageOfItsOwn) {
  st.PageSize = 5;  // three-letter lines: past the size at the second, sentence end at the third
  SetLines({"ab1", "ab2", "ab.", "ab4", "ab5", "ab.", "ab7", "ab8", "ab.", "end"});
  w.form.SetTimerEnabled(Timer::Timer1, true);
  st.Stopped = kFalse;
  const std::string last = "end" + kSep;
  const struct {
    std::string page;
    int32_t cur_line;
  } kTurns[] = {
      {"ab1" + kSep + "ab2" + kSep + "ab.", 4},
      {"ab4" + kSep + "ab5" + kSep + "ab.", 7},
      {"ab7" + kSep + "ab8" + kSep + "ab.", 10},  // the last line is still to come
      {last + kClosingMessage, 12},
      {last + kClosingMessage, 13},  // the end: the page stays, no second message
      {last + kClosingMessage, 14},
  };
  for (size_t i = 0; i < std::size(kTurns); ++i) {
    st.PageLine = st.CurLine = i == 0 ? 1 : st.CurLine;
    AssemblePage(st);
    EXPECT_EQ(st.PageText, kTurns[i].page) << "turn " << i;
    EXPECT_EQ(st.CurLine, kTurns[i].cur_line) << "turn " << i;
    EXPECT_EQ(st.TextEnded != kFalse, i >= 4) << "turn " << i;
    if (i == 3) {
      EXPECT_EQ(st.PageLen, static_cast<int32_t>(last.size()));
    }
  }
  EXPECT_EQ(st.Stopped, kTrue);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Win("Пуск"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), Win("КОНЕЦ"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label7), " 100 %");  // the share read stops at all of it
  EXPECT_EQ(st.PageLine, 13);
}

TEST_F(PageAssemblyTest, PageEndingAtTheLastLineCarriesTheClosingMessage) {
  st.PageSize = 5;
  SetLines({"ab1", "ab2", "ab."});
  EXPECT_EQ(PageFrom(1), "ab1" + kSep + "ab2" + kSep + "ab." + kClosingMessage);
  EXPECT_EQ(st.CurLine, 4);
}

TEST_F(PageAssemblyTest, ClosingMessageFollowsSeparatorWhenTheLinesRunOut) {
  SetLines({"a", "b"});
  EXPECT_EQ(PageFrom(1), "a" + kSep + "b" + kSep + kClosingMessage);
  EXPECT_EQ(st.CurLine, 4);
  EXPECT_EQ(std::string(kClosingMessage), Win("{wait 10}.Поздравляю. Вы закончили текст."));
}

TEST_F(PageAssemblyTest, ClosingMessageIsNeverConverted) {
  st.EnToRus = kTrue;
  SetLines({"a", "b"});
  EXPECT_EQ(PageFrom(1).substr(st.PageLen), kClosingMessage);
}

TEST_F(PageAssemblyTest, EmptyTextReportsTheEndAtOnce) {
  w.form.SetCaption(Caption::Label1, "12");
  w.form.SetTimerEnabled(Timer::Timer1, true);
  st.Stopped = kFalse;
  st.CaretPos = 9;
  EXPECT_EQ(PageFrom(0), "");
  EXPECT_EQ(st.TextEnded, kTrue);
  EXPECT_EQ(st.Stopped, kTrue);
  EXPECT_EQ(st.CaretPos, 0);
  EXPECT_EQ(st.CurLine, 1);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label1), "");
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), Win("КОНЕЦ"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label7), "");
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
}

TEST_F(PageAssemblyTest, LineZeroStartsThePageWithAnEmptyLine) {
  SetLines({"a", "b", "c"});
  EXPECT_EQ(PageFrom(0).substr(0, 4), kSep + "a");
  EXPECT_EQ(PageFrom(-5).substr(0, 4), kSep + "a");
  EXPECT_EQ(st.PageLine, -5);
}

// At start-up PageLine is still 0, so a stored position on the last line
// still gets its page.
TEST_F(PageAssemblyTest, StartUpBuildsAPageFromTheLastLine) {
  SetLines({"a", "b", "c"});
  st.PageLine = 0;
  st.CurLine = 3;
  AssemblePage(st);
  EXPECT_EQ(st.PageText, "c" + kSep + kClosingMessage);
  EXPECT_EQ(st.PageLine, 3);
  EXPECT_EQ(st.TextEnded, kFalse);
}

TEST_F(PageAssemblyTest, TimeLeftAndPercentage) {
  const struct {
    float sec_per_line;
    int32_t line_count;
    const char* time_left;
    const char* percent;
  } kCases[] = {
      {9.0f, 902, " 2 час 15 мин", " 0 %"},   // 900 lines left: 2.25 hours
      {18.0f, 102, " 0 час 30 мин", " 1 %"},  // 100 lines left
      {3600.0f, 3, " 1 час 0 мин", " 66 %"},
      {0.0f, 50, " 0 час 0 мин", " 4 %"},
  };
  st.PageSize = 0;  // every line a page
  for (const auto& c : kCases) {
    SetLines(std::vector<std::string>(c.line_count, "x"));
    st.SecPerLine = c.sec_per_line;
    PageFrom(1);
    ASSERT_EQ(st.CurLine, 2);
    EXPECT_EQ(w.form.CaptionOf(Caption::Label5), Win(c.time_left)) << c.line_count;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label7), c.percent) << c.line_count;
  }
}

TEST_F(PageAssemblyTest, FullLineStoreStaysInBounds) {
  st.PageSize = 0;
  SetLines(std::vector<std::string>(kMaxLineIndex, "x"));
  PageFrom(kMaxLineIndex - 1);
  EXPECT_EQ(st.CurLine, kMaxLineIndex);
  st.PageSize = 4000;
  PageFrom(kMaxLineIndex - 10);
  EXPECT_EQ(st.CurLine, kMaxLineIndex + 2);
  EXPECT_EQ(Built(), [] {
    std::string s;
    for (int i = 0; i < 11; ++i) s += "x" + kSep;
    return s;
  }());
}

// The check boxes.

class CheckBoxTest : public PageAssemblyTest {
 protected:
  CheckBoxTest() {
    SetLines({"hello", Win("ра-"), Win("бота"), "end."});
    st.PageSize = 1000;
    PageFrom(1);
    w.form.ShowText(st.PageText);
    w.form.shown_texts = 0;
  }
};

TEST_F(CheckBoxTest, EnToRusTakesTheCaretOfText1AsCaretPos) {
  w.form.SetCaretPosition(4);
  st.CaretPos = 2;
  w.form.caret_moves.clear();
  w.form.SetCheckValue(Check::Check6, 1);
  EXPECT_EQ(st.EnToRus, kTrue);
  EXPECT_EQ(w.form.text().substr(0, 5), Win("пеllo"));
  EXPECT_EQ(st.CaretPos, 4);
  EXPECT_EQ(w.form.CaretPosition(), 4);
  EXPECT_EQ(w.form.caret_moves, (std::vector<int32_t>{w.form.TextLength(), 4}));
  EXPECT_EQ(st.CurLine, 6);  // rebuilt from PageLine

  w.form.SetCheckValue(Check::Check6, 0);
  EXPECT_EQ(st.EnToRus, kFalse);
  EXPECT_EQ(w.form.text().substr(0, 5), "hello");
}

TEST_F(CheckBoxTest, PoetryKeepsCaretPos) {
  w.form.SetCaretPosition(4);
  st.CaretPos = 2;
  w.form.SetCheckValue(Check::Check7, 1);
  EXPECT_EQ(w.form.text().substr(0, 5 + kPause.size()), "hello" + kPause);
  EXPECT_EQ(st.CaretPos, 2);
  EXPECT_EQ(w.form.CaretPosition(), 2);
  EXPECT_EQ(w.form.shown_texts, 1);
}

TEST_F(CheckBoxTest, NoHyphenRebuildsUnlessTickedWhileAlreadyOn) {
  st.CaretPos = 3;
  w.form.SetCheckValue(Check::Check4, 1);
  EXPECT_EQ(st.NoHyphen, 1);
  EXPECT_NE(w.form.text().find(Win("работа")), std::string::npos);
  EXPECT_EQ(st.CaretPos, 3);
  EXPECT_EQ(w.form.shown_texts, 1);

  w.form.SetCheckValue(Check::Check4, 0);
  EXPECT_EQ(st.NoHyphen, 0);
  EXPECT_EQ(w.form.shown_texts, 2);

  // Handlers run by hand, as when the position loader sets the box.
  w.form.on_check_click = nullptr;
  OnNoHyphenClick(st);  // clear while NoHyphen is 0: rebuilt although nothing changed
  EXPECT_EQ(w.form.shown_texts, 3);
  st.NoHyphen = 1;
  w.form.SetCheckValue(Check::Check4, 1);
  OnNoHyphenClick(st);  // ticked while already on: nothing
  EXPECT_EQ(w.form.shown_texts, 3);
}

// The activation.

TEST_F(CheckBoxTest, RefreshCaretPutsTheCaretAtCaretPosInView) {
  st.CaretPos = 7;
  w.form.caret_moves.clear();
  RefreshCaret(st);
  EXPECT_EQ(w.form.caret_moves, (std::vector<int32_t>{w.form.TextLength(), 7}));
  EXPECT_EQ(w.form.CaretPosition(), 7);
  EXPECT_EQ(w.form.text1_focus_count, 2);
}

TEST_F(CheckBoxTest, FirstActivationStartsTheSpeechProgramOnceWhenAutoStartIsSet) {
  st.AppDir = "/opt/chtets/";
  st.AutoStart = kTrue;
  OnMainWindowActivate(st);
  OnMainWindowActivate(st);
  EXPECT_EQ(st.Activated, kTrue);
  ASSERT_EQ(w.starter.started.size(), 1u);
  EXPECT_EQ(w.starter.started[0].program, "/opt/chtets/chtets-voice");
  EXPECT_EQ(w.starter.started[0].args, (std::vector<std::string>{"-o"}));
  EXPECT_EQ(w.starter.started[0].state, WindowState::Normal);
  EXPECT_FALSE(w.starter.started[0].take_focus);
}

TEST_F(CheckBoxTest, ActivationWithoutAutoStartStartsNothing) {
  OnMainWindowActivate(st);
  EXPECT_EQ(st.Activated, kTrue);
  EXPECT_TRUE(w.starter.started.empty());
}

TEST_F(CheckBoxTest, ActivationBringsCheck6InLineWithEnToRus) {
  const struct {
    Flag en_to_rus;
    uint8_t box;
    int rebuilds;  // the box's handler when its value changes, then the activation's own
    const char* start;
  } kCases[] = {
      {kTrue, 0, 2, "пеllo"},
      {kTrue, 1, 1, "пеllo"},
      {kFalse, 1, 1, "hello"},
      {kFalse, 0, 0, "hello"},
  };
  for (const auto& c : kCases) {
    const auto handler = w.form.on_check_click;
    w.form.on_check_click = nullptr;
    w.form.SetCheckValue(Check::Check6, c.box);
    w.form.on_check_click = handler;
    st.EnToRus = kFalse;
    st.CurLine = st.PageLine;
    AssemblePage(st);
    w.form.ShowText(st.PageText);
    w.form.SetCaretPosition(3);
    w.form.shown_texts = 0;

    st.EnToRus = c.en_to_rus;
    OnMainWindowActivate(st);
    EXPECT_EQ(w.form.CheckValue(Check::Check6), c.en_to_rus != kFalse ? 1 : 0);
    EXPECT_EQ(st.EnToRus, c.en_to_rus);
    EXPECT_EQ(w.form.shown_texts, c.rebuilds) << int{c.box};
    EXPECT_EQ(w.form.text().substr(0, 5), Win(c.start)) << int{c.box};
    EXPECT_EQ(st.PageLine, 1);
  }
}

}  // namespace
}  // namespace chtets
