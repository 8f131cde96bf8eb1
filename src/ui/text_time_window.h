#pragma once

#include <QWidget>

#include "core/reader_state.h"
#include "speech/text_time.h"

class QLineEdit;

namespace chtets {

// Form4, "Время текста": how long the whole text takes to speak, how long its
// rest takes, and the share read, counted by ComputeTextTime.
//
// Shown without blocking; the main window stays usable. The count runs once
// per showing, when the window first becomes active (or, on a desktop that
// does not activate it, right after it is shown); coming back to the shown
// window keeps its figures. Enter or Esc in any of its controls closes it,
// and closing gives the main window's text box the focus.
class TextTimeWindow : public QWidget, public TextTimeBoxes {
 public:
  // Requires st.MainForm; st must outlive the window.
  explicit TextTimeWindow(ReaderState& st);

  // Shows the window centred on the screen and brings it to the front. A
  // window already shown keeps its figures.
  void ShowAndCount();

  void SetBox(int box, const std::string& cp1251) override;
  void Repaint() override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CountOnce();

  ReaderState& st_;
  bool TextTimeShown_ = false;
  QLineEdit* Text1_ = nullptr;
  QLineEdit* Text2_ = nullptr;
  QLineEdit* Text3_ = nullptr;
};

}  // namespace chtets
