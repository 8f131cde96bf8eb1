#pragma once

#include <functional>
#include <map>

#include "core/main_form.h"

namespace chtets {

// A main window held in memory: the text, the caret, the captions, the check
// boxes and the timers, with no screen. chtets-cli reads its pages through it,
// and the tests' recording form builds on it.
class MemoryForm : public MainForm {
 public:
  // Runs when a check box value really changes (the box's click handler).
  std::function<void(Check)> on_check_click;

  void ShowText(const std::string& text) override;
  int32_t TextLength() const override;
  int32_t CaretPosition() const override;
  void SetCaretPosition(int32_t pos) override;
  std::string SelectedText() const override;
  void FocusText1() override;
  void SetCaption(Caption which, const std::string& text) override;
  std::string CaptionOf(Caption which) const override;
  uint8_t CheckValue(Check which) const override;
  void SetCheckValue(Check which, uint8_t value) override;
  void FocusCheck(Check which) override;
  void SetTimerEnabled(Timer which, bool enabled) override;
  bool TimerEnabled(Timer which) const override;
  int32_t WindowTop() const override;
  int32_t WindowLeft() const override;
  void MoveWindow(int32_t top, int32_t left) override;
  void SetWindowState(WindowState state) override;
  void FocusWindow() override;
  void SetWindowEnabled(bool enabled) override;
  void SetFontSize(int points) override;

  // What the window holds now, for callers that look without a screen.
  const std::string& text() const { return text_; }
  void SetSelection(int32_t start, int32_t length);
  WindowState window_state() const { return window_state_; }
  bool window_enabled() const { return window_enabled_; }
  int font_size() const { return font_size_; }

 private:
  std::string text_;
  int32_t caret_ = 0;
  int32_t selection_length_ = 0;
  std::map<Caption, std::string> captions_;
  std::map<Check, uint8_t> checks_;
  std::map<Timer, bool> timers_;
  int32_t top_ = 0;
  int32_t left_ = 0;
  WindowState window_state_ = WindowState::Normal;
  bool window_enabled_ = true;
  int font_size_ = 0;
};

}  // namespace chtets
