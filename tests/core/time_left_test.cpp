#include "core/time_left.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cost_counts.h"
#include "core/page_assembly.h"
#include "core/sec_per_line.h"
#include "fakes/fakes.h"

namespace chtets {
namespace {

using testing::FakeWorld;

// Lines that catch a running total carried across line ends: blank lines and
// lines of spaces carry the context on, "?!" and "..." runs split over
// lines, a space after a comma at a line's start, percent signs.
std::vector<std::string> Book(int lines, int seed) {
  const char* const kPieces[] = {
      "\xd2\xe8\xf5\xee \xf8\xb8\xeb \xf1\xed\xe5\xe3, \xe8 \xe4\xee\xf0\xee\xe3\xe0.",
      "", "   ", " \xee\xed,", " , \xe0 \xe1", "?!", "...", "50% \xe8 7 (\xe4\xe0)",
      "\xc2\xf1\xb8?", "-", ": ; \x85", "  .  ", "abc DEF 123",
  };
  constexpr int kCount = sizeof kPieces / sizeof kPieces[0];
  std::vector<std::string> book;
  unsigned state = static_cast<unsigned>(seed) * 2654435761u + 1;
  for (int i = 0; i < lines; ++i) {
    state = state * 1103515245u + 12345u;
    std::string line = kPieces[(state >> 8) % kCount];
    if ((state >> 20) % 3 == 0) line += kPieces[(state >> 4) % kCount];
    book.push_back(line);
  }
  return book;
}

CostCounts Fresh(const LineStore& lines, int32_t from, int32_t last) {
  CostCounts counts;
  CountLines(lines, std::max(from, 1), last, 0, counts);
  return counts;
}

// The time left as it was summed before it became a running total: every
// remaining line's cost added in turn, in floats.
double SummedHours(const ReaderState& st) {
  CharSeconds cost(CoefficientsOf(st));
  float sum = 0;
  for (int32_t i = std::max(st.CurLine, 1); i <= st.LineCount; ++i) {
    sum = cost.Add(sum, st.Lines[i]);
  }
  return static_cast<double>(st.MeasuredPace) * st.PageMul * sum / 3600.0;
}

class TimeLeftTest : public ::testing::Test {
 protected:
  TimeLeftTest() {
    st.SecPerLetter = 0.061f;
    st.SecPerDigit = 0.2f;
    st.SecPerPunct = 0.43f;
    st.SecPerSpace = 0.0087f;
    st.PageMul = 1.05f;
    st.PageAdd = 1;
    st.PageSize = 300;
    st.MeasuredPace = 1.3f;
  }

  void Fill(const std::vector<std::string>& lines) {
    std::string text;
    std::vector<LineStore::Piece> pieces;
    for (const std::string& line : lines) {
      pieces.push_back({text.size(), line.size()});
      text += line;
    }
    st.Lines.Fill(std::move(text), pieces);
    st.LineCount = static_cast<int32_t>(lines.size());
  }

  // The running total agrees with a fresh count of the rest of the book, and
  // its figure with the one summed line by line.
  void ExpectAgrees(const char* where) {
    SCOPED_TRACE(::testing::Message() << where << " at line " << st.CurLine);
    const double hours = HoursLeft(st);
    EXPECT_EQ(st.LinesLeft.Of(st.Lines, st.CurLine, st.LineCount),
              Fresh(st.Lines, st.CurLine, st.LineCount));
    const double summed = SummedHours(st);
    // The float sum rounds at every character; the counts lose nothing.
    EXPECT_NEAR(hours, summed, 1e-4 * summed + 1e-12);
    EXPECT_EQ(HoursAndMinutes(hours), HoursAndMinutes(summed));
  }

  FakeWorld w;
  ReaderState& st = w.st;
};

TEST_F(TimeLeftTest, RunningTotalMatchesTheWholeSumPageByPageAndAfterJumps) {
  for (const int lines : {1, 7, 400, 3000}) {
    Fill(Book(lines, lines));
    st.CurLine = 0;
    ExpectAgrees("open");
    // Page by page to the end, with a jump back every few pages.
    std::vector<int32_t> starts;
    for (int page = 0; st.CurLine <= st.LineCount; ++page) {
      starts.push_back(st.CurLine);
      st.PageLine = st.CurLine;
      AssemblePage(st);
      ExpectAgrees("turn");
      if (page % 5 == 4 && starts.size() > 3) {
        st.CurLine = starts[starts.size() - 3];
        ExpectAgrees("back two pages");
        starts.resize(starts.size() - 3);
      }
    }
    for (const int32_t jump : {0, lines, lines / 2, 1, lines + 5, lines - 1, 2}) {
      st.CurLine = jump;
      ExpectAgrees("jump");
    }
  }
}

TEST_F(TimeLeftTest, NewLinesSettingsAndPaceAreCountedAfresh) {
  Fill(Book(500, 1));
  st.CurLine = 120;
  ExpectAgrees("first text");
  // ReLoad or another code page: other bytes, the same number of lines.
  Fill(Book(500, 2));
  ExpectAgrees("reloaded");
  st.Lines.Set(300, "\xe0\xe0\xe0 999 ...");
  ExpectAgrees("one line changed");
  st.LineCount = 260;
  ExpectAgrees("shorter");
  st.MeasuredPace = 0.7f;
  st.SecPerLetter = 0.05f;
  st.SecPerSpace = 0.02f;
  ExpectAgrees("new pace and coefficients");
  st.CurLine = 200;
  ExpectAgrees("back");
}

// A sum of single floats stops growing by a letter's cost once it is large:
// a long book's time left came out hours short.
TEST_F(TimeLeftTest, ALongBooksTimeLeftLosesNothingToRounding) {
  Fill(std::vector<std::string>(20000, std::string(60, '\xe0')));
  st.CurLine = 1;
  const double letters = 20000.0 * 60;
  const double exact = letters * st.SecPerLetter * st.MeasuredPace * st.PageMul / 3600;
  EXPECT_NEAR(HoursLeft(st), exact, 1e-9 * exact);
}

}  // namespace
}  // namespace chtets
