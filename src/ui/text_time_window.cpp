/*
 * Fills three boxes with ComputeTextTime's figures, once each time the window is opened.
 * ShowAndCount shows the window and queues CountOnce, and the activation event calls it too;
 * TextTimeShown_ lets whichever comes first do the count and turns the other away. The figures
 * come back through SetBox and Repaint. Closing clears the flag, so the next showing counts
 * afresh.
 */
#include "ui/text_time_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "core/main_form.h"
#include "platform/qt_text.h"
#include "ui/accessible_names.h"
#include "ui/dialog_support.h"

namespace chtets {

TextTimeWindow::TextTimeWindow(ReaderState& st)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      st_(st) {
  setWindowTitle(QString::fromUtf8("Время текста"));
  SetClientSizeTwips(this, 3585, 2145);
  AddControl(new QLabel(QString::fromUtf8("Всего:"), this), "Label1", 240, 480, 975, 255);
  AddControl(new QLabel(QString::fromUtf8("Осталось:"), this), "Label2", 240, 960, 1095, 255);
  Text1_ = AddControl(new QLineEdit(this), "Text1", 1440, 360, 1815, 375);
  Text2_ = AddControl(new QLineEdit(this), "Text2", 1440, 960, 1815, 375);
  Text3_ = AddControl(new QLineEdit(this), "Text3", 240, 1440, 3015, 375);
  setTabOrder(Text1_, Text2_);
  setTabOrder(Text2_, Text3_);
  NameTextTimeControls(this);
  new DialogKeys(this, [this](int key) {
    if (!IsEnterKey(key) && key != Qt::Key_Escape) return false;
    close();
    return true;
  });
}

void TextTimeWindow::ShowAndCount() {
  if (!isVisible()) {
    TextTimeShown_ = false;
    QRect frame = rect();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
    Text1_->setFocus(Qt::ActiveWindowFocusReason);
  }
  show();
  raise();
  activateWindow();
  // Paints the window now, since the count runs on this same thread and holds back ordinary paint
  // events until it is done.
  repaint();
  // A desktop may refuse to activate a window it did not ask for; the count
  // must not wait for that.
  QTimer::singleShot(0, this, [this] { CountOnce(); });
}

void TextTimeWindow::CountOnce() {
  if (TextTimeShown_ || !isVisible()) return;
  ComputeTextTime(st_, *this);
  TextTimeShown_ = true;
}

void TextTimeWindow::SetBox(int box, const std::string& cp1251) {
  QLineEdit* target = box == 1 ? Text1_ : box == 2 ? Text2_ : Text3_;
  target->setText(ToQString(cp1251));
}

void TextTimeWindow::Repaint() {
  Text1_->repaint();
  Text2_->repaint();
  Text3_->repaint();
}

bool TextTimeWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) CountOnce();
  return QWidget::event(event);
}

void TextTimeWindow::closeEvent(QCloseEvent* event) {
  TextTimeShown_ = false;
  // FocusWindow is skipped unless BlackScreen is kFalse, but the text box is given the focus
  // either way.
  if (st_.BlackScreen == kFalse) st_.MainForm->FocusWindow();
  st_.MainForm->FocusText1();
  event->accept();
}

}  // namespace chtets
