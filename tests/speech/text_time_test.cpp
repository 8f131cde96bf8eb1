/*
 * Checks the count of how long a whole text takes to speak and how much of it is left.
 * ComputeTextTime goes through the lines, paints its progress in box 2, then fills the three boxes
 * with total, time left and share read. It also stores the mean seconds per line in the reader
 * state, may refresh Label5, and speaks the share when reading is stopped. Most cases start from
 * one small book whose times can be worked out by hand.
 */
#include "speech/text_time.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "fakes/fakes.h"
#include "speech/cp1251_text.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::W;

// The boxes of the window, remembering what they showed at every repaint.
class RecordingBoxes : public TextTimeBoxes {
 public:
  std::map<int, std::string> box;  // UTF-8
  std::vector<std::string> painted_progress;

  void SetBox(int which, const std::string& cp1251) override { box[which] = Cp1251ToUtf8(cp1251); }
  // Box 2 shows the progress until the time left replaces it, so its content at each repaint is
  // the progress the user saw.
  void Repaint() override { painted_progress.push_back(box[2]); }
};

// Four lines of 3, 2, 1 and 4 letters; a letter costs 360 seconds and every
// count gets half an hour more: 1 h 30 min in all.
void SmallBook(ReaderState& st) {
  // Ten letters at 360 seconds make 3600, and PageAdd brings the total to 5400.
  st.LineCount = 4;
  st.Lines.Set(1, "xxx");
  st.Lines.Set(2, "xx");
  st.Lines.Set(3, "x");
  st.Lines.Set(4, "xxxx");
  st.SecPerLetter = 1;
  st.PageMul = 360;
  st.PageAdd = 1800;
}

TEST(ComputeTextTimeTest, SmallBookFigures) {
  FakeWorld w;
  SmallBook(w.st);
  w.st.CurLine = 2;
  w.st.PageLine = 1;
  RecordingBoxes boxes;

  const TextTime t = ComputeTextTime(w.st, boxes);

  EXPECT_EQ(t.total_seconds, 5400);
  EXPECT_EQ(t.left_seconds, 3600);  // lines 3 and 4, and PageAdd
  // (5400 - 3600) / 5400 is 33.3 %, cut to a whole number.
  EXPECT_EQ(t.read_percent, 33);
  EXPECT_EQ(boxes.box[1], " 1 час 30 мин");
  EXPECT_EQ(boxes.box[2], " 1 час 0 мин");
  EXPECT_EQ(boxes.box[3], "Прочитано: 33 %  из 4 строк");
  EXPECT_EQ(boxes.painted_progress,
            (std::vector<std::string>{"25 % ...", "50 % ...", "75 % ...", "100 % ..."}));
  EXPECT_EQ(w.st.SecPerLine, 1350);
  // Label5 works from the mean: 2 lines left at 1350 seconds are 2700 seconds, or 45 minutes. Box
  // 2 counts the real lines and adds PageAdd, so it shows an hour.
  EXPECT_EQ(Cp1251ToUtf8(w.form.CaptionOf(Caption::Label5)), " 0 час 45 мин");
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{W("Прочитано: 33 % ")});
  EXPECT_EQ(w.form.text1_focus_count, 0);
}

TEST(ComputeTextTimeTest, CurLineZeroCountsLineOneAsRead) {
  FakeWorld w;
  SmallBook(w.st);
  RecordingBoxes boxes;
  // The share is one of time, not of letters: PageAdd stands in both figures, so 4320 of 5400
  // seconds are left and 20 % is read, not 30 %.
  EXPECT_EQ(ComputeTextTime(w.st, boxes).read_percent, 20);  // line 1: 3 of the 10 letters
  // No page is shown apart from the one the count started on: Label5 stays.
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), "");
}

TEST(ComputeTextTimeTest, SilentWhileReading) {
  FakeWorld w;
  SmallBook(w.st);
  // Only the spoken sentence is held back while a page is being read; the boxes are filled as
  // usual.
  w.st.Stopped = kFalse;
  RecordingBoxes boxes;
  ComputeTextTime(w.st, boxes);
  EXPECT_EQ(w.keys.presses, 0);
  EXPECT_EQ(boxes.box[3], "Прочитано: 20 %  из 4 строк");
}

TEST(ComputeTextTimeTest, ProgressIsPaintedAtMostAHundredTimes) {
  FakeWorld w;
  w.st.LineCount = 1000;
  RecordingBoxes boxes;
  ComputeTextTime(w.st, boxes);
  EXPECT_EQ(boxes.painted_progress.size(), 100u);
  EXPECT_EQ(boxes.painted_progress.back(), "100 % ...");
}

TEST(ComputeTextTimeTest, LinesPastTheEndAreNotCounted) {
  FakeWorld w;
  SmallBook(w.st);
  w.st.Lines.Set(5, "xxxxxxxxxx");  // left over from a longer text
  w.st.CurLine = 6;
  RecordingBoxes boxes;
  const TextTime t = ComputeTextTime(w.st, boxes);
  EXPECT_EQ(t.total_seconds, 5400);
  // CurLine is past the last line, so PageAdd alone is left.
  EXPECT_EQ(t.left_seconds, 1800);
  EXPECT_EQ(t.read_percent, 66);
}

TEST(ComputeTextTimeTest, NoLines) {
  FakeWorld w;
  w.st.PageAdd = 1800;
  w.st.SecPerLine = 7;
  RecordingBoxes boxes;
  const TextTime t = ComputeTextTime(w.st, boxes);
  EXPECT_EQ(t.read_percent, 0);
  EXPECT_EQ(boxes.box[3], "Прочитано: 0 %  из 0 строк");
  EXPECT_EQ(boxes.box[1], " 0 час 30 мин");
  // With no lines there is no mean to take, so the old value stays.
  EXPECT_EQ(w.st.SecPerLine, 7);
  EXPECT_TRUE(boxes.painted_progress.empty());
}

TEST(ComputeTextTimeTest, ZeroTotalGivesTheShareOfLines) {
  FakeWorld w;
  SmallBook(w.st);
  w.st.PageMul = 0;
  w.st.PageAdd = 0;
  w.st.CurLine = 3;
  RecordingBoxes boxes;
  const TextTime t = ComputeTextTime(w.st, boxes);
  // With no time to divide by, the share falls back to lines: 3 of 4.
  EXPECT_EQ(t.read_percent, 75);
  EXPECT_EQ(boxes.box[1], " 0 час 0 мин");
  EXPECT_EQ(w.st.SecPerLine, 0);
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{W("Прочитано: 75 % ")});
}

}  // namespace
}  // namespace chtets
