#include "ui/text_box.h"

#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace chtets {

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // Read-only alone hides the caret and lets no key move it.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { DropPlain(); });
  connect(this, &QPlainTextEdit::selectionChanged, this, [this] { DropPlain(); });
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
  mark_start_ = mark_end_ = 0;
  mark_region_valid_ = false;
  DropPlain();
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

void TextBox::ShowMark(int start, int end) {
  if (start >= end) start = end = 0;
  if (start == mark_start_ && end == mark_end_) return;
  // Only the pixels the mark's background leaves or newly covers change: the
  // text over every other pixel is drawn on the same background as before.
  // Repainting no more than those matters beyond the painting itself: the
  // estimate moves the mark a character at a time, and a repaint that
  // touches the pixels the last one handed to the X server waits for the
  // server first.
  const QRegion before = MarkRegion();
  const bool along_word = end == mark_end_ && start > mark_start_ && mark_start_ < mark_end_;
  if (!along_word) {
    DropPlain();
    plain_tried_ = false;
  } else if (!plain_tried_) {
    // Once a word, and only for a mark that moves along it (the voice's own
    // words jump from word to word): the word as marked so far.
    TakePlain();
    plain_tried_ = true;
  }
  mark_start_ = start;
  mark_end_ = end;
  mark_region_ = RegionOf(start, end);
  const QRegion changed = before.xored(mark_region_);
  if (along_word && PlainCovers(changed)) {
    from_plain_ += changed;
  } else {
    from_plain_ = QRegion();
  }
  if (!changed.isEmpty()) viewport()->update(changed);
}

void TextBox::TakePlain() {
  plain_ = QImage();
  const QRect word = mark_region_.boundingRect();
  QBackingStore* store = backingStore();
  QPaintDevice* screen = store != nullptr ? store->paintDevice() : nullptr;
  const QBrush base = viewport()->palette().brush(viewport()->backgroundRole());
  const QPalette& colours = palette();
  const QColor text = colours.color(QPalette::Active, QPalette::Text);
  // Drawn as the box draws a repaint of pixels of the word's line: its
  // background, then the text of the blocks and lines that reach those rows
  // in the text colour, in the format of the screen's image, or the text's
  // edges could blend differently. A word broken over two lines, scaled
  // screens, which round their pixels their own way, patterned backgrounds,
  // a text colour that changes with the window's state and a selection,
  // drawn over the text, are painted as usual (a selection made later
  // forgets the picture).
  if (!OnOneLine(mark_start_, mark_end_) || word.isEmpty() || screen == nullptr ||
      screen->devType() != QInternal::Image ||
      viewport()->devicePixelRatioF() != 1.0 || base.style() != Qt::SolidPattern ||
      colours.color(QPalette::Inactive, QPalette::Text) != text ||
      colours.color(QPalette::Disabled, QPalette::Text) != text || textCursor().hasSelection()) {
    return;
  }
  QImage plain(word.size(), static_cast<QImage*>(screen)->format());
  if (plain.isNull()) return;
  const QPointF offset = contentOffset();
  {
    QPainter painter(&plain);
    painter.translate(-word.topLeft());
    painter.fillRect(word, base);
    painter.setPen(text);
    // The lines next to the word's may share a row of pixels with it.
    const QTextBlock top = firstVisibleBlock();
    QTextBlock block = document()->findBlock(mark_start_);
    while (block != top && block.previous().isValid() &&
           blockBoundingGeometry(block.previous()).translated(offset).bottom() >= word.top()) {
      block = block.previous();
    }
    for (; block.isValid(); block = block.next()) {
      const QRectF place = blockBoundingGeometry(block).translated(offset);
      if (place.top() > word.bottom()) break;
      if (!block.isVisible() || place.bottom() < word.top()) continue;
      block.layout()->draw(&painter, place.topLeft(), {}, QRectF(word));
    }
  }
  plain_ = std::move(plain);
  plain_place_ = word;
  plain_offset_ = offset;
  // The caret blinks: where it may be is painted as usual (a caret moved
  // forgets the picture).
  plain_caret_ = cursorRect().adjusted(-cursorWidth() - 2, -1, cursorWidth() + 2, 1);
}

bool TextBox::OnOneLine(int start, int end) const {
  const QTextBlock block = document()->findBlock(start);
  if (start >= end || !block.contains(end - 1)) return false;
  const QTextLayout* layout = block.layout();
  return layout->lineForTextPosition(start - block.position()).lineNumber() ==
         layout->lineForTextPosition(end - 1 - block.position()).lineNumber();
}

bool TextBox::PlainCovers(const QRegion& region) const {
  return !plain_.isNull() && contentOffset() == plain_offset_ &&
         plain_place_.contains(region.boundingRect()) && !region.intersects(plain_caret_);
}

const QRegion& TextBox::MarkRegion() {
  // The places move only when the box scrolls or lays its text out again.
  const QPointF offset = contentOffset();
  if (!mark_region_valid_ || offset != mark_region_offset_) {
    mark_region_ = RegionOf(mark_start_, mark_end_);
    mark_region_offset_ = offset;
    mark_region_valid_ = true;
  }
  return mark_region_;
}

template <typename Each>
void TextBox::ForEachLineOf(int start, int end, Each each) const {
  if (start >= end) return;
  const QPointF offset = contentOffset();
  const int height = viewport()->height();
  for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
       block = block.next()) {
    if (!block.isVisible()) continue;
    const QRectF place = blockBoundingGeometry(block).translated(offset);
    if (place.top() > height) break;
    if (place.bottom() < 0) continue;
    const QTextLayout* layout = block.layout();
    const QPointF origin = place.topLeft() + layout->position();
    const int from = start - block.position();
    const int to = end - block.position();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const int a = std::max(from, line.textStart());
      const int b = std::min(to, line.textStart() + line.textLength());
      if (a >= b) continue;
      const qreal left = line.cursorToX(a);
      const qreal right = line.cursorToX(b);
      // Placed as the box places a selection: spaces past the line's text
      // left out, every pixel the characters touch filled.
      const QRectF cells =
          QRectF(std::min(left, right), line.y(), std::abs(right - left), line.height()) &
          line.naturalTextRect();
      if (cells.isEmpty()) continue;
      each(cells.translated(origin).toAlignedRect());
    }
  }
}

QRegion TextBox::RegionOf(int start, int end) const {
  QRegion region;
  ForEachLineOf(start, end, [&region](const QRect& place) { region += place; });
  return region;
}

void TextBox::paintEvent(QPaintEvent* event) {
  // The characters the estimate has just moved past look as they did
  // before the mark came to their word: most of reading's repaints.
  if (!from_plain_.isEmpty()) {
    const QRegion region = event->region();
    const bool plain_only = (region - from_plain_).isEmpty() && PlainCovers(region);
    from_plain_ = plain_only ? from_plain_ - region : QRegion();
    if (plain_only) {
      QPainter painter(viewport());
      for (const QRect& place : region) {
        painter.drawImage(place, plain_, place.translated(-plain_place_.topLeft()));
      }
      return;
    }
  }
  // The mark's background first: the text box draws its text over it.
  if (mark_start_ < mark_end_) {
    const QRegion marked = MarkRegion() & event->region();
    if (!marked.isEmpty()) {
      QPainter painter(viewport());
      for (const QRect& place : marked) painter.fillRect(place, kMarkBackground);
    }
  }
  QPlainTextEdit::paintEvent(event);
}

void TextBox::resizeEvent(QResizeEvent* event) {
  mark_region_valid_ = false;
  DropPlain();
  QPlainTextEdit::resizeEvent(event);
}

void TextBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) mark_region_valid_ = false;
  // Whatever changes how the text looks.
  DropPlain();
  QPlainTextEdit::changeEvent(event);
}

void TextBox::DropPlain() {
  plain_ = QImage();
  from_plain_ = QRegion();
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
