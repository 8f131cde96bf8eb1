#pragma once

#include <cstdint>
#include <string>

namespace chtets {

// The controls of the main window that shared procedures reach.
enum class Caption { Label1, Label2, Label5, Label6, Label7, Command2 };
enum class Check { Check1, Check2, Check3, Check4, Check6, Check7 };
enum class Timer { Timer1, Timer2, Timer3, Timer4, Timer5 };
enum class WindowState { Normal, Minimized, Maximized };

// The main window as the procedures of the reader see it.
//
// Texts are CP1251. Caret positions count characters of the shown text from 0,
// a CR LF pair counting as two; the window maps them to its own widget.
class MainForm {
 public:
  virtual ~MainForm() = default;

  // Text1, the page. ShowText replaces the whole text and puts the caret at 0.
  virtual void ShowText(const std::string& text) = 0;
  virtual int32_t TextLength() const = 0;
  virtual int32_t CaretPosition() const = 0;
  // Puts the caret at pos (clamped to 0 .. TextLength) and scrolls it into view.
  virtual void SetCaretPosition(int32_t pos) = 0;
  // Shows pos as the place being read. A window may mark it without moving
  // the caret a screen reader follows (so that it does not speak over the
  // book); CaretPosition then gives pos until the caret itself is next moved.
  // The default moves the caret.
  virtual void MoveReadingMark(int32_t pos) { SetCaretPosition(pos); }
  // The text the user has selected in Text1 (empty when none).
  virtual std::string SelectedText() const = 0;
  virtual void FocusText1() = 0;

  // Captions of the labels and of the start button Command2.
  virtual void SetCaption(Caption which, const std::string& text) = 0;
  virtual std::string CaptionOf(Caption which) const = 0;

  // Check boxes hold 0 (clear) or 1 (ticked). Setting a value that differs
  // from the present one runs the box's click handler before returning, just
  // as a click would; setting the same value runs nothing.
  virtual uint8_t CheckValue(Check which) const = 0;
  virtual void SetCheckValue(Check which, uint8_t value) = 0;
  virtual void FocusCheck(Check which) = 0;

  // The five timers; enabling a timer restarts its period.
  virtual void SetTimerEnabled(Timer which, bool enabled) = 0;
  virtual bool TimerEnabled(Timer which) const = 0;

  // The window itself; places are in twips.
  virtual int32_t WindowTop() const = 0;
  virtual int32_t WindowLeft() const = 0;
  virtual void MoveWindow(int32_t top, int32_t left) = 0;
  virtual void SetWindowState(WindowState state) = 0;
  virtual void FocusWindow() = 0;
  virtual void SetWindowEnabled(bool enabled) = 0;
  virtual void SetFontSize(int points) = 0;
};

}  // namespace chtets
