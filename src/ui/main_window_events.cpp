// The main window's events, each handed to its reading procedure.

#include <QPushButton>
#include <utility>

#include "books/book_reader.h"
#include "core/text_loader.h"
#include "reading/check_clicks.h"
#include "reading/clipboard_reading.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/main_commands.h"
#include "reading/media_control.h"
#include "reading/page_navigation.h"
#include "reading/reading_clock.h"
#include "ui/key_preview.h"
#include "ui/main_window.h"
#include "ui/qt_main_form.h"

namespace chtets {
namespace {

// Does nothing while no OtherWindows is set. Command12 and a click on Label5 both come here.
void ShowTextTime(Reader& r) {
  if (r.windows != nullptr) r.windows->ShowTextTime();
}

struct ButtonCommand {
  const char* name;
  void (*run)(Reader&);
};

// Lambdas that capture nothing convert to the plain function pointer of ButtonCommand, so a
// procedure that needs further arguments, or whose result must be dealt with, can stand beside
// those named directly. Each name must be that of a button in the layout, as ButtonNamed gives
// null for others.
constexpr ButtonCommand kButtonCommands[] = {
    {"Command1", [](Reader& r) { FromClip(r); }},
    {"Command2", StartStop},
    {"Command3", PageForward},
    {"Command4", ToStart},
    {"Command5", PageBack},
    {"Command6", [](Reader& r) { EditText(r); }},
    {"Command7", [](Reader& r) { Halvo(r); }},
    {"Command8",
     [](Reader& r) {
       // An empty string means there is nothing to report; any other text goes to Say.
       const std::string failed = SavePos(r);
       if (!failed.empty()) Say(r, failed);
     }},
    {"Command9", NewText},
    {"Command10", Servis},
    {"Command11", NearEnd},
    {"Command12", ShowTextTime},
    {"Command13", [](Reader& r) { Zamena(r); }},
    {"Command14", Jump},
    {"Command16", FontUp},
    {"Command17", [](Reader& r) { ReloadText(r); }},
    {"Command20", FontDown},
    // The black-screen button acts as the Space key does.
    {"Command21", [](Reader& r) { OnKeyDown(r, kKeySpace, 0); }},
};

constexpr Check kChecks[] = {Check::Check1, Check::Check2, Check::Check3,
                             Check::Check4, Check::Check6, Check::Check7};

}  // namespace

void MainWindow::ConnectControls() {
  for (const ButtonCommand& command : kButtonCommands) {
    // The function pointer is copied into the lambda, so the handler does not depend on the loop
    // variable.
    connect(ButtonNamed(this, command.name), &QPushButton::clicked, this,
            [this, run = command.run] { run(reader_); });
  }
  // toggled, not clicked: a value set from code runs the handler too, before
  // the setter returns, and only when the value really changes.
  for (Check which : kChecks) {
    connect(controls_.checks[static_cast<size_t>(which)], &QPushButton::toggled, this,
            [this, which] { OnCheckClick(reader_, which); });
  }
  controls_.labels[static_cast<size_t>(Caption::Label6)]->on_click = [this] {
    SwitchCodePage(st_, ReadTextBytes);
  };
  controls_.labels[static_cast<size_t>(Caption::Label5)]->on_click = [this] {
    ShowTextTime(reader_);
  };
  controls_.Text1->on_click = [this] { OnText1Click(reader_); };
  controls_.Text1->on_double_click = [this] { OnText1DoubleClick(reader_); };
  controls_.Text1->on_key_down = [this](const QKeyEvent& event) {
    const VirtualKey key = ToVirtualKey(event);
    OnText1KeyDown(reader_, key.code, key.modifiers);
  };
}

void MainWindow::ConnectKeys() {
  key_preview_ = std::make_unique<KeyPreview>(this);
  // The caret is placed before the command runs, in the same order as in MediaPlayer, so a key and
  // a media command start from the same caret.
  key_preview_->on_key_down = [this](VirtualKey key) {
    form_->PlaceCaretAtMark();
    OnKeyDown(reader_, key.code, key.modifiers, key.auto_repeat);
    // QTimer::start on a running timer begins its interval again, so a held key would keep putting
    // off the end of the wait. The isActive test keeps the first deadline.
    if (!reader_.said_once_voice_listens.empty() && !voice_listens_wait_.isActive()) {
      voice_listens_wait_.start();
    }
  };
  key_preview_->on_key_up = [this](VirtualKey key) { OnKeyUp(reader_, key.code); };
}

// The functions capture this, so whatever holds the Player must not call them once the window is
// gone. Status and position share one length cache.
MprisService::Player MainWindow::MediaPlayer() {
  MprisService::Player player;
  player.status = [this] { return CurrentMediaStatus(reader_, &media_length_); };
  player.position_us = [this] { return MediaPositionUs(reader_, &media_length_); };
  player.run = [this](MediaCommand command) {
    // A disabled window drops the command, and the caller is not told.
    if (!isEnabled()) return;
    form_->PlaceCaretAtMark();
    RunMediaCommand(reader_, command);
  };
  return player;
}

}  // namespace chtets
