/*
 * Answers a screen reader's questions about a QLineEdit and carries out its edits. Text queries go
 * through Shown(), which is empty unless the echo mode is Normal, so lengths, rectangles and text
 * ranges reveal nothing of a password. Insertions and deletions both end in replaceText, which
 * checks the range. Offsets count QString units from 0, and an end offset is exclusive.
 */
#include "ui/line_edit_accessible.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace chtets {

LineEditAccessible::LineEditAccessible(QLineEdit* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {
  // Qt reports an object connected to one of these signals as controlled by the box.
  addControllingSignal(QLatin1String("textChanged(const QString&)"));
  addControllingSignal(QLatin1String("returnPressed()"));
}

// Each call makes a new interface for the caller to take over; nullptr leaves the object to other
// factories.
QAccessibleInterface* LineEditAccessible::For(QObject* object) {
  auto* box = qobject_cast<QLineEdit*>(object);
  return box != nullptr ? new LineEditAccessible(box) : nullptr;
}

QLineEdit* LineEditAccessible::box() const { return static_cast<QLineEdit*>(widget()); }

// Every echo mode but Normal counts as a password here, including NoEcho and PasswordEchoOnEdit.
QString LineEditAccessible::Shown() const {
  return box()->echoMode() == QLineEdit::Normal ? box()->text() : QString();
}

QString LineEditAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return Shown();
  QString s = QAccessibleWidget::text(t);
  // A box without a name of its own is announced by its placeholder.
  if (t == QAccessible::Name && s.isEmpty()) s = box()->placeholderText();
  return s;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
  if (t != QAccessible::Value) {
    QAccessibleWidget::setText(t, text);
    return;
  }
  // Only read-only boxes refuse a whole new value; a password box accepts one here, though
  // replaceText turns it away.
  if (box()->isReadOnly()) return;
  box()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.editable = !box()->isReadOnly();
  s.readOnly = box()->isReadOnly();
  s.passwordEdit = box()->echoMode() != QLineEdit::Normal;
  s.selectableText = true;
  return s;
}

// Each interface is a separate base subobject with its own address, so the pointer must be cast to
// that base before it becomes void*.
void* LineEditAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (t == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(t);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !box()->hasSelectedText()) return;
  *startOffset = box()->selectionStart();
  *endOffset = *startOffset + box()->selectionLength();
}

int LineEditAccessible::selectionCount() const { return box()->hasSelectedText() ? 1 : 0; }

// A line box has a single selection, so adding one replaces the old.
void LineEditAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) box()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex != 0) return;
  // QLineEdit wants a start and a length: offsets 2 to 5 become start 2, length 3.
  box()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const { return box()->cursorPosition(); }

void LineEditAccessible::setCursorPosition(int position) { box()->setCursorPosition(position); }

QString LineEditAccessible::text(int startOffset, int endOffset) const {
  if (startOffset > endOffset) return QString();
  // An end past the text is cut off by mid; 2 to 5 of "abcdef" gives "cde".
  return Shown().mid(startOffset, endOffset - startOffset);
}

// The boundaries below are the shared ones; a password box gives nothing,
// and -2 stands for the caret.
QString LineEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int* startOffset, int* endOffset) const {
  if (box()->echoMode() != QLineEdit::Normal) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  if (offset == -2) offset = cursorPosition();
  // The inherited version finds the boundaries in what text() and characterCount() return, so it
  // works on the shown text.
  return QAccessibleTextInterface::textBeforeOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
  if (box()->echoMode() != QLineEdit::Normal) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  // The caret must be turned into a real offset before the shared code gets it.
  if (offset == -2) offset = cursorPosition();
  return QAccessibleTextInterface::textAfterOffset(offset, boundaryType, startOffset, endOffset);
}

QString LineEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int* startOffset, int* endOffset) const {
  // Offsets of -1 tell the reader that there is no such range.
  if (box()->echoMode() != QLineEdit::Normal) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  if (offset == -2) offset = cursorPosition();
  return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
}

int LineEditAccessible::characterCount() const { return Shown().size(); }

// Where the text starts inside the box, in the box's own coordinates.
static QRect TextArea(const QLineEdit* box) {
  // QLineEdit's own initStyleOption is protected, so the option is filled in by hand. The style
  // takes off the frame; the box's text margins are subtracted afterwards.
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth = box->hasFrame() ? 1 : 0;
  const QMargins m = box->textMargins();
  return box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box) - m;
}

QRect LineEditAccessible::characterRect(int offset) const {
  const QString s = Shown();
  // The caret position after the last character has no rectangle.
  if (offset < 0 || offset >= s.size()) return QRect();
  const QFontMetrics metrics(box()->font());
  const QRect area = TextArea(box());
  // The character starts where the text before it ends: with characters 10 pixels wide, offset 3
  // lies 30 pixels from the area's left edge.
  const int x = area.left() + metrics.horizontalAdvance(s.left(offset));
  const QRect local(x, area.top(), metrics.horizontalAdvance(s.at(offset)), area.height());
  return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
  const QString s = Shown();
  const QPoint local = box()->mapFromGlobal(point);
  if (!box()->rect().contains(local)) return -1;
  const QFontMetrics metrics(box()->font());
  const int x = local.x() - TextArea(box()).left();
  for (int i = 0; i < s.size(); ++i) {
    // Picks the first character whose right edge lies beyond x: with characters 10 pixels wide, x
    // = 25 gives offset 2, as does x = 20. A point left of the text gives the first character.
    if (metrics.horizontalAdvance(s.left(i + 1)) > x) return i;
  }
  // Inside the box but past the text, the answer is the end position.
  return s.size();
}

// Moving the caret makes the box scroll to it; the end index is ignored.
void LineEditAccessible::scrollToSubstring(int startIndex, int) { setCursorPosition(startIndex); }

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  // The box has one font and colour: one run holds it all.
  const int count = characterCount();
  // An offset equal to the length is valid, so a caret at the end still gets the run: for five
  // characters, offsets 0 to 5 all give 0 to 5.
  if (offset < 0 || offset > count) {
    *startOffset = *endOffset = -1;
    return QString();
  }
  *startOffset = 0;
  *endOffset = count;
  return QString();
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void LineEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  if (box()->isReadOnly() || box()->echoMode() != QLineEdit::Normal) return;
  const QString now = box()->text();
  // A range outside the text changes nothing; equal offsets are valid and make a plain insertion.
  if (startOffset < 0 || startOffset > endOffset || endOffset > now.size()) return;
  // Replacing 2 to 4 of "abcdef" with "X" gives "abXef" and puts the caret at 3. The caret is set
  // last because setText moves it to the end; setText also clears the undo history.
  box()->setText(now.left(startOffset) + text + now.mid(endOffset));
  box()->setCursorPosition(startOffset + static_cast<int>(text.size()));
}

}  // namespace chtets
