#pragma once

#include <array>
#include <string>

#include "core/main_form.h"
#include "ui/caret_map.h"
#include "ui/main_window_layout.h"

namespace chtets {

// The main window's controls as the reader's procedures see them. Keeps the
// shown text as CP1251 and maps caret positions between the reader's count
// (CR LF is two characters) and the text box's (one block separator).
class QtMainForm : public MainForm {
 public:
  // window is the main window; controls are its own.
  QtMainForm(QWidget* window, const MainWindowControls& controls);

  void ShowText(const std::string& text) override;
  int32_t TextLength() const override;
  int32_t CaretPosition() const override;
  void SetCaretPosition(int32_t pos) override;
  // Highlights the word at pos, keeping it in view, and leaves the caret
  // where it is: no caret-moved event reaches a screen reader while reading.
  void MoveReadingMark(int32_t pos) override;
  // Puts the caret where the reading mark is, when one is shown, so that a
  // key the text box handles starts from the word being read.
  void PlaceCaretAtMark();
  std::string SelectedText() const override;
  void FocusText1() override;
  void SetCaption(Caption which, const std::string& text) override;
  std::string CaptionOf(Caption which) const override;
  uint8_t CheckValue(Check which) const override;
  // Runs the box's handler, through its toggled signal, when value changes.
  void SetCheckValue(Check which, uint8_t value) override;
  void FocusCheck(Check which) override;
  // A timer enabled starts at the interval it was made with.
  void SetTimerEnabled(Timer which, bool enabled) override;
  bool TimerEnabled(Timer which) const override;
  int32_t WindowTop() const override;
  int32_t WindowLeft() const override;
  void MoveWindow(int32_t top, int32_t left) override;
  // Bringing the window back from minimised also makes it the active one.
  void SetWindowState(WindowState state) override;
  void FocusWindow() override;
  void SetWindowEnabled(bool enabled) override;
  void SetFontSize(int points) override;

 private:
  void HideMark();

  QWidget* window_;
  MainWindowControls controls_;
  std::string text_;
  // The reading mark, when it stands in for the caret.
  int32_t mark_ = 0;
  bool mark_shown_ = false;
  bool moving_caret_ = false;
  // The word end and the scrolling at which the mark was last seen in view;
  // an end of -1 when the mark must be looked at again.
  int in_view_end_ = -1;
  int in_view_scroll_ = 0;
  CaretMap caret_map_;
  // The timers' own intervals, in ms, whatever a tick made of them since.
  std::array<int, 5> intervals_{};
  // The captions as given, so that a text reads back exactly.
  std::array<std::string, 6> captions_;
};

}  // namespace chtets
