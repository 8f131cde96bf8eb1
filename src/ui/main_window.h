#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/main_form.h"
#include "core/reader_state.h"
#include "base/clipboard.h"
#include "base/clock.h"
#include "base/key_presser.h"
#include "core/program_starter.h"
#include "base/voice_link_client.h"
#include "reading/other_windows.h"
#include "reading/reader.h"
#include "speech/speech_link.h"
#include "ui/main_window_layout.h"
#include "ui/mpris_service.h"

namespace chtets {

class KeyPreview;
class QtMainForm;

// The outside world as the main window reaches it; each part must outlive
// the window.
struct PlatformParts {
  PlatformParts(Clipboard& board, KeyPresser& presser, ProgramStarter& programs, Clock& time,
                VoiceLinkClient* voice_link = nullptr)
      : clipboard(board), keys(presser), starter(programs), clock(time), voice(voice_link) {}

  Clipboard& clipboard;
  KeyPresser& keys;
  ProgramStarter& starter;
  Clock& clock;
  // The link with chtets-voice; null: everything is said through the clipboard.
  VoiceLinkClient* voice;
};

// Form1, the main window: the page, the button column, the status line and
// the five timers, every event handed to the reading procedures over the one
// ReaderState it owns. Keys are previewed before the focused control and
// never consumed.
class MainWindow : public QWidget {
 public:
  // app_dir is the program folder (CP1251, ending in '/'); nothing is read
  // until StartUp.
  MainWindow(std::string app_dir, const PlatformParts& platform);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The load handler: settings, position and text read, the first page
  // shown, the window placed and its font sized. Call once, before showing.
  void StartUp();

  ReaderState& state() { return st_; }
  Reader& reader() { return reader_; }
  MainForm& form();
  const MainWindowControls& controls() const { return controls_; }

  // The open dialog, settings dialog, time window and black screen; null
  // (the default) leaves the commands that open them to stop and silence
  // only. windows must outlive the window or be replaced first.
  void SetOtherWindows(OtherWindows* windows) { reader_.windows = windows; }

  // What a timer's tick runs. Timer1 and Timer2 start with the reading
  // clock and the autosave; Timer3, Timer4 and Timer5 with nothing.
  void SetTimerTick(Timer which, std::function<void()> tick);

  // The reading as a media player (MprisService): commands run as the keys
  // in the window run them, and only while the window takes keys (no dialog
  // over it), whether or not it is seen or has the focus.
  MprisService::Player MediaPlayer();

  // Runs once the window has been closed and the position and settings
  // saved; the program ends there.
  std::function<void()> on_closed;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectControls();
  void ConnectKeys();
  void ConnectActivation();
  void Activate();

  std::string app_dir_;
  ReaderState st_;
  SpeechLink speech_;
  // F9 and F10 reach the voice's speed over the link.
  struct LinkRate : VoiceRate {
    explicit LinkRate(SpeechLink& link) : speech(link) {}
    bool StepRate(int step) override { return speech.StepRate(step); }
    SpeechLink& speech;
  } link_rate_{speech_};
  Reader reader_;
  MainWindowControls controls_;
  std::unique_ptr<QtMainForm> form_;
  std::unique_ptr<KeyPreview> key_preview_;
  // The wait for a speech program just started to listen, after which what
  // waits to be said goes through the clipboard.
  QTimer voice_listens_wait_;
  std::array<std::function<void()>, 5> ticks_;
  MediaLengthCache media_length_;
  bool shown_ = false;
  bool shut_down_ = false;
  // Whether the window of the program that was active last is this one.
  bool main_was_active_ = true;
};

}  // namespace chtets
