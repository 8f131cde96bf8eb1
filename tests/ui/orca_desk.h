#pragma once

// A blind listener's desktop, all of it real and the test's own: Xvfb, a
// session bus and an accessibility bus, speech-dispatcher speaking through
// espeak-ng into a PulseAudio null sink behind a logging proxy on its
// socket, Orca (when asked for) with its own settings, chtets-voice and the
// reader. Every program goes when this does.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/session_bus.h"
#include "support/speech_stand_in.h"
#include "support/speechd_session.h"
#include "support/ssip_proxy.h"
#include "support/ssip_transcript.h"
#include "support/temp_dir.h"
#include "support/x_server.h"

namespace chtets::testing {

class OrcaDesk {
 public:
  OrcaDesk() = default;
  OrcaDesk(const OrcaDesk&) = delete;
  OrcaDesk& operator=(const OrcaDesk&) = delete;
  ~OrcaDesk();

  // Brings up the display, the buses, the speech service and its proxy,
  // Orca when with_orca (waiting until it has said that it is on), and
  // chtets-voice (waiting until it holds its connection to the service).
  // False, with why, when any of them does not come up. Orca missing is a
  // failure too: scripts/install-deps.sh installs it.
  bool Start(bool with_orca, std::string* why);

  // Writes the program folder (book as the text to open, in CP1251, at
  // page_size) and starts the reader on it, its window found and given the
  // keyboard. False, with why, when it does not show.
  bool StartReader(const std::string& book_utf8, int page_size, std::string* why);

  // Starts Orca, waiting until it has said that it is on; false, with why,
  // when it does not come up.
  bool StartOrca(std::string* why);

  // Ends Orca as the session asks a program to end (SIGTERM), waiting for
  // it; then makes sure.
  void StopOrca();

  // Presses sym with modifiers held, through XTest, to the window that has
  // the keyboard.
  void Press(unsigned long sym, const std::vector<unsigned long>& modifiers = {});

  // Waits until ready() holds of the messages the service was given so far;
  // false when patience runs out first.
  bool WaitFor(const std::function<bool(const std::vector<SsipMessage>&)>& ready,
               std::chrono::steady_clock::duration patience = kPatience);

  std::vector<SsipLine> Lines() const { return proxy_.Lines(); }
  std::vector<SsipMessage> Messages() const { return MessagesOf(proxy_.Lines()); }

  // The messages of the client named name ("chtets-voice", "Orca").
  std::vector<SsipMessage> MessagesFrom(const std::string& name) const;

  SpeechdSession& speech() { return speech_; }
  SsipProxy& proxy() { return proxy_; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The reader's, the voice's and Orca's standard error, and the service's
  // log, for messages.
  std::string Logs() const;

 private:
  std::vector<std::string> Environment(const std::map<std::string, std::string>& more) const;
  void WriteOrcaSettings(const std::filesystem::path& prefs) const;

  TempDir folder_{"orca-desk"};
  XServer server_;
  SessionBus bus_;
  SpeechdSession speech_;
  SsipProxy proxy_;
  SpeechStandIn keys_;
  Child launcher_, orca_, voice_, reader_;
  std::map<std::string, std::string> env_;
};

}  // namespace chtets::testing
