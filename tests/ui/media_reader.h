#pragma once

// The real reader (build/bin/chtets, a process of its own) and chtets-voice on
// its test engine, linked, on a session bus of the test's own, with a D-Bus
// client in this process that drives the reader as a desktop's media keys
// and sound menu do.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/session_bus.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/wayland_server.h"
#include "support/x_server.h"

namespace chtets::testing {

inline const QString kMprisName = QStringLiteral("org.mpris.MediaPlayer2.chtets");
inline const QString kMprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kMprisPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Every PropertiesChanged the reader's player sends.
class ChangeCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<QVariantMap> changes;
 public slots:
  void Take(const QString& interface, const QVariantMap& changed, const QStringList&);
};

class MediaReader {
 public:
  // platform: "offscreen" (no window system at all), "xcb" (an Xvfb of its
  // own) or "wayland" (a headless weston of its own, no X server).
  explicit MediaReader(std::string platform = "offscreen") : platform_(std::move(platform)) {}

  // Before Start, on "xcb": a window manager with workspaces (openbox) on
  // the Xvfb, started before the reader and stopped with it.
  void UseWindowManager() { window_manager_ = true; }
  // Before Start: the voice speaks through the desktop's speech service,
  // with these variables in its environment (a SpeechdSession's), instead of
  // its test engine; it then writes no log.
  void UseDesktopVoice(std::map<std::string, std::string> variables) {
    desktop_ = std::move(variables);
  }
  // The X display on "xcb", ":N".
  const std::string& display() const { return x_.display(); }
  ~MediaReader();
  MediaReader(const MediaReader&) = delete;
  MediaReader& operator=(const MediaReader&) = delete;

  // Starts the bus, the voice at rate words a minute and the reader over
  // book (CP1251) with pages of page_size; waits for the link, the reader's
  // ready phrase said and the reader's name on the bus. Without bus the reader is given the address of
  // a bus that is not there, and only the link is waited for; with
  // other_users the bus lets every user in (SessionBus). False when any
  // did not come up.
  bool Start(const std::filesystem::path& book, int rate, int16_t page_size, bool bus = true,
             bool other_users = false);

  // Another reader, over a program folder of its own, on the same bus and
  // voice. False when it did not start.
  bool StartSecondReader(Child* reader, const std::filesystem::path& err);

  // A method of the player (or of interface) called and answered; the reply.
  QDBusMessage Call(const QString& member, const QList<QVariant>& args = {},
                    const QString& interface = kMprisPlayer, const QString& name = kMprisName);
  // A property of the player read back; invalid when it could not be.
  QVariant Get(const QString& property, const QString& interface = kMprisPlayer);

  // Runs this process's events until ready() holds or patience passes.
  bool PumpUntil(const std::function<bool()>& ready,
                 std::chrono::steady_clock::duration patience = kPatience);

  // Who owns name on the bus; empty when no one.
  QString OwnerOf(const QString& name);

  // The voice's log from the first page on, the ready phrase left out.
  std::vector<LogLine> Log() const { return WithoutReadyPhrases(ReadVoiceLog(log_)); }
  // The reader's standard error (and output).
  std::string ReaderErrors() const { return ReadFile(folder_ / "reader.err"); }
  // What the voice has said (its say lines' texts) from line from of its log.
  std::string SaidSince(size_t from = 0) const;
  // The first piece the voice says of the text sent after the first texts
  // ones, waited for; empty when none came.
  std::string FirstSaidOfText(size_t texts);

  QDBusConnection& client() { return client_; }
  ChangeCatcher& changes() { return catcher_; }
  SessionBus& bus() { return bus_; }
  Child& reader() { return reader_; }
  const std::filesystem::path& runtime() const { return runtime_.path(); }

 private:
  std::vector<std::string> ReaderEnvironment() const;
  bool StartWindowManager();

  std::string platform_;
  bool window_manager_ = false;
  std::optional<std::map<std::string, std::string>> desktop_;
  SessionBus bus_;
  XServer x_;
  Child wm_;
  WaylandServer wayland_;
  TempDir runtime_{"media"};
  TempDir folder_{"media-app"};
  TempDir folder2_{"media-app2"};
  std::filesystem::path log_;
  std::string socket_;
  std::string bus_address_;
  Child voice_;
  Child reader_;
  QDBusConnection client_{QString()};
  ChangeCatcher catcher_;
};

}  // namespace chtets::testing
