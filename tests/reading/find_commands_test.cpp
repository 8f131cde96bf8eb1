// Finding a place by its text and by a share or a time, on the reader state
// with the recording fakes.

#include "reading/find_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reading/reading_on_off.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

std::string Win(const std::string& utf8) { return Utf8ToCp1251(utf8); }

class FindCommandsTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    w.st.PageSize = 100;
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i) {
      lines.push_back(Win("Строка " + std::to_string(i) + (i == 40 ? " где живёт Ёжик." : " простая.")));
    }
    book = w.WriteBook("book.txt", lines);
    w.Load(book);
  }

  std::string Heard() const { return w.keys.heard.empty() ? "" : Cp1251ToUtf8(w.keys.heard.back()); }
  std::string FromCaret() const {
    return Cp1251ToUtf8(w.st.PageText.substr(static_cast<size_t>(w.form.CaretPosition())));
  }
};

TEST_F(FindCommandsTest, SearchGoesToTheNextPlaceAndWraps) {
  SearchNext(w.r, Win("живет ежик"));
  EXPECT_EQ(w.st.PageLine, 40);
  EXPECT_TRUE(FromCaret().starts_with("живёт Ёжик")) << FromCaret();
  EXPECT_EQ(Heard(), " живёт ёжик. ");
  EXPECT_EQ(w.StoredAt(book).CurLine, 40);
  // Further on the same line, then only by going round.
  SearchNext(w.r, Win("ЁЖИК"));
  EXPECT_EQ(Heard(), " ёжик. ");
  SearchNext(w.r, Win("ЁЖИК"));
  EXPECT_EQ(w.st.PageLine, 40);
  EXPECT_EQ(Heard(), " поиск с начала книги. ёжик. ");
  SearchNext(w.r, Win("медведь"));
  EXPECT_EQ(Heard(), "не найдено");
  SearchNext(w.r, "   ");
  EXPECT_EQ(Heard(), "нечего искать");
  SearchNext(w.r, std::string(10000, 'a'));
  EXPECT_EQ(Heard(), "не найдено");
  EXPECT_EQ(w.st.PageLine, 40);
}

TEST_F(FindCommandsTest, SearchWhileReadingReadsOnFromThePlace) {
  StartReading(w.r);
  SearchNext(w.r, Win("Строка 70 "));
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_EQ(w.st.PageLine, 70);
  EXPECT_TRUE(Heard().starts_with(" строка 70 простая.")) << Heard();
}

struct RequestCase {
  const char* text;
  bool ok;
  bool is_time;
  int value;
};

TEST(PlaceRequestTest, SharesAndTimes) {
  const RequestCase cases[] = {
      {"50", true, false, 50},    {" 50 % ", true, false, 50}, {"0%", true, false, 0},
      {"100", true, false, 100},  {"1:30", true, true, 90},    {"0:05", true, true, 5},
      {"abc", false, false, 0},   {"-5", false, false, 0},     {"150", false, false, 0},
      {"99:99", false, false, 0}, {"1:5", false, false, 0},    {"", false, false, 0},
      {"50 %%", false, false, 0}, {":30", false, false, 0},
  };
  for (const RequestCase& c : cases) {
    PlaceRequest request;
    EXPECT_EQ(ParsePlaceRequest(c.text, request), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(request.is_time, c.is_time) << c.text;
    EXPECT_EQ(c.is_time ? request.minutes : request.share, c.value) << c.text;
  }
}

TEST_F(FindCommandsTest, GoToAShareOrATimeSaysWhere) {
  GoToShareOrTime(w.r, "50 %");
  EXPECT_EQ(w.st.PageLine, 50);
  EXPECT_TRUE(Heard().starts_with("страница ")) << Heard();
  // A hundred lines at a known pace: a minute a line.
  w.st.SecPerLine = 60;
  GoToShareOrTime(w.r, "0:30");
  EXPECT_EQ(w.st.PageLine, 30);
  GoToShareOrTime(w.r, "9:00");
  EXPECT_TRUE(Heard().starts_with("книга короче")) << Heard();
  // Once the voice's pace is measured, the time follows the lines' letters:
  // twice the pace, about half the lines for the same time (the first lines
  // are shorter).
  w.st.MeasuredPace = 1;
  GoToShareOrTime(w.r, "0:01");
  const int32_t at_pace = w.st.PageLine;
  w.st.MeasuredPace = 2;
  GoToShareOrTime(w.r, "0:01");
  EXPECT_NEAR(w.st.PageLine, at_pace / 2.0, 3.0) << at_pace;
  GoToShareOrTime(w.r, "abc");
  EXPECT_TRUE(Heard().starts_with("не понял")) << Heard();
  EXPECT_LT(w.st.PageLine, at_pace);
}

}  // namespace
}  // namespace chtets::testing
