/*
 * Holds the window's state in plain fields and maps, which the setters write and the getters read
 * back. The selection starts at the caret, so showing a text or moving the caret clears it. Timers
 * are mere flags that nothing here fires, and only SetCheckValue calls out, through
 * on_check_click.
 */
#include "core/memory_form.h"

#include <algorithm>

namespace chtets {

void MemoryForm::ShowText(const std::string& text) {
  text_ = text;
  caret_ = 0;
  selection_length_ = 0;
}

int32_t MemoryForm::TextLength() const { return static_cast<int32_t>(text_.size()); }

int32_t MemoryForm::CaretPosition() const { return caret_; }

void MemoryForm::SetCaretPosition(int32_t pos) {
  caret_ = std::clamp(pos, 0, TextLength());
  selection_length_ = 0;
}

void MemoryForm::SetSelection(int32_t start, int32_t length) {
  // The start is clamped first because the room for the length depends on it: in a text of 10,
  // start 8 and length 5 select 2 characters.
  caret_ = std::clamp(start, 0, TextLength());
  selection_length_ = std::clamp(length, 0, TextLength() - caret_);
}

std::string MemoryForm::SelectedText() const {
  // The caret is kept within the text, so substr cannot throw here.
  return text_.substr(static_cast<size_t>(caret_), static_cast<size_t>(selection_length_));
}

void MemoryForm::FocusText1() {}

void MemoryForm::SetCaption(Caption which, const std::string& text) { captions_[which] = text; }

std::string MemoryForm::CaptionOf(Caption which) const {
  auto it = captions_.find(which);
  return it == captions_.end() ? std::string() : it->second;
}

uint8_t MemoryForm::CheckValue(Check which) const {
  auto it = checks_.find(which);
  return it == checks_.end() ? 0 : it->second;
}

void MemoryForm::SetCheckValue(Check which, uint8_t value) {
  if (CheckValue(which) == value) return;
  checks_[which] = value;
  // The value is stored before the handler runs, so the handler reads the new one, and setting the
  // same value again from inside it returns early instead of recursing.
  if (on_check_click) on_check_click(which);
}

void MemoryForm::FocusCheck(Check) {}

void MemoryForm::SetTimerEnabled(Timer which, bool enabled) { timers_[which] = enabled; }

bool MemoryForm::TimerEnabled(Timer which) const {
  auto it = timers_.find(which);
  return it != timers_.end() && it->second;
}

int32_t MemoryForm::WindowTop() const { return top_; }
int32_t MemoryForm::WindowLeft() const { return left_; }

void MemoryForm::MoveWindow(int32_t top, int32_t left) {
  top_ = top;
  left_ = left;
}

void MemoryForm::SetWindowState(WindowState state) { window_state_ = state; }
void MemoryForm::FocusWindow() {}
void MemoryForm::SetWindowEnabled(bool enabled) { window_enabled_ = enabled; }
void MemoryForm::SetFontSize(int points) { font_size_ = points; }

}  // namespace chtets
