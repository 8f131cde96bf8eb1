#pragma once

#include <QListWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace chtets {

class DialogKeys;
class KeysUntilFocused;
struct Reader;

// The voice menu (V): the voices chtets-voice offers, one row each. The name
// under the focus is said in that voice as the arrows, Home, End and typed
// letters move it; Enter chooses it (chtets-voice keeps it and says it back),
// Esc leaves the voice as it was. Either way the menu closes and the main
// window takes the keys again.
class VoiceMenu : public QWidget {
 public:
  explicit VoiceMenu(Reader& r);
  ~VoiceMenu() override;

  // Shows voices (UTF-8 names), in_use under the focus and said (the first
  // when in_use is not among them).
  void ShowVoices(const std::vector<std::string>& voices, const std::string& in_use);

  QListWidget* list() const { return list_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void SayCurrent();
  void Leave();

  Reader& r_;
  QListWidget* list_;
  std::unique_ptr<DialogKeys> keys_;
  KeysUntilFocused* keys_until_focused_ = nullptr;
};

}  // namespace chtets
