/*
 * Brings up a bus, a display where one is needed, the voice and the reader as separate processes,
 * then drives the reader through a D-Bus client in the test's own process. Start must come first:
 * it sets the paths, the socket and the bus address that the environment, the log readers and the
 * calls depend on. Calls go out over client_ and block for their reply, while property changes
 * come back as signals to catcher_ and are delivered when PumpUntil runs the event loop. What was
 * spoken is learnt by rereading the voice's log file from its beginning each time.
 */
#include "ui/media_reader.h"

#include <sys/stat.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusVariant>

#include "ui/linked_reader.h"
#include "ui/qt_test_app.h"

namespace chtets::testing {

namespace fs = std::filesystem;

// The signal is subscribed to by path, so it also comes for other interfaces on the same object;
// those are dropped here.
void ChangeCatcher::Take(const QString& interface, const QVariantMap& changed, const QStringList&) {
  if (interface == kMprisPlayer) changes.push_back(changed);
}

// The client goes first: Qt keeps connections by name, and a later MediaReader in this process
// asking for "media-test" would otherwise be handed this old one. The reader, the voice and the
// window manager are killed before the display servers are stopped.
MediaReader::~MediaReader() {
  client_.disconnectFromBus(QStringLiteral("media-test"));
  reader_.Kill();
  voice_.Kill();
  bus_.Stop();
  wm_.Kill();
  x_.Stop();
  wayland_.Stop();
}

// DISPLAY is set on xcb and taken out otherwise, so that on offscreen and wayland the reader
// cannot reach an X server that the test run itself was started under.
std::vector<std::string> MediaReader::ReaderEnvironment() const {
  std::map<std::string, std::string> set = {{"QT_QPA_PLATFORM", platform_},
                                            {"DBUS_SESSION_BUS_ADDRESS", bus_address_},
                                            {"CHTETS_VOICE_SOCKET", socket_},
                                            {"XDG_RUNTIME_DIR", runtime_.path().string()},
                                            {"ASAN_OPTIONS", "detect_leaks=0"}};
  std::vector<std::string> unset;
  if (platform_ == "xcb") {
    set["DISPLAY"] = x_.display();
  } else {
    if (platform_ == "wayland") set["WAYLAND_DISPLAY"] = wayland_.display();
    unset.push_back("DISPLAY");
  }
  return EnvironmentWith(set, unset);
}

bool MediaReader::Start(const fs::path& book, int rate, int16_t page_size, bool bus,
                        bool other_users) {
  TestApp();
  if (bus && !bus_.Start(other_users)) return false;
  // Without a bus the reader still gets an address, a socket path in the test's own folder where
  // nothing listens, so that its attempt to connect fails.
  bus_address_ = bus ? bus_.address() : "unix:path=" + (runtime_ / "no-bus").string();
  if (platform_ == "xcb" && !x_.Start()) return false;
  if (platform_ == "xcb" && window_manager_ && !StartWindowManager()) return false;
  if (platform_ == "wayland" && !wayland_.Start()) return false;
  ::chmod(runtime_.path().c_str(), 0700);
  log_ = runtime_ / "voice.log";
  socket_ = (runtime_ / "voice.sock").string();
  std::vector<std::string> argv = {"setpriv", "--pdeathsig", "KILL",
                                   (fs::path(CHTETS_BIN_DIR) / "chtets-voice").string(), "-o"};
  std::map<std::string, std::string> variables = {
      {"CHTETS_VOICE_SOCKET", socket_},
      {"XDG_RUNTIME_DIR", runtime_.path().string()},
      {"XDG_CONFIG_HOME", (runtime_ / "config").string()}};
  // The desktop's variables replace the defaults of the same name. The log and rate options belong
  // to the other branch, so with a desktop voice the rate argument has no effect.
  if (desktop_) {
    for (const auto& [name, value] : *desktop_) variables.insert_or_assign(name, value);
  } else {
    argv.insert(argv.end(), {"--log", log_.string(), "--rate", std::to_string(rate)});
  }
  // The voice must be up before the reader is spawned. With the test engine its "ready" line tells
  // so; a desktop voice writes no log, so the socket's appearance is taken instead.
  if (!voice_.Spawn(argv, EnvironmentWith(variables, {"DISPLAY"}),
                    (runtime_ / "voice.err").string()) ||
      !Eventually([&] { return desktop_ ? fs::exists(socket_) : CountOf(Log(), "ready") > 0; })) {
    return false;
  }
  // copy_file throws when the target exists, so Start can get past this point only once for a
  // MediaReader.
  fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder_ / "chtets");
  WriteProgramFolder(folder_.path(), CHTETS_BIN_DIR, book, page_size);
  if (!reader_.Spawn({"setpriv", "--pdeathsig", "KILL", (folder_ / "chtets").string()},
                     ReaderEnvironment(), (folder_ / "reader.err").string())) {
    return false;
  }
  // Linked, and the reader has said that it is ready.
  const bool linked = Eventually([&] {
    // The desktop's voice keeps no log; the reader says when it has linked.
    if (desktop_) return ReaderErrors().find("speaking through the link") != std::string::npos;
    for (const LogLine& l : Log()) {
      // Log leaves the ready phrases out, so they are counted in the raw log. The link being up is
      // not enough: returning before the phrase is said would let it run into the test's first
      // reading.
      if (l[0] == "link" && l.size() > 3 && l[3] == "up")
        return ReadyPhrasesSaid(ReadVoiceLog(log_)) > 0;
    }
    return false;
  });
  // Without a bus client_ stays unconnected, so Call, Get and OwnerOf are not for such a reader.
  if (!linked || !bus) return linked;
  client_ = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()),
                                          QStringLiteral("media-test"));
  if (!client_.isConnected()) return false;
  // Subscribed before the wait for the name, so that the changes the player sends from then on are
  // caught.
  client_.connect(kMprisName, kMprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                  QStringLiteral("PropertiesChanged"), &catcher_,
                  SLOT(Take(QString, QVariantMap, QStringList)));
  return PumpUntil([&] { return !OwnerOf(kMprisName).isEmpty(); });
}

bool MediaReader::StartWindowManager() {
  // Its settings and caches in the test's own folder.
  const std::vector<std::string> env =
      EnvironmentWith({{"DISPLAY", x_.display()},
                       {"HOME", runtime_.path().string()},
                       {"XDG_CONFIG_HOME", (runtime_ / "config").string()},
                       {"XDG_CACHE_HOME", (runtime_ / "cache").string()}});
  if (!wm_.Spawn({"setpriv", "--pdeathsig", "KILL", "openbox"}, env,
                 (runtime_ / "openbox.err").string())) {
    return false;
  }
  // Up once it answers as the manager of the screen.
  return Eventually([&] {
    // A new Child for each try, as wmctrl runs once and fails until a window manager answers.
    Child ask;
    return ask.Spawn({"wmctrl", "-m"}, env) && ask.WaitForExit() == std::optional<int>(0);
  });
}

// Takes the book from the first reader's folder and shares its environment, so Start must have
// run. It returns once the process is spawned; the caller waits for the name on the bus.
bool MediaReader::StartSecondReader(Child* reader, const fs::path& err) {
  fs::copy_file(fs::path(CHTETS_BIN_DIR) / "chtets", folder2_ / "chtets");
  WriteProgramFolder(folder2_.path(), CHTETS_BIN_DIR, folder_ / "book.txt", 200);
  return reader->Spawn({"setpriv", "--pdeathsig", "KILL", (folder2_ / "chtets").string()},
                       ReaderEnvironment(), err.string());
}

QDBusMessage MediaReader::Call(const QString& member, const QList<QVariant>& args,
                               const QString& interface, const QString& name) {
  QDBusMessage call = QDBusMessage::createMethodCall(name, kMprisPath, interface, member);
  call.setArguments(args);
  // The wait ends after 10 seconds with an error message as the reply. No events are run
  // meanwhile, so signals that arrive during the call reach catcher_ only at the next pumping.
  return client_.call(call, QDBus::Block, 10000);
}

QVariant MediaReader::Get(const QString& property, const QString& interface) {
  const QDBusMessage reply = Call(QStringLiteral("Get"), {interface, property},
                                  QStringLiteral("org.freedesktop.DBus.Properties"));
  // An error becomes an invalid QVariant, whose toString is empty, so a comparison with "Paused"
  // or "Playing" fails instead of passing by chance.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().value<QDBusVariant>().variant();
}

QString MediaReader::OwnerOf(const QString& name) {
  const QDBusReply<QString> owner = client_.interface()->serviceOwner(name);
  return owner.isValid() ? owner.value() : QString();
}

bool MediaReader::PumpUntil(const std::function<bool()>& ready,
                            std::chrono::steady_clock::duration patience) {
  return PumpEventsUntil(ready, patience);
}

std::string MediaReader::SaidSince(size_t from) const {
  const std::vector<LogLine> log = Log();
  std::string said;
  for (size_t i = from; i < log.size(); ++i) {
    // Each piece ends in a newline, so a phrase that the voice split over two pieces is not found
    // as a whole in the result.
    if (log[i][0] == "say" && log[i].size() > 4) said += log[i][4] + "\n";
  }
  return said;
}

// Takes the count of texts sent before the action under test. With texts 2 it passes over two
// speak lines and returns the first say line after the third. The count starts again at each try
// because the whole log is read anew.
std::string MediaReader::FirstSaidOfText(size_t texts) {
  std::string said;
  PumpUntil([&] {
    size_t seen = 0;
    for (const LogLine& l : Log()) {
      seen += l[0] == "link" && l.size() > 3 && l[3] == "speak";
      if (seen > texts && l[0] == "say" && l.size() > 4) {
        said = l[4];
        return true;
      }
    }
    return false;
  });
  return said;
}

}  // namespace chtets::testing
