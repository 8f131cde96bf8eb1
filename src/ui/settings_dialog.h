#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "core/reader_state.h"

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;

namespace chtets {

class KeysUntilFocused;

// Form3, "Сервис": the timing coefficients, the page size, "Auto KIV",
// "Помалкивать" and "Как написано" (the reading rules off), the built-in values, and a trial text colour for the main
// window.
//
// The dialog is loaded anew for every showing and deletes itself when it
// closes. While it is up the main window is disabled by its caller; every
// way of closing it (the close box, Esc, the end of "ОК") enables the main
// window again through st.MainForm.
//
// Numbers are shown and read in the default QLocale (its decimal separator,
// no group separator); the 32-bit values show seven significant digits.
class SettingsDialog : public QWidget {
 public:
  // set_text_colour recolours the main window's text box; say, when given,
  // speaks for the dialog (SettingsDialogVoice): where it is when shown, the
  // control under the focus, what "ОК", "Default" and closing did. Requires
  // st.MainForm; st must outlive the dialog.
  SettingsDialog(ReaderState& st, std::function<void(const QColor&)> set_text_colour,
                 std::function<void(const std::string&)> say = {});

  // "ОК" (Command1): takes the values in order and closes the dialog. A text
  // that is not a number, or a page size beyond 16 bits, ends it at that
  // field: the values before it are taken, the rest stay as they were, the
  // dialog stays open with the focus on that field, and the field is said.
  // A changed page size rebuilds the shown page from PageLine. Returns true
  // when every value was taken.
  bool TakeValues();

  // "Default" (Command3): the built-in values into the seven boxes; nothing
  // else changes until "ОК".
  void ShowDefaults();

  // Click on Label8: the text colour toggles between pure green and the
  // system's 3D light colour, on the label and on the main window's text.
  void ToggleTextColour();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QLineEdit* AddField(QWidget* parent, const char* name, int left, int top, int width,
                      const char* tooltip);
  void ShowValues();
  bool TakeEachValue();
  void Speak(const std::string& text);

  ReaderState& st_;
  std::function<void(const QColor&)> set_text_colour_;
  std::function<void(const std::string&)> say_;
  KeysUntilFocused* keys_until_focused_ = nullptr;
  QLineEdit* refused_ = nullptr;  // the field "ОК" stopped at
  bool taken_ = false;
  bool text_green_ = false;
  QLineEdit* Text1_ = nullptr;
  QLineEdit* Text2_ = nullptr;
  QLineEdit* Text3_ = nullptr;
  QLineEdit* Text4_ = nullptr;
  QLineEdit* Text5_ = nullptr;
  QLineEdit* Text6_ = nullptr;
  QLineEdit* Text7_ = nullptr;
  QCheckBox* Check1_ = nullptr;
  QCheckBox* Check2_ = nullptr;
  QCheckBox* Check3_ = nullptr;
  QLabel* Label8_ = nullptr;
};

}  // namespace chtets
