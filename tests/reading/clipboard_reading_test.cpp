/*
 * Checks how the clipboard's text takes the place of the open book: FromClip writes it to clip.txt
 * in AppDir, takes its lines from there, shows the first page and starts reading at once. Each
 * test begins with a book already open, so the book left can be checked as well: where its place
 * is saved, and what stays on the page when the clipboard is empty or clip.txt cannot be written.
 * Speech, clock and clipboard are fakes held by the ReadingWorld, while the files are real.
 */
#include "reading/clipboard_reading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/cp1251.h"
#include "reading/reading_clock.h"
#include "reading_world.h"
#include "speech/speak_page_text.h"

namespace chtets::testing {
namespace {

// Walking the folder takes a descriptor of its own, which is counted too. It adds the same one to
// each call, so two counts can still be compared. Needs Linux's /proc.
size_t OpenFiles() {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++n;
  }
  return n;
}

class FromClipTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    w.st.PageSize = 300;
    book = w.WriteBook("book.txt", Sentences(30));
    w.Load(book, 12);
  }

  std::string ClipFile() {
    std::string bytes;
    ReadWholeFile(w.st.AppDir + "clip.txt", bytes);
    return bytes;
  }
};

TEST_F(FromClipTest, OneLineBecomesTheTextAndIsReadAtOnce) {
  w.clipboard.text = "Hello there.";
  ASSERT_TRUE(FromClip(w.r));
  EXPECT_EQ(w.st.TextPath, w.st.AppDir + "clip.txt");
  EXPECT_EQ(ClipFile(), "Hello there.\r\n");
  EXPECT_EQ(w.st.LineCount, 1);
  EXPECT_EQ(w.st.Lines[1], "Hello there.");
  EXPECT_EQ(w.form.CaptionOf(Caption::Label2), Utf8ToCp1251("Чтение ClipBoard"));
  EXPECT_EQ(w.form.text(), w.st.PageText);
  EXPECT_EQ(w.st.PageLine, 0);
  EXPECT_EQ(w.st.CaretPos, 0);
  EXPECT_EQ(w.form.CaretPosition(), 0);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer2));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Utf8ToCp1251("Стоп"));
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText).text);
  EXPECT_EQ(w.st.PageStartTime, w.clock.now);
  EXPECT_NE(w.st.SecPerLine, 0);
}

// CR LF is one line end and so is a lone CR, which is why "half" and "three" part while "two" and
// "half" stay together.
TEST_F(FromClipTest, LinesEndAtCrAndALoneLfStaysInside) {
  w.clipboard.text = "one\r\ntwo\nhalf\rthree\r\n";
  ASSERT_TRUE(FromClip(w.r));
  ASSERT_EQ(w.st.LineCount, 4);  // the file's own CR LF adds an empty last line
  EXPECT_EQ(w.st.Lines[1], "one");
  EXPECT_EQ(w.st.Lines[2], "two\nhalf");
  EXPECT_EQ(w.st.Lines[3], "three");
  EXPECT_EQ(w.st.Lines[4], "");
}

TEST_F(FromClipTest, SecondRunReplacesTheFirstText) {
  w.clipboard.text = "First text.\r\nWith two lines.";
  ASSERT_TRUE(FromClip(w.r));
  w.clipboard.text = "Second.";
  ASSERT_TRUE(FromClip(w.r));
  EXPECT_EQ(ClipFile(), "Second.\r\n");
  EXPECT_EQ(w.st.LineCount, 1);
  EXPECT_EQ(w.st.Lines[1], "Second.");
  EXPECT_EQ(w.st.PageLine, 0);
  EXPECT_EQ(w.keys.heard.back(), MakeSpeechText(w.st, w.st.PageText).text);
}

TEST_F(FromClipTest, WhileReadingTheBookLeftIsSavedWhereTheClockStood) {
  StartStop(w.r);
  w.Tick(3);
  ASSERT_GT(w.r.CaretMark, 0);
  // Copied before FromClip, since the new text starts a reading of its own; the saved CaretPos
  // must be this older mark.
  const int16_t mark = w.r.CaretMark;
  w.clipboard.text = "Something else.";
  ASSERT_TRUE(FromClip(w.r));
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_EQ(w.StoredAt(book).CaretPos, mark);
  // The lone space silences the page being said. It is looked for in the whole list because the
  // new text is spoken after it.
  EXPECT_NE(std::find(w.keys.heard.begin(), w.keys.heard.end(), " "), w.keys.heard.end());
  EXPECT_EQ(w.st.Stopped, kFalse);
}

TEST_F(FromClipTest, EmptyClipboardStopsAndSavesButKeepsTheBook) {
  StartStop(w.r);
  const std::string page = w.form.text();
  w.clipboard.text.clear();
  EXPECT_FALSE(FromClip(w.r));
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(w.st.TextPath, book);
  EXPECT_EQ(w.form.text(), page);
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_FALSE(w.Exists(w.st.AppDir + "clip.txt"));
}

TEST_F(FromClipTest, UnwritableClipFileEndsTheCommandWithTheOldPageShown) {
  const std::string page = w.form.text();
  // Changed after the book was loaded: the folder does not exist, so clip.txt cannot be created in
  // it.
  w.st.AppDir = w.folder.path() + "missing/";
  w.clipboard.text = "Lost?";
  EXPECT_FALSE(FromClip(w.r));
  EXPECT_EQ(w.form.text(), page);
  EXPECT_NE(w.st.Stopped, kFalse);
}

TEST_F(FromClipTest, LongerTextThanTheStoreHoldsFillsItAndWarnsAtItsEnd) {
  std::string text;
  for (int i = 1; i <= 200000; ++i) text += "Line " + std::to_string(i) + ".\r\n";
  w.clipboard.text = text;
  // Loading gives up before the file's end here, so the count is taken on both sides to show that
  // the file is closed on that path too.
  const size_t files = OpenFiles();
  ASSERT_TRUE(FromClip(w.r));
  EXPECT_EQ(OpenFiles(), files);
  EXPECT_EQ(w.st.Lines.size(), static_cast<size_t>(kMaxLineIndex + 1));
  EXPECT_EQ(w.st.LineCount, kMaxLineIndex);
  EXPECT_EQ(w.st.Lines[kMaxLineIndex - 1], "Line 99999.");
  EXPECT_EQ(w.st.Lines[kMaxLineIndex], kTextCutWarning);
  EXPECT_EQ(ClipFile(), text + "\r\n");  // the whole text is still there
  EXPECT_EQ(w.st.Stopped, kFalse);
}

}  // namespace
}  // namespace chtets::testing
