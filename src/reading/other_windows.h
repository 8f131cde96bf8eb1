#pragma once

#include <string>
#include <vector>

namespace chtets {

// The windows beyond the main one, as the main window's commands open them.
// The Qt windows implement it; tests use a recording fake.
class OtherWindows {
 public:
  virtual ~OtherWindows() = default;
  // The open dialog, shown without blocking; the main window is already
  // disabled and enables itself again when the dialog finishes or closes.
  virtual void ShowOpenDialog() = 0;
  // The reading settings dialog, likewise.
  virtual void ShowSettingsDialog() = 0;
  // The time-of-text window; the main window stays usable.
  virtual void ShowTextTime() = 0;
  // Space: black-screen mode on, or off when it is on.
  virtual void SwitchBlackScreen() = 0;
  // Esc: black-screen mode off, when it is on.
  virtual void LeaveBlackScreen() = 0;
  // V: the voice menu over voices (UTF-8 names, as the voice gave them),
  // shown without blocking, on in_use when it is one of them, else on the
  // first; the main window is already disabled.
  virtual void ShowVoiceMenu(const std::vector<std::string>& /*voices*/,
                             const std::string& /*in_use*/) {}
  // K, H: the self-voicing list of the book's bookmarks, of its chapters;
  // the main window stays usable.
  virtual void ShowBookmarks() = 0;
  virtual void ShowChapters() = 0;
  // F, G: the self-voicing box of a search, of a share or time to go to.
  virtual void ShowSearch() = 0;
  virtual void ShowGoTo() = 0;
};

}  // namespace chtets
