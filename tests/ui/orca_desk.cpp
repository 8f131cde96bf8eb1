/*
 * Runs a private desktop in which the reader, chtets-voice and Orca can be driven by keys and
 * judged by what reaches the speech service. Start brings the parts up in the order they depend on
 * each other and fills env_, which each later program inherits through Environment, so it has to
 * succeed before StartReader or StartOrca is called. Speech passes through a logging proxy, and
 * the waits on speech and the message queries work from that proxy's lines. Steps that can fail
 * return false with a reason in why, often followed by the programs' logs.
 */
#include "ui/orca_desk.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "base/cp1251.h"
#include "core/reader_state.h"
#include "storage/settings_file.h"
#include "support/voice_log.h"

namespace chtets::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kOrca = "/usr/bin/orca";

}  // namespace

// The programs are killed in the body, before the members are destroyed, so the display, the bus
// and the proxy still exist while their users go. The accessibility launcher goes last, after the
// programs that use its bus.
OrcaDesk::~OrcaDesk() {
  reader_.Kill();
  voice_.Kill();
  orca_.Kill();
  launcher_.Kill();
}

std::vector<std::string> OrcaDesk::Environment(
    const std::map<std::string, std::string>& more) const {
  std::map<std::string, std::string> env = env_;
  // Entries in more win over env_ for this one program, and env_ itself stays as it was. The
  // reader, for instance, gets LANG as ru_RU.UTF-8 while the others keep C.UTF-8.
  for (const auto& [name, value] : more) env[name] = value;
  return EnvironmentWith(env, {"LC_ALL", "LC_NUMERIC", "LC_MESSAGES", "LANGUAGE", "SESSION_MANAGER",
                               "XDG_SESSION_TYPE", "AT_SPI_BUS_ADDRESS"});
}

bool OrcaDesk::Start(bool with_orca, std::string* why) {
  if (with_orca && ::access(kOrca, X_OK) != 0) {
    *why = "orca is not installed (scripts/install-deps.sh installs it)";
    return false;
  }
  if (::access(kBusLauncher, X_OK) != 0 || !SessionBus::Installed() || !XServer::Installed()) {
    *why = "at-spi2-core, dbus-daemon or Xvfb is not installed (scripts/install-deps.sh)";
    return false;
  }
  if (folder_.path().empty() || !server_.Start() || !bus_.Start()) {
    *why = "Xvfb or the session bus did not start";
    return false;
  }
  if (!speech_.Start(why)) return false;
  const std::map<std::string, std::string> speech = speech_.Variables();
  // sizeof counts the closing NUL, so 13 - 1 = 12 characters are cut: "unix_socket:/tmp/s" leaves
  // "/tmp/s", the bare path of the real service's socket.
  if (!proxy_.Start(speech.at("SPEECHD_ADDRESS").substr(sizeof("unix_socket:") - 1), why)) {
    return false;
  }
  env_ = speech;
  // Replaces the service's own address with the proxy's, so that what the programs below say is
  // logged on its way. Left as it was, the waits for Orca and chtets-voice would find no client
  // and run out.
  env_["SPEECHD_ADDRESS"] = proxy_.Address();
  env_["DISPLAY"] = server_.display();
  env_["DBUS_SESSION_BUS_ADDRESS"] = bus_.address();
  env_["XDG_CONFIG_HOME"] = (folder_ / "config").string();
  env_["XDG_DATA_HOME"] = (folder_ / "data").string();
  env_["XDG_CACHE_HOME"] = (folder_ / "cache").string();
  // GSettings kept in memory neither read nor change the desktop settings of the user running the
  // tests.
  env_["GSETTINGS_BACKEND"] = "memory";
  env_["CHTETS_VOICE_SOCKET"] = (folder_ / "voice.sock").string();
  env_["LANG"] = "C.UTF-8";
  env_["ASAN_OPTIONS"] = "detect_leaks=0";
  // Spawned only now because Environment copies env_ as it stands: the launcher needs the display
  // and session bus addresses set above.
  if (!launcher_.Spawn({kBusLauncher, "--launch-immediately"}, Environment({}),
                       (folder_ / "launcher.log").string())) {
    *why = "at-spi-bus-launcher did not start";
    return false;
  }
  if (!keys_.Open(server_.display(), /*grab=*/false)) {
    *why = "no X connection for the keys";
    return false;
  }
  if (with_orca && !StartOrca(why)) return false;
  if (!voice_.Spawn({std::string(CHTETS_BIN_DIR) + "/chtets-voice", "-o"}, Environment({}),
                    (folder_ / "voice.err").string())) {
    *why = "chtets-voice did not start";
    return false;
  }
  // Both signs are needed: the client's name in the proxy's log shows the connection to the
  // service, and the socket file is what CHTETS_VOICE_SOCKET names for the reader.
  if (!Eventually([&] {
        return !ClientsNamed(proxy_.Lines(), "chtets-voice").empty() &&
               fs::exists(folder_ / "voice.sock");
      })) {
    *why = "chtets-voice never reached the speech service\n" + Logs();
    return false;
  }
  return true;
}

void OrcaDesk::WriteOrcaSettings(const fs::path& prefs) const {
  // Speech on with a Russian voice a little faster than the default, no
  // braille, no sounds, no tutorial hints; every other key Orca's default.
  fs::create_directories(prefs);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Orca is spawned.
  std::ofstream(prefs / "user-settings.conf") << R"({
  "general": {
    "enableSpeech": true, "enableBraille": false, "enableBrailleMonitor": false,
    "enableSound": false, "enableTutorialMessages": false, "enableKeyEcho": true,
    "enableModifierKeys": true, "enableActionKeys": true, "firstStart": false,
    "speechServerFactory": "speechdispatcherfactory",
    "startingProfile": ["Default", "default"], "activeProfile": ["Default", "default"]
  },
  "pronunciations": {},
  "keybindings": {},
  "profiles": {
    "default": {
      "profile": ["Default", "default"],
      "voices": {
        "default": {"established": true, "rate": 70,
                    "family": {"name": null, "lang": "ru", "dialect": "", "variant": null}},
        "uppercase": {"average-pitch": 7.0},
        "hyperlink": {},
        "system": {"established": true, "rate": 70,
                   "family": {"name": null, "lang": "ru", "dialect": "", "variant": null}}
      }
    }
  }
}
)";
}

bool OrcaDesk::StartOrca(std::string* why) {
  const fs::path prefs = folder_ / "orca";
  WriteOrcaSettings(prefs);
  // Orca refuses to start while another Orca of the same user runs, which it
  // looks for with pgrep; tests side by side each run one of their own, so
  // Orca looks only in its own process group here.
  fs::create_directories(folder_ / "bin");
  // The wrapper calls pgrep by its full path; by name alone it would find itself again, since its
  // folder comes first in Orca's PATH.
  std::ofstream(folder_ / "bin/pgrep") << "#!/bin/sh\nexec /usr/bin/pgrep -g 0 \"$@\"\n";
  fs::permissions(folder_ / "bin/pgrep", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  if (!orca_.Spawn({kOrca, "-u", prefs.string()},
                   Environment({{"PATH", (folder_ / "bin").string() + ":" +
                                             (path != nullptr ? path : "/usr/bin:/bin")}}),
                   (folder_ / "orca.log").string())) {
    *why = "orca did not start";
    return false;
  }
  // Up once it has said that it is on, to its end.
  if (!WaitFor([&](const std::vector<SsipMessage>& messages) {
        // Client numbers are looked up afresh at each try, because Orca may connect only after the
        // waiting has begun.
        for (const int orca : ClientsNamed(proxy_.Lines(), "orca")) {
          for (const SsipMessage& m : messages) {
            if (m.client == orca && (m.ended || m.cancelled)) return true;
          }
        }
        return false;
      })) {
    *why = "orca never spoke through the speech service\n" + Logs();
    return false;
  }
  return true;
}

void OrcaDesk::StopOrca() {
  orca_.Terminate();
  orca_.WaitForExit(std::chrono::seconds(10));
  // Covers an Orca that is still running after the ten seconds.
  orca_.Kill();
}

bool OrcaDesk::StartReader(const std::string& book_utf8, int page_size, std::string* why) {
  const fs::path program = folder_ / "program";
  fs::create_directories(program);
  for (const char* file : {"chtets", "Kiv.def"}) {
    // Without options copy_file throws when the target exists, so a desk can start the reader this
    // way only once.
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / file, program / file);
  }
  std::ofstream(program / "book.txt", std::ios::binary) << Utf8ToCp1251(book_utf8);
  ReaderState st;
  // The closing slash matters, as paths are made by plain appending: "/tmp/d/program/" +
  // "book.txt".
  st.AppDir = program.string() + "/";
  st.TextPath = st.AppDir + "book.txt";
  DefaultTimings(st);
  // Stored in 16 bits, so page_size must not exceed 32767.
  st.PageSize = static_cast<int16_t>(page_size);
  st.FontSize = 10;
  SaveSettings(st);
  // The reader in Russian, so its numbers are written as a Russian listener
  // reads them ("0,5").
  if (!reader_.Spawn({(program / "chtets").string()},
                     Environment({{"QT_QPA_PLATFORM", "xcb"},
                                  {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"},
                                  {"QT_ACCESSIBILITY", "1"},
                                  {"LANG", "ru_RU.UTF-8"}}),
                     (folder_ / "reader.log").string())) {
    *why = "the reader did not start";
    return false;
  }
  const SpeechStandIn::XWindow window = keys_.FindWindow("chtets");
  if (window == 0) {
    *why = "the reader's window never showed\n" + Logs();
    return false;
  }
  keys_.Focus(window);
  // Linked before the listener's first key: an answer then goes over the
  // link, never through the clipboard.
  if (!Eventually([&] {
        // Waits for this exact wording in the reader's log, so a change to the message there has
        // to be made here too. The link needs the chtets-voice that Start left running.
        return ReadFile(folder_ / "reader.log").find("speaking through the link") !=
               std::string::npos;
      })) {
    *why = "the reader never linked to chtets-voice\n" + Logs();
    return false;
  }
  return true;
}

void OrcaDesk::Press(unsigned long sym, const std::vector<unsigned long>& modifiers) {
  keys_.Press(sym, modifiers);
}

bool OrcaDesk::WaitFor(const std::function<bool(const std::vector<SsipMessage>&)>& ready,
                       std::chrono::steady_clock::duration patience) {
  // Each try parses the whole log again, so ready sees old messages along with new ones. To wait
  // for a fresh utterance, a caller must tell it from those before, for example by counting
  // messages before the key is pressed.
  return keys_.PumpUntil([&] { return ready(MessagesOf(proxy_.Lines())); }, patience);
}

std::vector<SsipMessage> OrcaDesk::MessagesFrom(const std::string& name) const {
  // One copy of the lines serves both the client numbers and the messages, so the two agree even
  // if more arrives meanwhile.
  const std::vector<SsipLine> lines = proxy_.Lines();
  const std::vector<int> clients = ClientsNamed(lines, name);
  std::vector<SsipMessage> from;
  // Messages form the outer loop, so the result keeps the order of the log even when several
  // clients share the name.
  for (SsipMessage& m : MessagesOf(lines)) {
    for (const int c : clients) {
      if (m.client == c) from.push_back(std::move(m));
    }
  }
  return from;
}

std::string OrcaDesk::Logs() const {
  std::string logs;
  for (const char* name : {"reader.log", "voice.err", "orca.log", "launcher.log"}) {
    const std::string text = ReadFile(folder_ / name);
    // Empty logs are left out, and the others give only their first 4000 bytes, so later output
    // may not show.
    if (!text.empty()) logs += std::string("--- ") + name + "\n" + text.substr(0, 4000) + "\n";
  }
  return logs;
}

}  // namespace chtets::testing
