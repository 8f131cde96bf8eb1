#pragma once

// The reader and chtets-voice linked over their socket, with no X server: the
// reader's main window in this process on the test program's Qt platform
// (offscreen, or wayland on a compositor the program started), the voice a
// child process on its test engine without a display. What the voice said and
// when is in its log.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt_clipboard.h"
#include "platform/qt_program_starter.h"
#include "platform/qt_voice_link.h"
#include "platform/system_clock.h"
#include "platform/x11_key_presser.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "ui/main_window.h"

namespace chtets::testing {

// Writes a program folder into folder: the default text from bin_dir, book
// (a CP1251 file) as the text to open, and settings with the default timings
// and page_size.
void WriteProgramFolder(const std::filesystem::path& folder, const std::filesystem::path& bin_dir,
                        const std::filesystem::path& book, int16_t page_size);

class LinkedReader {
 public:
  explicit LinkedReader(std::filesystem::path bin_dir) : bin_dir_(std::move(bin_dir)) {}
  ~LinkedReader();
  LinkedReader(const LinkedReader&) = delete;
  LinkedReader& operator=(const LinkedReader&) = delete;

  // Starts the voice at rate words a minute, then the reader over folder
  // (see WriteProgramFolder), and waits for the link and for the reader's
  // ready phrase to be said. False when either did not come up.
  bool Start(const std::filesystem::path& folder, int rate);

  // Before Start: the voice speaks through the desktop's speech service,
  // with these variables in its environment (a SpeechdSession's), instead of
  // its test engine; it then writes no log.
  void UseDesktopVoice(std::map<std::string, std::string> variables) {
    desktop_ = std::move(variables);
  }

  MainWindow& window() { return *window_; }
  Reader& reader() { return window_->reader(); }

  // Runs the reader's events until ready() holds or patience passes.
  bool PumpUntil(const std::function<bool()>& ready,
                 std::chrono::steady_clock::duration patience = kPatience);

  // The voice's log from the first page on, the ready phrase left out.
  std::vector<LogLine> Log() const { return WithoutReadyPhrases(ReadVoiceLog(log_)); }
  // The voice's standard error.
  std::string VoiceErrors() const { return ReadFile(runtime_ / "voice.err"); }

  Child& voice() { return voice_; }

 private:
  std::filesystem::path bin_dir_;
  TempDir runtime_{"linked"};
  std::filesystem::path log_;
  std::optional<std::map<std::string, std::string>> desktop_;
  Child voice_;
  QtClipboard clipboard_;
  X11KeyPresser keys_;
  QtProgramStarter starter_;
  SystemClock clock_;
  std::unique_ptr<QtVoiceLink> link_;
  std::unique_ptr<MainWindow> window_;
};

// Lines of kind whose field at index is value.
std::vector<LogLine> LinesOf(const std::vector<LogLine>& log, const std::string& kind, size_t index,
                             const std::string& value);

// The word a word line reports, taken from the say line of its text. A text
// of one piece is said as its speech text less the one space every speech
// text begins with, so the word sits one character earlier in the piece.
std::string WordOf(const std::string& piece, const LogLine& word);

// The seconds between each link text's end and the arrival of the next text,
// for texts 1 to last - 1 of a reader that sent every text over the link.
std::vector<double> GapsAfterEnds(const std::vector<LogLine>& log);

// How many texts the voice took over the link (its speak requests).
size_t TextsOverLink(const std::vector<LogLine>& log);

// Runs this process's events as the program does, looking every 20 ms,
// until ready() holds or patience passes; whether it holds.
bool PumpEventsUntil(const std::function<bool()>& ready,
                     std::chrono::steady_clock::duration patience = kPatience);

}  // namespace chtets::testing
