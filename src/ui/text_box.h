#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

namespace chtets {

// Text1: the page, read-only, yet with a caret the keyboard moves. Each hook
// runs after the box has handled the event itself, so a click has already
// moved the caret and a double click has already selected the word.
//
// A page of any characters shows at once: a word too long for a line is
// broken anywhere, and control characters, which the layout stalls on, show
// as spaces.
class TextBox : public QPlainTextEdit {
 public:
  explicit TextBox(QWidget* parent);

  // A page with a word longer than this is broken anywhere, not at words.
  static constexpr qsizetype kLongestWord = 1000;
  // Lines up to this long keep their glyphs laid out between paints.
  static constexpr int kLongestCachedLine = 1 << 16;

  // Shows page, the caret at its start. CR, LF and tab keep their meaning;
  // every other control character becomes a space, one for one, so that
  // positions in the box stay those of page.
  void ShowPage(QString page);

  std::function<void()> on_click;
  std::function<void()> on_double_click;
  std::function<void(const QKeyEvent&)> on_key_down;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A label that reports a click of the left button.
class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> on_click;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace chtets
