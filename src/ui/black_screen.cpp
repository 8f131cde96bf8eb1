/*
 * Runs the black screen: a cover window hides the display while the main window is minimized or
 * wanders behind it. SwitchBlackScreen and LeaveBlackScreen set the BlackScreen flag, and the
 * timer handlers check it on each tick before they move or minimize anything. The cover forwards
 * its key events to the main window.
 */
#include "ui/black_screen.h"

#include <QCoreApplication>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <memory>

#include "core/main_form.h"
#include "reading/shared_steps.h"

namespace chtets {
namespace {

// The wander's step factor, in twips.
constexpr double kWanderTwips = 200;

// The difference of two draws of 0 to 199 lies between -199 and 199 and centres on zero, so the
// window has no steady drift. Draws of 0.75 and 0.2 give 150 - 40 = 110.
int WanderStep(WanderRandom& random) {
  const int forward = static_cast<int>(std::floor(kWanderTwips * random.Next()));
  const int back = static_cast<int>(std::floor(kWanderTwips * random.Next()));
  return forward - back;
}

}  // namespace

double WanderRandom::Next() {
  // The + 1 keeps the quotient below 1, so the floor in WanderStep never reaches 200.
  constexpr double kSpan = double{std::minstd_rand::max()} - std::minstd_rand::min() + 1;
  return (engine_() - std::minstd_rand::min()) / kSpan;
}

void SwitchBlackScreen(Reader& r, Cover& cover) {
  if (r.st.BlackScreen != kFalse) {
    LeaveBlackScreen(r, cover);
    return;
  }
  cover.ShowCover();
  r.st.BlackScreen = kTrue;
  r.st.MainForm->SetWindowState(WindowState::Minimized);
  // OnTimer4Tick turns this timer off again, so it acts once per switch.
  r.st.MainForm->SetTimerEnabled(Timer::Timer4, true);
}

void LeaveBlackScreen(Reader& r, Cover& cover) {
  // Without this check a call with the black screen off would still force the window state to
  // Normal.
  if (r.st.BlackScreen == kFalse) return;
  cover.HideCover();
  r.st.BlackScreen = kFalse;
  r.st.MainForm->SetWindowState(WindowState::Normal);
}

void OnTimer3Tick(Reader& r, WanderRandom& random, bool window_movable) {
  if (r.st.Stopped != kFalse) return;
  MainForm& form = *r.st.MainForm;
  CaretLineToTop(form, r.CaretMark);
  if (form.CheckValue(Check::Check2) != 0) form.FocusCheck(Check::Check2);
  if (r.st.BlackScreen == kFalse) return;
  const int down = WanderStep(random);
  if (window_movable) form.MoveWindow(form.WindowTop() + down, form.WindowLeft());
  // Drawn even when the window cannot move, so a tick with the black screen on uses four random
  // numbers either way.
  const int right = WanderStep(random);
  if (window_movable) form.MoveWindow(form.WindowTop(), form.WindowLeft() + right);
}

void OnTimer4Tick(Reader& r) {
  MainForm& form = *r.st.MainForm;
  CaretLineToTop(form, form.CaretPosition());
  form.SetTimerEnabled(Timer::Timer4, false);
  if (r.st.BlackScreen != kFalse) form.SetWindowState(WindowState::Minimized);
}

void OnTimer5Tick(Reader& r) {
  if (r.st.BlackScreen != kFalse) r.st.MainForm->SetWindowState(WindowState::Minimized);
  r.st.MainForm->SetTimerEnabled(Timer::Timer5, false);
}

// main_window is kept as the target for keys, not as the parent, so Qt does not delete the cover
// with it.
BlackScreenWindow::BlackScreenWindow(ReaderState& st, QWidget* main_window)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), st_(st), main_window_(main_window) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::black);
  setPalette(palette);
  setCursor(Qt::BlankCursor);
  setAccessibleName(QString::fromUtf8("чёрный экран"));
}

void BlackScreenWindow::ShowCover() {
  // Without a window manager no window state is honoured, so the cover
  // takes the screen's size itself as well.
  setGeometry(screen()->geometry());
  showFullScreen();
  raise();
}

void BlackScreenWindow::HideCover() { hide(); }

bool BlackScreenWindow::event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Show || type == QEvent::WindowActivate) st_.MainForm->FocusText1();
  // The main window has no handle until its native window exists; until then keys take the default
  // path.
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
      main_window_->windowHandle() != nullptr) {
    // sendEvent does not take ownership, so the copy is freed here, while the original stays with
    // Qt.
    std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(main_window_->windowHandle(), copy.get());
    return true;
  }
  return QWidget::event(event);
}

}  // namespace chtets
