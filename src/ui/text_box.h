#pragma once

#include <QImage>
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
  // The reading mark's background, behind the light text on black.
  static inline const QColor kMarkBackground{0x30, 0x50, 0x80};

  // Lines up to this long keep their glyphs laid out between paints.
  static constexpr int kLongestCachedLine = 1 << 16;

  // Shows page, the caret at its start. CR, LF and tab keep their meaning;
  // every other control character becomes a space, one for one, so that
  // positions in the box stay those of page.
  void ShowPage(QString page);

  // Shows characters [start, end) of the box (its own positions) on the
  // reading mark's background, and no others; start >= end shows none. Only
  // the pixels whose background changes are painted again. The page's
  // text, the caret and any selection stay as they are.
  void ShowMark(int start, int end);
  int mark_start() const { return mark_start_; }
  int mark_end() const { return mark_end_; }

  std::function<void()> on_click;
  std::function<void()> on_double_click;
  std::function<void(const QKeyEvent&)> on_key_down;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Calls each with the place in the viewport of the characters [start, end)
  // on each line of the box that shows some of them.
  template <typename Each>
  void ForEachLineOf(int start, int end, Each each) const;
  // The pixels the mark's background covers on those places.
  QRegion RegionOf(int start, int end) const;

  // RegionOf the mark where the box now shows it.
  const QRegion& MarkRegion();
  // Takes the look of the mark's word without the mark; DropPlain forgets it.
  void TakePlain();
  void DropPlain();
  // Whether the characters [start, end) are all on one line of the box.
  bool OnOneLine(int start, int end) const;
  // Whether that look is the box's own now for every pixel of region.
  bool PlainCovers(const QRegion& region) const;

  int mark_start_ = 0;
  int mark_end_ = 0;
  // MarkRegion as last found, and the content offset it was found at; not
  // valid once the text may have been laid out again.
  QRegion mark_region_;
  QPointF mark_region_offset_;
  bool mark_region_valid_ = false;
  // The mark's word without the mark, at plain_place_ in the viewport when
  // the content offset was plain_offset_; null when not taken.
  QImage plain_;
  QRect plain_place_;
  QPointF plain_offset_;
  // Where the caret may be drawn, in the viewport then.
  QRect plain_caret_;
  // What is still to be painted from plain_.
  QRegion from_plain_;
  // Whether plain_ was taken, or found not to be had, for the mark's word.
  bool plain_tried_ = false;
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
