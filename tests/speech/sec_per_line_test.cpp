#include "core/sec_per_line.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp1251.h"
#include "fakes/fakes.h"
#include "speech/cp1251_text.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::W;

// A letter costs 1, a digit 10, a mark 100 and a space 1000, so a cost
// spells out what was counted.
constexpr TimingCoefficients kSpelled{1, 10, 100, 1000, 1, 0};

// The cost of a text counted character by character; counting it whole must
// give the same.
float CostOf(const std::string& cp1251) {
  CharSeconds one_by_one(kSpelled);
  float sum = 0;
  for (char c : cp1251) sum += one_by_one.Cost(static_cast<unsigned char>(c));
  CharSeconds whole(kSpelled);
  EXPECT_EQ(whole.Add(0, cp1251), sum);
  return sum;
}

TEST(CharSecondsTest, Rules) {
  struct Case {
    const char* text;
    float cost;
  };
  const Case cases[] = {
      // A space is a pause after a letter, a comma or a hyphen only.
      {"а ", 1 + 1000},
      {"Ё ", 1 + 1000},
      {"z ", 1 + 1000},
      {", ", 1000},
      {"- ", 1000},
      {". ", 100},
      {"5 ", 10},
      {"  ", 0},
      {"а  ", 1 + 1000},
      // ".", "!" and "?" in a run cost one mark, across spaces and line ends.
      {"?!", 100},
      {"...", 100},
      {". .", 100},
      {".\r\n!", 100},
      {".а.", 201},
      // The other marks always cost one.
      {"::", 200},
      {";;", 200},
      {"(…)", 300},
      {".:.", 300},
      // "%" is spoken as nine letters and a space.
      {"%", 9 + 1000},
      // The codes between the Latin capitals and small letters count as letters.
      {"[`", 2},
      {"\r\n\t\"*—", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CostOf(W(c.text)), c.cost) << c.text;
}

// A text whose line i holds i letters up to line 300; further lines are empty,
// so each sample range gives its own average.
void FillLines(ReaderState& st, int32_t count) {
  st.LineCount = count;
  for (int32_t i = 1; i <= count; ++i) st.Lines.Set(i, std::string(i <= 300 ? i : 0, 'x'));
}

TEST(EstimateSecPerLineTest, SampleRanges) {
  struct Case {
    int32_t lines;
    float sec_per_line;  // the mean of the sampled line numbers
  };
  for (Case c : {Case{99, 50}, Case{100, 38.5f}, Case{297, 114}, Case{5000, 149.5f}}) {
    FakeWorld w;
    w.st.SecPerLetter = 1;
    w.st.PageMul = 1;
    FillLines(w.st, c.lines);
    EstimateSecPerLine(w.st);
    EXPECT_EQ(w.st.SecPerLine, c.sec_per_line) << c.lines << " lines";
  }
}

TEST(EstimateSecPerLineTest, PageAddEntersTheSampleOnce) {
  FakeWorld w;
  w.st.SecPerLetter = 1;
  w.st.PageMul = 2;
  w.st.PageAdd = 10;
  FillLines(w.st, 100);  // lines 34 to 43: 385 letters
  EstimateSecPerLine(w.st);
  EXPECT_EQ(w.st.SecPerLine, (385 * 2 + 10) / 10.0f);

  for (int32_t i = 1; i <= 100; ++i) w.st.Lines.Set(i, "");
  EstimateSecPerLine(w.st);
  EXPECT_EQ(w.st.SecPerLine, 1.0f);
}

TEST(EstimateSecPerLineTest, CostRulesRunOnAcrossLines) {
  FakeWorld w;
  w.st.SecPerLetter = 1;
  w.st.SecPerPunct = 100;
  w.st.SecPerSpace = 1000;
  w.st.PageMul = 1;
  w.st.LineCount = 2;
  w.st.Lines.Set(1, W("конец."));
  w.st.Lines.Set(2, W("! "));  // the run of marks goes on; the space follows a mark
  EstimateSecPerLine(w.st);
  EXPECT_EQ(w.st.SecPerLine, (5 + 100) / 2.0f);
}

TEST(EstimateSecPerLineTest, TimeLeftLabel) {
  struct Case {
    int32_t cur_line;
    const char* label;
  };
  // 100 lines of 38.5 seconds.
  for (Case c :
       {Case{0, "  1 час  4 мин"}, Case{100, "  0 час  0 мин"}, Case{200, "  0 час  0 мин"}}) {
    FakeWorld w;
    w.st.SecPerLetter = 1;
    w.st.PageMul = 1;
    FillLines(w.st, 100);
    w.st.CurLine = c.cur_line;
    EstimateSecPerLine(w.st);
    EXPECT_EQ(Cp1251ToUtf8(w.form.CaptionOf(Caption::Label5)), c.label);
  }
}

TEST(EstimateSecPerLineTest, NoLinesChangesNothing) {
  FakeWorld w;
  w.st.SecPerLine = 3;
  EstimateSecPerLine(w.st);
  EXPECT_EQ(w.st.SecPerLine, 3);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), "");
}

}  // namespace
}  // namespace chtets
