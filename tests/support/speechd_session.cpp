/*
 * Starts a PulseAudio server with a null sink, a recorder on that sink's monitor and then
 * speech-dispatcher; the sound server comes first because the other two are its clients. Start
 * waits until each server accepts connections on its socket, and the paths in Variables steer the
 * daemons and the programs under test alike. LoudSamples counts in the raw file that the recorder
 * writes. Teardown ends the sound server last.
 */
#include "support/speechd_session.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "support/voice_log.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

bool Installed(const char* program) {
  return ::access((std::string("/usr/bin/") + program).c_str(), X_OK) == 0;
}

// True once something listens on the Unix socket at path.
bool Listening(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return up;
}

// Waits for child to listen on path; false when it ends first or never does.
bool ComesUp(Child& child, const fs::path& path) {
  // A child that has ended, even with status 0, also ends the wait, since the optional then holds
  // a value. The second Listening call tells the two outcomes apart.
  return Eventually([&] { return Listening(path) || child.WaitForExit(std::chrono::seconds(0)); },
                    std::chrono::seconds(30)) &&
         Listening(path);
}

// Starts argv like Child::Spawn, tied to this thread: when the test ends
// without stopping it (a crash, an abort), the daemon gets SIGTERM all the
// same, and no daemon is left behind recording for ever.
bool SpawnTied(Child& child, std::vector<std::string> argv, const std::vector<std::string>& env,
               const std::string& log = "") {
  // setpriv changes the parent-death signal from the SIGKILL that Spawn sets to SIGTERM, then
  // becomes the program itself, so the pid stays the one Child holds.
  argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "TERM", "--"});
  return child.Spawn(argv, env, log);
}

// SIGTERM, so that the daemon stops what it started, then SIGKILL.
void Stop(Child& child) {
  // Terminate signals the child alone. If it ends within five seconds, WaitForExit has reaped it
  // and Kill does nothing; otherwise Kill ends the whole group.
  child.Terminate();
  child.WaitForExit(std::chrono::seconds(5));
  child.Kill();
}

}  // namespace

SpeechdSession::~SpeechdSession() {
  // A daemon stopped by FreezeSpeechd would not act on SIGTERM until it is continued.
  if (speechd_.Running()) ::kill(speechd_.pid(), SIGCONT);
  Stop(speechd_);
  Stop(recorder_);
  Stop(pulse_);
}

std::map<std::string, std::string> SpeechdSession::Variables() const {
  return {{"XDG_RUNTIME_DIR", (dir_ / "run").string()},
          {"HOME", (dir_ / "home").string()},
          {"PULSE_SERVER", "unix:" + (dir_ / "run/pulse/native").string()},
          {"SPEECHD_ADDRESS", "unix_socket:" + (dir_ / "run/speechd.sock").string()}};
}

void SpeechdSession::Export() const {
  for (const auto& [name, value] : Variables()) ::setenv(name.c_str(), value.c_str(), 1);
}

bool SpeechdSession::Start(std::string* why, bool audio_only) {
  for (const char* program : {"setpriv", "pulseaudio", "parec", "speech-dispatcher"}) {
    if (!Installed(program)) {
      *why = std::string(program) + " is not installed (scripts/install-deps.sh installs it)";
      return false;
    }
  }
  // create_directory returns false for a folder that already exists, so Start can succeed only
  // once per object. chmod sets the mode outright, whatever the umask, as a runtime folder must be
  // open to its owner only.
  if (dir_.path().empty() || !fs::create_directory(dir_ / "run") ||
      !fs::create_directory(dir_ / "home") || ::chmod((dir_ / "run").c_str(), 0700) != 0) {
    *why = "no temporary folder";
    return false;
  }
  const std::vector<std::string> env =
      EnvironmentWith(Variables(), {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
  if (!pulse_.Spawn(
          {"pulseaudio", "--daemonize=no", "--exit-idle-time=3", "-n",
           "--load=module-null-sink sink_name=null", "--load=module-native-protocol-unix"},
          env, (dir_ / "pulseaudio.log").string()) ||
      !ComesUp(pulse_, dir_ / "run/pulse/native")) {
    *why = "pulseaudio did not start: " + ReadFile(dir_ / "pulseaudio.log");
    return false;
  }
  if (!SpawnTied(recorder_,
                 {"parec", "-d", "null.monitor", "--raw", "--format=s16le", "--channels=1",
                  (dir_ / "heard.raw").string()},
                 env)) {
    *why = "parec did not start";
    return false;
  }
  if (audio_only) return true;
  return StartSpeechd(why);
}

bool SpeechdSession::RestartSpeechd(std::string* why) {
  // The old socket file may remain, but ComesUp connects instead of looking for the file, so a
  // leftover does not pass for a running daemon.
  speechd_.Kill();
  return StartSpeechd(why);
}

bool SpeechdSession::StartSpeechd(std::string* why) {
  const std::vector<std::string> env =
      EnvironmentWith(Variables(), {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS"});
  if (!SpawnTied(speechd_,
                 {"speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S",
                  (dir_ / "run/speechd.sock").string(), "-L", dir_.path().string(),
                  // every command logged: tests read what a client asked for
                  "-l", "5"},
                 env, (dir_ / "speechd.out").string()) ||
      !ComesUp(speechd_, dir_ / "run/speechd.sock")) {
    *why = "speech-dispatcher did not start: " + ReadFile(dir_ / "speechd.out");
    return false;
  }
  return true;
}

void SpeechdSession::FreezeSpeechd() {
  if (speechd_.Running()) ::kill(speechd_.pid(), SIGSTOP);
}

void SpeechdSession::StopSound() {
  Stop(recorder_);
  Stop(pulse_);
}

size_t SpeechdSession::LoudSamples() const {
  std::ifstream in(dir_ / "heard.raw", std::ios::binary);
  size_t loud = 0;
  // Samples are 16-bit mono, as parec was told to write: 100 and -100 count as silent, 101 and
  // -101 as loud. A half-written sample at the end of the file ends the loop uncounted.
  for (int16_t sample; in.read(reinterpret_cast<char*>(&sample), sizeof(sample));) {
    if (sample > 100 || sample < -100) ++loud;
  }
  return loud;
}

}  // namespace chtets::testing
