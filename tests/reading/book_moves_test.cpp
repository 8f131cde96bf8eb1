// Moves through a book by sentence and by chapter, while stopped and while
// reading, on the reader state with the recording fakes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reading/chapter_moves.h"
#include "reading/keyboard_commands.h"
#include "reading/listener_keys.h"
#include "reading/reading_on_off.h"
#include "reading/sentence_moves.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

std::string Win(const std::string& utf8) { return Utf8ToCp1251(utf8); }

class BookMovesTest : public ::testing::Test {
 protected:
  ReadingWorld w;

  // Loads the lines (UTF-8) as a book, shown from line `from`.
  std::string LoadBook(const std::vector<std::string>& utf8_lines, int32_t from = 0) {
    std::vector<std::string> lines;
    for (const std::string& l : utf8_lines) lines.push_back(Win(l));
    const std::string path = w.WriteBook("book.txt", lines);
    w.Load(path, from);
    return path;
  }

  // Presses key once; what the speech program heard, in UTF-8.
  std::string Press(int key, int modifiers) {
    w.keys.heard.clear();
    OnKeyDown(w.r, key, modifiers);
    OnKeyUp(w.r, key);
    return w.keys.heard.empty() ? "" : Cp1251ToUtf8(w.keys.heard.back());
  }

  // The shown page's text from the caret on, UTF-8.
  std::string FromCaret() const {
    return Cp1251ToUtf8(w.st.PageText.substr(static_cast<size_t>(w.form.CaretPosition())));
  }

  size_t OffsetOf(const std::string& utf8) const { return w.st.PageText.find(Win(utf8)); }
};

TEST_F(BookMovesTest, SentencesWhileStoppedSayTheSentenceReached) {
  w.st.PageSize = 1000;
  const std::string book = LoadBook({"Первое предложение. Второе предложение идёт", "дальше. Третье тут."});
  w.form.SetCaretPosition(static_cast<int32_t>(OffsetOf("идёт")));
  // Back to the start of the sentence the caret is in.
  EXPECT_EQ(Press(kKeyLeft, kCtrl), " второе предложение идёт дальше. ");
  EXPECT_EQ(w.form.CaretPosition(), static_cast<int32_t>(OffsetOf("Второе")));
  // Again soon: one more back.
  w.clock.now += 1;
  EXPECT_EQ(Press(kKeyLeft, kCtrl), " первое предложение. ");
  EXPECT_EQ(w.form.CaretPosition(), 0);
  // Forward twice, then back after a pause: the start of the sentence there.
  EXPECT_EQ(Press(kKeyRight, kCtrl), " второе предложение идёт дальше. ");
  EXPECT_EQ(Press(kKeyRight, kCtrl), " третье тут. ");
  w.clock.now += 5;
  EXPECT_EQ(Press(kKeyLeft, kCtrl), " третье тут. ");
  EXPECT_TRUE(FromCaret().starts_with("Третье"));
  EXPECT_EQ(w.st.Stopped, kTrue);
  // The place is on disk.
  EXPECT_EQ(w.StoredAt(book).CaretPos, w.form.CaretPosition());
}

TEST_F(BookMovesTest, ASentenceBegunOnTheLinesBeforeThePageIsShownFromThere) {
  w.st.PageSize = 1000;
  LoadBook({"Раз. Два начинается", "и тянется", "через строки.", "Три."}, 3);
  ASSERT_EQ(w.st.PageLine, 3);
  Press(kKeyLeft, kCtrl);
  EXPECT_EQ(w.st.PageLine, 1);
  EXPECT_TRUE(FromCaret().starts_with("Два начинается")) << FromCaret();
  // At the end of the book Ctrl+Right tells so and stays.
  Press(kKeyRight, kCtrl);
  EXPECT_TRUE(FromCaret().starts_with(Cp1251ToUtf8(Win("Три.")))) << FromCaret();
  EXPECT_EQ(Press(kKeyRight, kCtrl), "конец книги");
}

TEST_F(BookMovesTest, VerseLinesAreSentences) {
  w.st.PageSize = 1000;
  LoadBook({"Мороз и солнце;", "день чудесный!"});
  w.form.SetCheckValue(Check::Check7, 1);
  w.form.SetCaretPosition(static_cast<int32_t>(OffsetOf("Мороз")));
  Press(kKeyRight, kCtrl);
  EXPECT_TRUE(FromCaret().starts_with("день")) << FromCaret();
}

TEST_F(BookMovesTest, ReadingGoesOnFromTheSentenceReached) {
  w.st.PageSize = 1000;
  LoadBook({"Первое предложение. Второе предложение. Третье."});
  StartReading(w.r);
  ASSERT_EQ(w.st.Stopped, kFalse);
  const std::string heard = Press(kKeyRight, kCtrl);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_TRUE(heard.starts_with(" второе предложение. третье.")) << heard;
  EXPECT_EQ(w.st.CaretPos, static_cast<int16_t>(OffsetOf("Второе")));
}

TEST_F(BookMovesTest, ChaptersByAltPageDownAndPageUp) {
  w.st.PageSize = 60;
  std::vector<std::string> lines;
  for (int c = 1; c <= 3; ++c) {
    lines.push_back("Глава " + std::to_string(c));
    for (int i = 0; i < 6; ++i) lines.push_back("Строка главы с текстом подлиннее, чтобы страниц было много.");
  }
  const std::string book = LoadBook(lines);
  ASSERT_EQ(w.st.Book.chapters.size(), 3u);
  EXPECT_EQ(Press(kKeyPageDown, kAlt), " глава 1");
  EXPECT_EQ(Press(kKeyPageDown, kAlt), " глава 2");
  EXPECT_EQ(w.st.PageLine, 8);
  EXPECT_EQ(w.StoredAt(book).CurLine, 8);
  // The release turned no page.
  EXPECT_EQ(w.st.PageLine, 8);
  Press(kKeyPageDown, kAlt);
  EXPECT_EQ(Press(kKeyPageDown, kAlt), "это последняя глава");
  // Into chapter 3, then back to its start, and again soon: chapter 2.
  w.clock.now += 5;
  OnKeyDown(w.r, kKeyPageDown, kCtrl);
  ASSERT_GT(w.st.PageLine, 15);
  EXPECT_EQ(Press(kKeyPageUp, kAlt), " глава 3");
  w.clock.now += 1;
  EXPECT_EQ(Press(kKeyPageUp, kAlt), " глава 2");
  w.clock.now += 1;
  EXPECT_EQ(Press(kKeyPageUp, kAlt), " глава 1");
  w.clock.now += 1;
  EXPECT_EQ(Press(kKeyPageUp, kAlt), "начало книги");
  EXPECT_EQ(w.st.PageLine, 0);
}

TEST_F(BookMovesTest, SleepToTheEndOfTheChapterStopsAtThePageThatEndsIt) {
  w.st.PageSize = 60;
  std::vector<std::string> lines;
  for (int c = 1; c <= 2; ++c) {
    lines.push_back("Глава " + std::to_string(c));
    for (int i = 0; i < 6; ++i) lines.push_back("Строка главы с текстом подлиннее, чтобы страниц было много.");
  }
  LoadBook(lines);
  constexpr int kF8 = kKeyF1 + 7;
  for (const char* said : {"сон через 15 минут", "сон через 30 минут", "сон через 60 минут",
                           "сон до конца главы", "сон выключен", "сон через 15 минут"}) {
    EXPECT_EQ(Press(kF8, 0), said);
  }
  for (int i = 0; i < 3; ++i) Press(kF8, 0);
  StartReading(w.r);
  for (int i = 0; i < 20000 && w.st.Stopped == kFalse; ++i) w.Tick(0.05f);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_LT(w.st.PageLine, 8) << "no page of chapter 2 begun";
  EXPECT_GE(w.st.CurLine, 8);
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard.back()), "время сна, чтение остановлено");
}

TEST_F(BookMovesTest, ABookWithoutChaptersSaysSo) {
  LoadBook({"Просто текст.", "Ещё текст."});
  EXPECT_EQ(Press(kKeyPageDown, kAlt), "в книге нет глав");
  EXPECT_EQ(Press(kKeyPageUp, kAlt), "в книге нет глав");
  w.st.Quiet = kTrue;
  EXPECT_EQ(Press(kKeyPageDown, kAlt), "");
}

}  // namespace
}  // namespace chtets::testing
