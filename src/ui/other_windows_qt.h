#pragma once

#include <QPointer>
#include <memory>

#include "reading/other_windows.h"
#include "ui/black_screen.h"

namespace chtets {

class MainWindow;
class OpenDialog;
class SettingsDialog;
class SpokenLine;
class SpokenList;
class TextTimeWindow;
class VoiceMenu;

// The open dialog, the settings dialog, the time-of-text window and the
// black screen of a main window, each made on its first showing. Runs the
// main window's Timer3, Timer4 and Timer5 ticks.
//
// The windows are top-level windows of their own: disabling the main window
// must not disable them.
class OtherWindowsQt : public OtherWindows {
 public:
  // Becomes main's other windows and timer ticks until it is destroyed;
  // main must outlive it.
  explicit OtherWindowsQt(MainWindow& main);
  ~OtherWindowsQt() override;
  OtherWindowsQt(const OtherWindowsQt&) = delete;
  OtherWindowsQt& operator=(const OtherWindowsQt&) = delete;

  void ShowOpenDialog() override;
  void ShowSettingsDialog() override;
  void ShowTextTime() override;
  void SwitchBlackScreen() override;
  void LeaveBlackScreen() override;
  void ShowVoiceMenu(const std::vector<std::string>& voices, const std::string& in_use) override;
  void ShowBookmarks() override;
  void ShowChapters() override;
  void ShowSearch() override;
  void ShowGoTo() override;

  // The windows made so far; null before their first showing (and for the
  // settings dialog, once it has closed).
  OpenDialog* open_dialog() const { return open_dialog_.get(); }
  SettingsDialog* settings_dialog() const;
  TextTimeWindow* text_time_window() const { return text_time_window_.get(); }
  VoiceMenu* voice_menu() const { return voice_menu_.get(); }
  BlackScreenWindow* black_screen() const { return black_screen_.get(); }
  SpokenList* bookmarks_list() const { return bookmarks_.get(); }
  SpokenList* chapters_list() const { return chapters_.get(); }
  SpokenLine* search_box() const { return search_.get(); }

 private:
  BlackScreenWindow& Cover();

  MainWindow& main_;
  WanderRandom wander_;
  std::unique_ptr<OpenDialog> open_dialog_;
  QPointer<SettingsDialog> settings_dialog_;
  std::unique_ptr<TextTimeWindow> text_time_window_;
  std::unique_ptr<BlackScreenWindow> black_screen_;
  std::unique_ptr<VoiceMenu> voice_menu_;
  std::unique_ptr<SpokenList> bookmarks_;
  std::unique_ptr<SpokenList> chapters_;
  std::unique_ptr<SpokenLine> search_;
  std::unique_ptr<SpokenLine> go_to_;
};

}  // namespace chtets
