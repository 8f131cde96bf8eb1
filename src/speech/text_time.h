#pragma once

#include <string>

#include "core/reader_state.h"

namespace chtets {

// The three boxes of the time-of-text window, shown while counting.
class TextTimeBoxes {
 public:
  virtual ~TextTimeBoxes() = default;
  // Box 1 is the total, 2 the time left (or the progress), 3 the share read.
  virtual void SetBox(int box, const std::string& cp1251) = 0;
  // Paints the boxes at once, in the middle of the count.
  virtual void Repaint() = 0;
};

// What one count found.
struct TextTime {
  float total_seconds = 0;
  float left_seconds = 0;
  int read_percent = 0;
};

// Counts every line of the text, sets SecPerLine to the exact average,
// fills the boxes (at the voice's measured pace once there is one), refreshes Label5 when a page is shown, and while stopped
// speaks the share read through the speech link.
//
// Lines 1 to CurLine (line 1 when CurLine is 0) count as read, the rest as
// left; PageAdd enters both the total and the time left once. While counting,
// box 2 shows the whole percentage of lines counted, repainted at most 100
// times. Box 3 reads "Прочитано: R %  из N строк". With no lines nothing is
// read (R is 0) and SecPerLine stays as it was; when the total is 0 seconds,
// R is the share of the lines read instead.
TextTime ComputeTextTime(ReaderState& st, TextTimeBoxes& boxes);

}  // namespace chtets
