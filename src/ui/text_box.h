#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <functional>

namespace chtets {

// Text1: the page, read-only, yet with a caret the keyboard moves. Each hook
// runs after the box has handled the event itself, so a click has already
// moved the caret and a double click has already selected the word.
class TextBox : public QPlainTextEdit {
 public:
  explicit TextBox(QWidget* parent);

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
