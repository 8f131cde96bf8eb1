// The reading mark as the text box paints it: on the screen (the offscreen
// platform's backing store, which keeps what each partial repaint left) the
// box must look exactly as the same box showing the same characters as a
// selection of its own, mark after mark, as reading moves it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ui/qt_test_app.h"
#include "ui/text_box.h"

namespace chtets {
namespace {

// Two lines of prose, the first wrapped in the box, and a word too long for
// a line, broken anywhere.
const char kPage[] =
    "Каштанка прошлась по комнате, понюхала углы и легла у двери.\n"
    "Незнакомец сел на диван и задумался; потом вынул из кармана письмо, "
    "прочёл его и сказал: «Вот оно что!»";

class TextBoxMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApp();
    marked_ = std::make_unique<TextBox>(nullptr);
    selected_ = std::make_unique<TextBox>(nullptr);
    for (TextBox* box : {marked_.get(), selected_.get()}) {
      box->resize(260, 180);
      box->setFont(QFont("DejaVu Sans", 11));
      QPalette palette = box->palette();
      palette.setColor(QPalette::Base, Qt::black);
      palette.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
      box->setPalette(palette);
      box->setCursorWidth(0);  // only one of the two windows can hold the focus
      box->ShowPage(QString::fromUtf8(kPage));
      box->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    }
  }

  // What the screen shows of box.
  static QImage Shown(TextBox& box) {
    QCoreApplication::processEvents();
    return QGuiApplication::primaryScreen()->grabWindow(box.winId()).toImage();
  }

  // Marks [start, end) in one box, selects it in the other, and compares.
  void ExpectSameLook(int start, int end) {
    marked_->ShowMark(start, end);
    QList<QTextEdit::ExtraSelection> selections;
    if (start < end) {
      QTextEdit::ExtraSelection word;
      word.cursor = QTextCursor(selected_->document());
      word.cursor.setPosition(start);
      word.cursor.setPosition(end, QTextCursor::KeepAnchor);
      word.format.setBackground(TextBox::kMarkBackground);
      selections.append(word);
    }
    selected_->setExtraSelections(selections);
    const QImage marked = Shown(*marked_);
    const QImage selected = Shown(*selected_);
    ASSERT_FALSE(marked.isNull());
    ASSERT_EQ(marked.size(), selected.size());
    int differing = 0;
    for (int y = 0; y < marked.height(); ++y) {
      for (int x = 0; x < marked.width(); ++x) differing += marked.pixel(x, y) != selected.pixel(x, y);
    }
    EXPECT_EQ(differing, 0) << "pixels differ with characters " << start << " to " << end
                            << " marked";
  }

  // Made once the application is.
  std::unique_ptr<TextBox> marked_;
  std::unique_ptr<TextBox> selected_;
};

TEST_F(TextBoxMarkTest, LooksAsTheSameCharactersSelectedAsTheMarkMoves) {
  const QString page = marked_->toPlainText();
  const int second = marked_->document()->findBlockByNumber(1).position();
  const int word = static_cast<int>(page.indexOf(QString::fromUtf8("комнате")));
  // The estimated pace: from each letter of a word to its end.
  for (int at = word; at < word + 7; ++at) ExpectSameLook(at, word + 7);
  // A voice that tells its words: from word to word, a line down, back up.
  const std::vector<std::pair<int, int>> jumps = {
      {0, 8},                                       // the first word
      {second, second + 10},                        // the next line's first word
      {second + 40, second + 75},                   // across a wrapped line's end
      {second + 40, second + 45},                   // shorter from the same start
      {9, 17},                                      // back on the first line
      {9, 9},                                       // nothing marked
  };
  for (const auto& [start, end] : jumps) ExpectSameLook(start, end);
}

TEST_F(TextBoxMarkTest, FollowsTheTextWhenItIsLaidOutAnewOrScrolled) {
  const int second = marked_->document()->findBlockByNumber(1).position();
  const int word = second + 40;
  ExpectSameLook(word, word + 6);
  // A larger font lays the page out again: the mark's word moves.
  for (TextBox* box : {marked_.get(), selected_.get()}) box->setFont(QFont("DejaVu Sans", 14));
  ExpectSameLook(word, word + 6);
  ExpectSameLook(word + 1, word + 6);
  for (TextBox* box : {marked_.get(), selected_.get()}) {
    ASSERT_GT(box->verticalScrollBar()->maximum(), 0);
    box->verticalScrollBar()->setValue(1);
  }
  ExpectSameLook(word + 1, word + 6);
  ExpectSameLook(word + 2, word + 6);
}

// The caret and a selection change on their own while the mark moves along
// a word: after every step the box shows what a repaint of the whole box
// shows.
TEST_F(TextBoxMarkTest, LooksAsWhollyRepaintedWhileTheCaretAndASelectionChange) {
  TextBox& box = *marked_;
  const int flash = QApplication::cursorFlashTime();
  QApplication::setCursorFlashTime(0);  // a caret that stays on while focused
  box.setCursorWidth(2);
  box.activateWindow();
  box.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
  const int word = static_cast<int>(box.toPlainText().indexOf(QString::fromUtf8("комнате")));
  auto place_cursor = [&box](int anchor, int position) {
    QTextCursor cursor(box.document());
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
  };
  place_cursor(word + 2, word + 2);
  const int next = word + 9;  // "понюхала"
  // Each step: the mark moved, then whatever else changes at that step. The
  // mark passes over the caret, over a selection made after the mark came to
  // the word, and along a word marked while the selection stands.
  struct Step {
    int start;
    int end;
    std::function<void()> then;
  };
  const std::vector<Step> steps = {
      {word, word + 7, [] {}},
      {word + 1, word + 7, [] {}},
      {word + 2, word + 7, [] {}},
      {word + 3, word + 7, [] {}},  // over the caret
      {word + 4, word + 7, [&box] { box.clearFocus(); }},
      {word + 5, word + 7,
       [&] {
         box.setFocus();
         place_cursor(next + 3, word + 2);  // the caret stays, a selection comes
       }},
      {word + 6, word + 7, [] {}},  // over the selection
      {next, next + 8, [] {}},
      {next + 1, next + 8, [] {}},  // over the selection
      {next + 2, next + 8, [] {}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    box.ShowMark(steps[i].start, steps[i].end);
    steps[i].then();
    const QImage shown = Shown(box);
    box.viewport()->repaint();
    EXPECT_TRUE(shown == Shown(box)) << "step " << i;
  }
  QApplication::setCursorFlashTime(flash);
}

TEST_F(TextBoxMarkTest, ANewPageShowsNoMark) {
  marked_->ShowMark(0, 8);
  marked_->ShowPage(QString::fromUtf8(kPage));
  EXPECT_GE(marked_->mark_start(), marked_->mark_end());
  selected_->ShowPage(QString::fromUtf8(kPage));
  EXPECT_TRUE(Shown(*marked_) == Shown(*selected_));
}

}  // namespace
}  // namespace chtets
