#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "reading/media_control.h"

namespace chtets {

// The reader as a media player on the session bus, where every desktop
// sends its media keys, headset buttons and sound menus: the root and the
// Player interfaces of org.mpris.MediaPlayer2 at /org/mpris/MediaPlayer2,
// under the name org.mpris.MediaPlayer2.chtets, or, while another reader
// holds that, org.mpris.MediaPlayer2.chtets.instance<pid>.
//
// Calls are served one at a time in the order they came, on the thread that
// runs the program's events; a call with arguments of the wrong types is
// answered with InvalidArgs and does nothing, a call from a process of another
// user with AccessDenied. The status is looked at after every call and every
// 300 ms, and what changed is signalled (PropertiesChanged). Seeking is not
// offered. Each reason for not being on the bus is said once on standard
// error; the reader runs on without it.
class MprisService : public QDBusVirtualObject {
 public:
  struct Player {
    std::function<MediaStatus()> status;
    std::function<void(MediaCommand)> run;
    // The estimated listening time up to the place being read, in µs.
    std::function<int64_t()> position_us;
  };

  MprisService(QDBusConnection bus, Player player);
  ~MprisService() override;
  MprisService(const MprisService&) = delete;
  MprisService& operator=(const MprisService&) = delete;

  // Registers the object and takes a name; false, said on stderr, when there
  // is no bus or neither name could be had.
  bool Start();

  // The bus name held; empty before Start or when none.
  const QString& name() const { return name_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void ServeWaiting();
  void AskUid(const QString& sender);
  void Serve(const QDBusMessage& call);
  QDBusMessage Properties(const QDBusMessage& call);
  QVariant Property(const QString& interface, const QString& name) const;
  QVariantMap AllOf(const QString& interface) const;
  QVariantMap Metadata() const;
  void LookForChanges();
  // Says on stderr why, the first time the reason comes up.
  void Say(const char* reason, const std::string& why);

  QDBusConnection bus_;
  Player player_;
  QString name_;
  MediaStatus shown_;
  QTimer look_;
  std::deque<QDBusMessage> waiting_;
  std::map<QString, bool> same_user_;  // by unique sender name
  QString asking_;                     // the sender whose user is being asked
  std::set<std::string> told_;
};

}  // namespace chtets
