#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace chtets::testing {

// A speech-dispatcher of the test's own, speaking through its espeak-ng
// module into a PulseAudio null sink of its own (no sound card needed), with
// a recorder on the sink's monitor: what a listener would hear. Every daemon
// runs with XDG_RUNTIME_DIR and HOME in a temporary folder and a socket of its
// own, so that it never meets the user's, and is stopped when this goes.
class SpeechdSession {
 public:
  SpeechdSession() = default;
  SpeechdSession(const SpeechdSession&) = delete;
  SpeechdSession& operator=(const SpeechdSession&) = delete;
  ~SpeechdSession();

  // Starts PulseAudio and the recorder, and speech-dispatcher too unless
  // audio_only. False, with why, when a daemon is not installed or does not
  // come up.
  bool Start(std::string* why, bool audio_only = false);

  // What a program needs in its environment to use these daemons:
  // XDG_RUNTIME_DIR, HOME, PULSE_SERVER and SPEECHD_ADDRESS.
  std::map<std::string, std::string> Variables() const;

  // Sets Variables() in this process's own environment, for engines the
  // test runs itself.
  void Export() const;

  // Stops speech-dispatcher where it stands (SIGSTOP): it still accepts
  // connections but answers nothing, as a service whose sound output hangs.
  void FreezeSpeechd();

  // Kills speech-dispatcher and its modules at once (SIGKILL, as when it
  // crashes), leaving its socket file behind, and starts it again on the same
  // socket. False, with why, when it does not come up again.
  bool RestartSpeechd(std::string* why);

  // Ends the sound server, as when the listener's sound output fails.
  void StopSound();

  // How many samples of the sink's monitor so far were not silent.
  size_t LoudSamples() const;

 private:
  bool StartSpeechd(std::string* why);

  TempDir dir_{"speechd-session"};
  Child pulse_, recorder_, speechd_;
};

}  // namespace chtets::testing
