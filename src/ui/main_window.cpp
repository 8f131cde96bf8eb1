#include "ui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <utility>

#include "reading/feedback.h"
#include "reading/page_switches.h"
#include "reading/reading_clock.h"
#include "reading/start_up.h"
#include "reading/voice_follow.h"
#include "reading/voice_menu.h"
#include "ui/accessible_names.h"
#include "ui/key_preview.h"
#include "ui/qt_main_form.h"

namespace chtets {

MainWindow::MainWindow(std::string app_dir, const PlatformParts& platform)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      app_dir_(std::move(app_dir)),
      speech_(platform.clipboard, platform.keys, platform.voice),
      reader_(st_, platform.clipboard) {
  setWindowTitle(QString::fromUtf8("Чтец"));
  controls_ = BuildMainWindowLayout(this);
  InstallWindowRoles();
  NameMainWindowControls(this);
  form_ = std::make_unique<QtMainForm>(this, controls_);
  st_.MainForm = form_.get();
  st_.Speech = &speech_;
  st_.Starter = &platform.starter;
  st_.Clock = &platform.clock;
  reader_.voice_rate = &link_rate_;
  speech_.on_report = [this](const link::Message& m) {
    if (m.kind == link::Kind::kRate) {
      OnVoiceRate(reader_, static_cast<int>(m.number));
    } else if (!OnVoiceMenuReport(reader_, m)) {
      OnVoiceReport(reader_, m);
    }
  };
  // Said once chtets-voice, just started, listens.
  speech_.on_link_state = [this](bool up) {
    if (up) {
      SayWhatWaits(reader_);
    } else {
      OnVoiceLinkLost(reader_);
    }
  };
  voice_listens_wait_.setSingleShot(true);
  voice_listens_wait_.setInterval(kVoiceListensWaitMs);
  connect(&voice_listens_wait_, &QTimer::timeout, this, [this] { SayWhatWaits(reader_); });
  ticks_[static_cast<size_t>(Timer::Timer1)] = [this] {
    ReadingTick(reader_);
    QTimer* timer = controls_.timers[static_cast<size_t>(Timer::Timer1)];
    const int ms = ReadingTickMs(reader_);
    if (timer->isActive() && timer->interval() != ms) timer->setInterval(ms);
  };
  ticks_[static_cast<size_t>(Timer::Timer2)] = [this] { AutosaveTick(reader_); };
  for (size_t i = 0; i < ticks_.size(); ++i) {
    connect(controls_.timers[i], &QTimer::timeout, this, [this, i] {
      if (ticks_[i]) ticks_[i]();
    });
  }
  ConnectControls();
  ConnectKeys();
  ConnectActivation();
}

MainWindow::~MainWindow() = default;

MainForm& MainWindow::form() { return *form_; }

void MainWindow::StartUp() { chtets::StartUp(reader_, app_dir_); }

void MainWindow::SetTimerTick(Timer which, std::function<void()> tick) {
  ticks_[static_cast<size_t>(which)] = std::move(tick);
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The first showing counts as the first activation, also where no window
  // manager ever activates a window; after the window has been laid out.
  QTimer::singleShot(0, this, [this] { Activate(); });
}

void MainWindow::ConnectActivation() {
  // Only a change from another window of the program counts: coming back
  // from another program finds this window the last active one. Menus and
  // tooltips are no windows of the program in that sense.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
    if (now == nullptr || now->type() == Qt::Popup || now->type() == Qt::ToolTip) return;
    const bool is_main = now == windowHandle();
    if (is_main && !main_was_active_) Activate();
    main_was_active_ = is_main;
  });
}

void MainWindow::Activate() {
  if (shut_down_) return;
  const bool first = st_.Activated == kFalse;
  OnMainWindowActivate(st_);
  if (!first) return;
  // Ready: the book and the place, once the voice listens (or its wait is
  // over), so that the start of the program is not silence.
  SayReady(reader_);
  if (!reader_.said_once_voice_listens.empty() && !voice_listens_wait_.isActive()) {
    voice_listens_wait_.start();
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  if (shut_down_) return;
  shut_down_ = true;
  ShutDown(reader_);
  for (QTimer* timer : controls_.timers) timer->stop();
  if (on_closed) on_closed();
}

}  // namespace chtets
