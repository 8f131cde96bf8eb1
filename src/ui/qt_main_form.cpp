#include "ui/qt_main_form.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt_text.h"

namespace chtets {
namespace {

size_t IndexOf(Caption which) { return static_cast<size_t>(which); }
size_t IndexOf(Check which) { return static_cast<size_t>(which); }
size_t IndexOf(Timer which) { return static_cast<size_t>(which); }

int TwipsToPixels(int32_t twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

}  // namespace

QtMainForm::QtMainForm(QWidget* window, const MainWindowControls& controls)
    : window_(window), controls_(controls) {
  for (Caption which :
       {Caption::Label1, Caption::Label2, Caption::Label5, Caption::Label6, Caption::Label7}) {
    captions_[IndexOf(which)] = FromQString(controls_.labels[IndexOf(which)]->text());
  }
  captions_[IndexOf(Caption::Command2)] = FromQString(controls_.Command2->text());
  for (size_t i = 0; i < intervals_.size(); ++i) intervals_[i] = controls_.timers[i]->interval();
  // The listener moved the caret: it is the place again, not the mark.
  QObject::connect(controls_.Text1, &QPlainTextEdit::cursorPositionChanged, controls_.Text1,
                   [this] {
                     if (!moving_caret_) HideMark();
                   });
}

void QtMainForm::ShowText(const std::string& text) {
  HideMark();
  text_ = text;
  caret_map_ = CaretMap(text_);
  controls_.Text1->ShowPage(ToQString(text_));
}

int32_t QtMainForm::TextLength() const { return static_cast<int32_t>(text_.size()); }

int32_t QtMainForm::CaretPosition() const {
  if (mark_shown_) return mark_;
  return caret_map_.FromWidget(controls_.Text1->textCursor().selectionStart());
}

void QtMainForm::SetCaretPosition(int32_t pos) {
  HideMark();
  QTextCursor cursor = controls_.Text1->textCursor();
  cursor.setPosition(caret_map_.ToWidget(std::clamp(pos, 0, TextLength())));
  moving_caret_ = true;
  controls_.Text1->setTextCursor(cursor);
  moving_caret_ = false;
  controls_.Text1->ensureCursorVisible();
}

void QtMainForm::MoveReadingMark(int32_t pos) {
  TextBox* box = controls_.Text1;
  pos = std::clamp(pos, 0, TextLength());
  // Most ticks find the mark where the last one left it.
  if (mark_shown_ && pos == mark_) return;
  mark_ = pos;
  mark_shown_ = true;
  const int start = caret_map_.ToWidget(mark_);
  // The estimate moves the mark a character at a time along its word. A word
  // (QTextCursor::EndOfWord) is a run of letters or a run of separators, so
  // from inside the word marked last the same end is found.
  int end = box->mark_end();
  if (start <= box->mark_start() || start >= end) {
    QTextCursor word(box->document());
    word.setPosition(start);
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    end = word.position();
  }
  box->ShowMark(start, end);
  // In view as the caret would be at the word's end, one line at a time.
  // Once found in view, it stays so until the end or the scrolling changes.
  QScrollBar* scroll = box->verticalScrollBar();
  if (end == in_view_end_ && scroll->value() == in_view_scroll_) return;
  QTextCursor at_end(box->document());
  at_end.setPosition(end);
  const QRect place = box->cursorRect(at_end);
  if (place.top() < 0 || place.bottom() > box->viewport()->height()) {
    // The box scrolls by lines, its value the number of the top line. A
    // place a few screens away is measured short (the box stops adding up
    // the lines in between), so the end's line is found by its number and
    // put at the top: in view at once, however far away it was.
    const QTextBlock block = box->document()->findBlock(end);
    box->document()->documentLayout()->blockBoundingRect(block);  // lays it out
    const QTextLine line = block.layout()->lineForTextPosition(end - block.position());
    scroll->setValue(block.firstLineNumber() + std::max(0, line.lineNumber()));
    in_view_end_ = -1;
  } else {
    in_view_end_ = end;
    in_view_scroll_ = scroll->value();
  }
}

void QtMainForm::PlaceCaretAtMark() {
  if (mark_shown_) SetCaretPosition(mark_);
}

void QtMainForm::HideMark() {
  in_view_end_ = -1;
  if (!mark_shown_) return;
  mark_shown_ = false;
  controls_.Text1->ShowMark(0, 0);
}

std::string QtMainForm::SelectedText() const {
  const QTextCursor cursor = controls_.Text1->textCursor();
  const int32_t start = std::min(caret_map_.FromWidget(cursor.selectionStart()), TextLength());
  const int32_t end = std::min(caret_map_.FromWidget(cursor.selectionEnd()), TextLength());
  return text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void QtMainForm::FocusText1() { controls_.Text1->setFocus(Qt::OtherFocusReason); }

void QtMainForm::SetCaption(Caption which, const std::string& text) {
  captions_[IndexOf(which)] = text;
  if (which == Caption::Command2) {
    controls_.Command2->setText(ToQString(text));
  } else {
    controls_.labels[IndexOf(which)]->setText(ToQString(text));
  }
}

std::string QtMainForm::CaptionOf(Caption which) const { return captions_[IndexOf(which)]; }

uint8_t QtMainForm::CheckValue(Check which) const {
  return controls_.checks[IndexOf(which)]->isChecked() ? 1 : 0;
}

void QtMainForm::SetCheckValue(Check which, uint8_t value) {
  controls_.checks[IndexOf(which)]->setChecked(value != 0);
}

void QtMainForm::FocusCheck(Check which) {
  controls_.checks[IndexOf(which)]->setFocus(Qt::OtherFocusReason);
}

void QtMainForm::SetTimerEnabled(Timer which, bool enabled) {
  QTimer* timer = controls_.timers[IndexOf(which)];
  if (enabled) {
    timer->setInterval(intervals_[IndexOf(which)]);
    timer->start();
  } else {
    timer->stop();
  }
}

bool QtMainForm::TimerEnabled(Timer which) const {
  return controls_.timers[IndexOf(which)]->isActive();
}

int32_t QtMainForm::WindowTop() const { return window_->y() * kTwipsPerPixel; }
int32_t QtMainForm::WindowLeft() const { return window_->x() * kTwipsPerPixel; }

void QtMainForm::MoveWindow(int32_t top, int32_t left) {
  window_->move(TwipsToPixels(left), TwipsToPixels(top));
}

void QtMainForm::SetWindowState(WindowState state) {
  const bool was_minimised = window_->isMinimized();
  Qt::WindowStates states = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == WindowState::Minimized) states |= Qt::WindowMinimized;
  if (state == WindowState::Maximized) states |= Qt::WindowMaximized;
  window_->setWindowState(states);
  // A window restored from the taskbar is the active one again; X11 leaves
  // that to whoever asks, and the keys must come back to the reader.
  if (was_minimised && state != WindowState::Minimized) window_->activateWindow();
}

void QtMainForm::FocusWindow() { window_->activateWindow(); }

void QtMainForm::SetWindowEnabled(bool enabled) { window_->setEnabled(enabled); }

void QtMainForm::SetFontSize(int points) {
  if (points <= 0) return;  // no such font; Qt would only complain
  QFont font = controls_.Text1->font();
  font.setPointSize(points);
  controls_.Text1->setFont(font);
  in_view_end_ = -1;  // laid out anew: the mark's word may be out of view
}

}  // namespace chtets
