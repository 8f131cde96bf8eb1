#include "ui/text_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace chtets {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only alone hides the caret and lets no key move it.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TextBox::ShowPage(QString page) {
  qsizetype word = 0;
  qsizetype longest_word = 0;
  for (QChar& c : page) {
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || u == 0x7F;
    if (control && u != '\r' && u != '\n' && u != '\t') c = u' ';
    word = c.isSpace() ? 0 : word + 1;
    longest_word = std::max(longest_word, word);
  }
  // Breaking at word boundaries, with a word too long for a line broken
  // anywhere, looks for a boundary again at every line of such a word: a
  // word of a megabyte takes most of a minute. Past a length no real word has,
  // the page is broken anywhere instead, which costs nothing extra. The old
  // page goes first, or the new mode would lay it out again.
  clear();
  setWordWrapMode(longest_word > kLongestWord ? QTextOption::WrapAnywhere
                                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
  setPlainText(page);
  // A line's shaped glyphs are otherwise thrown away after every paint, so
  // each move of the reading mark shaped its line twice more (the word's end,
  // the repaint): most of what reading costs. Kept, they cost a few tens of bytes a
  // character; a line longer than any a page is made of stays as it was.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    if (block.length() <= kLongestCachedLine) block.layout()->setCacheEnabled(true);
  }
}

void TextBox::keyPressEvent(QKeyEvent* event) {
  // The reader's moves by sentence and chapter: the main window has acted
  // on them already, the caret must not move a word or a page as well.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if ((mods == Qt::ControlModifier && (key == Qt::Key_Left || key == Qt::Key_Right)) ||
      (mods == Qt::AltModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown))) {
    event->accept();
    if (on_key_down) on_key_down(*event);
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
  if (on_key_down) on_key_down(*event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && on_click) on_click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  QPlainTextEdit::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && on_double_click) on_double_click();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click)
    on_click();
}

}  // namespace chtets
