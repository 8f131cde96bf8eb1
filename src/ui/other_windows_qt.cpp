#include "ui/other_windows_qt.h"

#include "ui/main_window.h"
#include "ui/open_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/text_time_window.h"
#include "ui/voice_menu.h"

namespace chtets {

OtherWindowsQt::OtherWindowsQt(MainWindow& main) : main_(main) {
  main_.SetOtherWindows(this);
  main_.SetTimerTick(Timer::Timer3, [this] {
    // A minimised window cannot be moved; it keeps its place for when it
    // is restored.
    OnTimer3Tick(main_.reader(), wander_, !main_.isMinimized());
  });
  main_.SetTimerTick(Timer::Timer4, [this] { OnTimer4Tick(main_.reader()); });
  main_.SetTimerTick(Timer::Timer5, [this] { OnTimer5Tick(main_.reader()); });
}

OtherWindowsQt::~OtherWindowsQt() {
  main_.SetOtherWindows(nullptr);
  for (Timer timer : {Timer::Timer3, Timer::Timer4, Timer::Timer5}) main_.SetTimerTick(timer, {});
  delete settings_dialog_;
}

SettingsDialog* OtherWindowsQt::settings_dialog() const { return settings_dialog_; }

void OtherWindowsQt::ShowOpenDialog() {
  if (!open_dialog_) open_dialog_ = std::make_unique<OpenDialog>(main_.reader());
  open_dialog_->ShowDialog();
}

void OtherWindowsQt::ShowSettingsDialog() {
  if (!settings_dialog_) {
    settings_dialog_ = new SettingsDialog(main_.state(), [this](const QColor& colour) {
      TextBox* text = main_.controls().Text1;
      QPalette palette = text->palette();
      palette.setColor(QPalette::Text, colour);
      text->setPalette(palette);
    });
  }
  settings_dialog_->show();
  settings_dialog_->raise();
  settings_dialog_->activateWindow();
}

void OtherWindowsQt::ShowTextTime() {
  if (!text_time_window_) text_time_window_ = std::make_unique<TextTimeWindow>(main_.state());
  text_time_window_->ShowAndCount();
}

BlackScreenWindow& OtherWindowsQt::Cover() {
  if (!black_screen_) black_screen_ = std::make_unique<BlackScreenWindow>(main_.state(), &main_);
  return *black_screen_;
}

void OtherWindowsQt::SwitchBlackScreen() { chtets::SwitchBlackScreen(main_.reader(), Cover()); }

void OtherWindowsQt::ShowVoiceMenu(const std::vector<std::string>& voices) {
  if (!voice_menu_) voice_menu_ = std::make_unique<VoiceMenu>(main_.reader());
  voice_menu_->ShowVoices(voices);
}

void OtherWindowsQt::LeaveBlackScreen() {
  if (black_screen_) chtets::LeaveBlackScreen(main_.reader(), *black_screen_);
}

}  // namespace chtets
