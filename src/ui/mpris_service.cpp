/*
 * Offers the reader on the session bus as an MPRIS media player, so that desktop media keys and
 * sound menus can drive it. Start registers the object and a name; from then on calls are queued,
 * their sender's user is checked, and they are answered one at a time in order of arrival. The
 * state last made public is kept in shown_: property reads are built from it, apart from the
 * position, and a timer compares it with the player's present state and signals the differences.
 * Commands go to the player through the functions given to the constructor.
 */
#include "ui/mpris_service.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>
#include <cstdio>

namespace chtets {
namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// The name asked for first; Start adds a suffix to it when it is already taken.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.chtets");
// A change that no bus call brought about, such as a pause from the keyboard, is signalled at the
// latest about this long after it happens.
constexpr int kLookMs = 300;
// The whole queue stands still while the bus is asked about a sender, so this also limits how long
// one unanswered question can hold up the other callers.
constexpr int kUidAnswerMs = 2000;

// The argument types each method takes.
struct Signature {
  const char* interface;
  const char* member;
  // D-Bus type codes, compared as text with the call's signature: "ssv" is two strings and a
  // variant, "ox" an object path and a 64-bit integer.
  const char* arguments;
};
// Also the list of methods that exist here: a call not found in it is answered with UnknownMethod.
// It must be kept in step with kIntrospection by hand, as nothing compares the two.
constexpr Signature kMethods[] = {
    {"org.mpris.MediaPlayer2", "Raise", ""},
    {"org.mpris.MediaPlayer2", "Quit", ""},
    {"org.mpris.MediaPlayer2.Player", "Next", ""},
    {"org.mpris.MediaPlayer2.Player", "Previous", ""},
    {"org.mpris.MediaPlayer2.Player", "Pause", ""},
    {"org.mpris.MediaPlayer2.Player", "PlayPause", ""},
    {"org.mpris.MediaPlayer2.Player", "Stop", ""},
    {"org.mpris.MediaPlayer2.Player", "Play", ""},
    {"org.mpris.MediaPlayer2.Player", "Seek", "x"},
    {"org.mpris.MediaPlayer2.Player", "SetPosition", "ox"},
    {"org.mpris.MediaPlayer2.Player", "OpenUri", "s"},
    {"org.freedesktop.DBus.Properties", "Get", "ss"},
    {"org.freedesktop.DBus.Properties", "GetAll", "s"},
    {"org.freedesktop.DBus.Properties", "Set", "ssv"},
};

// Interface and member must both match, so a method name sent to the wrong interface is not found.
// The pointer returned is into the constant table and stays valid.
const Signature* MethodOf(const QDBusMessage& m) {
  for (const Signature& s : kMethods) {
    if (m.interface() == QLatin1String(s.interface) && m.member() == QLatin1String(s.member))
      return &s;
  }
  return nullptr;
}

// Tells callers what they may ask for but enforces nothing: the methods are checked against
// kMethods, and the properties are whatever AllOf inserts. A property added there needs its line
// here, with the D-Bus type of the value inserted.
const char* const kIntrospection = R"(<interface name="org.mpris.MediaPlayer2">
  <method name="Raise"/>
  <method name="Quit"/>
  <property name="CanQuit" type="b" access="read"/>
  <property name="CanRaise" type="b" access="read"/>
  <property name="HasTrackList" type="b" access="read"/>
  <property name="Identity" type="s" access="read"/>
  <property name="DesktopEntry" type="s" access="read"/>
  <property name="SupportedUriSchemes" type="as" access="read"/>
  <property name="SupportedMimeTypes" type="as" access="read"/>
</interface>
<interface name="org.mpris.MediaPlayer2.Player">
  <method name="Next"/>
  <method name="Previous"/>
  <method name="Pause"/>
  <method name="PlayPause"/>
  <method name="Stop"/>
  <method name="Play"/>
  <method name="Seek"><arg name="Offset" type="x" direction="in"/></method>
  <method name="SetPosition">
    <arg name="TrackId" type="o" direction="in"/>
    <arg name="Position" type="x" direction="in"/>
  </method>
  <method name="OpenUri"><arg name="Uri" type="s" direction="in"/></method>
  <signal name="Seeked"><arg name="Position" type="x"/></signal>
  <property name="PlaybackStatus" type="s" access="read"/>
  <property name="Rate" type="d" access="read"/>
  <property name="Metadata" type="a{sv}" access="read"/>
  <property name="Volume" type="d" access="read"/>
  <property name="Position" type="x" access="read"/>
  <property name="MinimumRate" type="d" access="read"/>
  <property name="MaximumRate" type="d" access="read"/>
  <property name="CanGoNext" type="b" access="read"/>
  <property name="CanGoPrevious" type="b" access="read"/>
  <property name="CanPlay" type="b" access="read"/>
  <property name="CanPause" type="b" access="read"/>
  <property name="CanSeek" type="b" access="read"/>
  <property name="CanControl" type="b" access="read"/>
</interface>
<interface name="org.freedesktop.DBus.Properties">
  <method name="Get">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="out"/>
  </method>
  <method name="GetAll">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="properties" type="a{sv}" direction="out"/>
  </method>
  <method name="Set">
    <arg name="interface_name" type="s" direction="in"/>
    <arg name="property_name" type="s" direction="in"/>
    <arg name="value" type="v" direction="in"/>
  </method>
  <signal name="PropertiesChanged">
    <arg name="interface_name" type="s"/>
    <arg name="changed_properties" type="a{sv}"/>
    <arg name="invalidated_properties" type="as"/>
  </signal>
</interface>
)";

// There are two answers only, so a reader that has been stopped is reported as paused.
QString Status(const MediaStatus& s) {
  return s.playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

}  // namespace

MprisService::MprisService(QDBusConnection bus, Player player)
    : bus_(std::move(bus)), player_(std::move(player)) {
  // The timer is only set up here; Start sets it going once there is a name to signal under.
  look_.setInterval(kLookMs);
  QObject::connect(&look_, &QTimer::timeout, this, [this] { LookForChanges(); });
}

MprisService::~MprisService() {
  // An empty name means that Start was not called or failed, and a failed Start has already taken
  // the object back, so there is nothing to undo.
  if (name_.isEmpty()) return;
  bus_.unregisterObject(kPath);
  bus_.unregisterService(name_);
}

void MprisService::Say(const char* reason, const std::string& why) {
  // The insertion fails for a reason already told, so each reason prints one line however often it
  // recurs, even when the text in why differs.
  if (!told_.insert(reason).second) return;
  std::fprintf(stderr, "chtets: %s\n", why.c_str());
}

// False means the player is not on the bus, with the reason told on stderr; the reader can run on
// without it.
bool MprisService::Start() {
  if (!bus_.isConnected()) {
    const QString why = bus_.lastError().message();
    Say("no bus", "no session bus" +
                      (why.isEmpty() ? std::string() : " (" + why.toStdString() + ")") +
                      ": media keys and the sound menu cannot reach the reader");
    return false;
  }
  // The object goes up before the name, so a client that sees the name appear finds something to
  // call. SingleNode covers this path alone and not the paths below it.
  if (!bus_.registerVirtualObject(kPath, this, QDBusConnection::SingleNode)) {
    Say("no object", "the media player object cannot be put on the session bus: " +
                         bus_.lastError().message().toStdString());
    return false;
  }
  QDBusConnectionInterface* bus = bus_.interface();
  // A second running copy finds the plain name taken and adds its process number: for process
  // 4321, org.mpris.MediaPlayer2.chtets.instance4321. DontQueueService makes a taken name fail at
  // once instead of leaving this copy waiting for it.
  for (const QString& name :
       {kName, kName + QStringLiteral(".instance") + QString::number(::getpid())}) {
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus->registerService(name, QDBusConnectionInterface::DontQueueService,
                             QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
      name_ = name;
      break;
    }
  }
  // Without a name the object is taken back, so that a failed Start leaves nothing registered.
  if (name_.isEmpty()) {
    bus_.unregisterObject(kPath);
    Say("no name", "no media player name could be had on the session bus: " +
                       bus_.lastError().message().toStdString());
    return false;
  }
  // The starting point must be taken before the timer runs, so that the first look signals only
  // what has changed since.
  shown_ = player_.status();
  look_.start();
  return true;
}

QString MprisService::introspect(const QString&) const { return QString::fromUtf8(kIntrospection); }

// Returning false leaves the message to QtDBus; returning true promises that a reply will be sent
// from here.
bool MprisService::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString& interface = message.interface();
  if (interface != kRoot && interface != kPlayer && interface != kProperties) return false;
  // Served later, on this object's thread, in the order the calls came.
  message.setDelayedReply(true);
  // The delayed reply keeps QtDBus from answering by itself, so each queued call must be given its
  // own reply later. With this as the context object, a call still pending when the service is
  // destroyed is dropped instead of run.
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        waiting_.push_back(message);
        ServeWaiting();
      },
      Qt::QueuedConnection);
  return true;
}

// Each caller's user is asked of the bus once; its calls wait meanwhile, and
// so do the calls that came after them.
void MprisService::ServeWaiting() {
  // A name in asking_ means that a question is out, and the loop then leaves everything queued.
  // Calls from a sender already known wait too, which keeps the order of arrival across senders.
  while (!waiting_.empty() && asking_.isEmpty()) {
    // A copy, since pop_front below destroys the queued message while the call is still needed.
    const QDBusMessage call = waiting_.front();
    const auto known = same_user_.find(call.service());
    if (known == same_user_.end()) {
      // The call stays at the front; when the answer comes, ServeWaiting runs again and finds its
      // sender known.
      AskUid(call.service());
      return;
    }
    waiting_.pop_front();
    if (!known->second) {
      Say("other user", "a media player call from another user's process is refused");
      bus_.send(call.createErrorReply(QDBusError::AccessDenied,
                                      QStringLiteral("Only this user controls the reader")));
      continue;
    }
    Serve(call);
  }
}

// Setting asking_ closes the queue until the answer or the time limit arrives, so one question at
// most is out at a time.
void MprisService::AskUid(const QString& sender) {
  asking_ = sender;
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
  ask << sender;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask, kUidAnswerMs), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, sender] {
    const QDBusPendingReply<uint> reply = *watcher;
    // The watcher is still delivering its signal here, so it may only be deleted once control is
    // back in the event loop.
    watcher->deleteLater();
    // No answer: the caller is not known to be this user.
    same_user_[sender] = reply.isValid() && reply.value() == ::getuid();
    // This must be cleared before ServeWaiting, whose loop would otherwise end at once. An entry
    // for the sender has been stored even after a failure, so the same question is not asked
    // again.
    asking_.clear();
    ServeWaiting();
  });
}

// Each way through sends exactly one reply. The checks run from the method's existence to its
// arguments, so the code below may rely on both.
void MprisService::Serve(const QDBusMessage& call) {
  const Signature* method = MethodOf(call);
  if (method == nullptr) {
    bus_.send(call.createErrorReply(QDBusError::UnknownMethod,
                                    QStringLiteral("No such method: ") + call.member()));
    return;
  }
  // The match is exact, with no conversion: Seek with a 32-bit integer, signature "i", is refused
  // because "x" is required.
  if (call.signature() != QLatin1String(method->arguments)) {
    Say("wrong arguments",
        "a media player call with wrong arguments is refused: " + call.member().toStdString() +
            " (" + call.signature().toStdString() + ")");
    bus_.send(call.createErrorReply(QDBusError::InvalidArgs,
                                    call.member() + QStringLiteral(" takes (") +
                                        QLatin1String(method->arguments) + QStringLiteral(")")));
    return;
  }
  if (call.interface() == kProperties) {
    LookForChanges();  // what is read back is what has been signalled
    bus_.send(Properties(call));
    return;
  }
  const QString& m = call.member();
  // Raise and Quit belong to the other interface; they skip this block and get an empty reply, in
  // line with CanRaise and CanQuit being false.
  if (call.interface() == kPlayer) {
    if (m == QLatin1String("OpenUri")) {
      bus_.send(call.createErrorReply(QDBusError::NotSupported,
                                      QStringLiteral("The reader opens no URIs")));
      return;
    }
    // Seek and SetPosition do nothing: seeking is not offered.
    static const std::pair<const char*, MediaCommand> kCommands[] = {
        {"Next", MediaCommand::kNext},   {"Previous", MediaCommand::kPrevious},
        {"Pause", MediaCommand::kPause}, {"PlayPause", MediaCommand::kPlayPause},
        {"Stop", MediaCommand::kStop},   {"Play", MediaCommand::kPlay},
    };
    // The names differ from one another, so at most one command runs; Seek and SetPosition match
    // none and go on to the empty reply.
    for (const auto& [name, command] : kCommands) {
      if (m == QLatin1String(name)) player_.run(command);
    }
  }
  // The caller is answered first; the look that follows signals what the command changed without
  // waiting for the timer.
  bus_.send(call.createReply());
  LookForChanges();
}

// Serves Get, GetAll and Set; Serve has checked the signature, so the arguments read here are
// present and of the right type.
QDBusMessage MprisService::Properties(const QDBusMessage& call) {
  const QList<QVariant> args = call.arguments();
  const QString interface = args.value(0).toString();
  if (interface != kRoot && interface != kPlayer) {
    return call.createErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("No such interface: ") + interface);
  }
  const QString& m = call.member();
  if (m == QLatin1String("GetAll")) return call.createReply(AllOf(interface));
  const QString name = args.value(1).toString();
  const QVariant value = Property(interface, name);
  // An invalid value means that the name is not in the map. The test comes before Set, so setting
  // an unknown property is reported as unknown and not as read-only.
  if (!value.isValid()) {
    return call.createErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("No such property: ") + name);
  }
  if (m == QLatin1String("Set")) {
    return call.createErrorReply(QDBusError::PropertyReadOnly,
                                 name + QStringLiteral(" is read-only"));
  }
  // Get is declared to return a variant, so the value is wrapped; unwrapped, it would go out with
  // its bare type and not match the introspection.
  return call.createReply(QVariant::fromValue(QDBusVariant(value)));
}

// Looks the name up in the same map that GetAll sends, so the two give the same names and types.
QVariant MprisService::Property(const QString& interface, const QString& name) const {
  const QVariantMap all = AllOf(interface);
  if (name == QLatin1String("Position"))
    return QVariant::fromValue(qlonglong(player_.position_us()));
  return all.value(name);
}

// Built from shown_, so shown_ must be up to date first. The track must be a valid D-Bus object
// path, and the length is cast so that it travels as a 64-bit integer. An empty artist or album is
// left out; the artist goes as a list, as MPRIS expects.
QVariantMap MprisService::Metadata() const {
  QVariantMap m;
  m.insert(QStringLiteral("mpris:trackid"),
           QVariant::fromValue(QDBusObjectPath(QString::fromStdString(shown_.track))));
  m.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong(shown_.length_us)));
  m.insert(QStringLiteral("xesam:title"), QString::fromStdString(shown_.title));
  if (!shown_.artist.empty())
    m.insert(QStringLiteral("xesam:artist"), QStringList{QString::fromStdString(shown_.artist)});
  if (!shown_.album.empty())
    m.insert(QStringLiteral("xesam:album"), QString::fromStdString(shown_.album));
  return m;
}

// Any interface but the root one is taken for the player, so callers check the name beforehand.
// CanSeek is false to agree with Serve, where seeking has no effect.
QVariantMap MprisService::AllOf(const QString& interface) const {
  QVariantMap p;
  if (interface == kRoot) {
    p.insert(QStringLiteral("CanQuit"), false);
    p.insert(QStringLiteral("CanRaise"), false);
    p.insert(QStringLiteral("HasTrackList"), false);
    p.insert(QStringLiteral("Identity"), QString::fromUtf8("Чтец"));
    p.insert(QStringLiteral("DesktopEntry"), QStringLiteral("chtets"));
    p.insert(QStringLiteral("SupportedUriSchemes"), QStringList());
    p.insert(QStringLiteral("SupportedMimeTypes"), QStringList());
    return p;
  }
  p.insert(QStringLiteral("PlaybackStatus"), Status(shown_));
  p.insert(QStringLiteral("Rate"), 1.0);
  p.insert(QStringLiteral("Metadata"), Metadata());
  p.insert(QStringLiteral("Volume"), 1.0);
  p.insert(QStringLiteral("Position"), QVariant::fromValue(qlonglong(player_.position_us())));
  p.insert(QStringLiteral("MinimumRate"), 1.0);
  p.insert(QStringLiteral("MaximumRate"), 1.0);
  p.insert(QStringLiteral("CanGoNext"), shown_.can_go_next);
  p.insert(QStringLiteral("CanGoPrevious"), shown_.can_go_previous);
  p.insert(QStringLiteral("CanPlay"), true);
  p.insert(QStringLiteral("CanPause"), true);
  p.insert(QStringLiteral("CanSeek"), false);
  p.insert(QStringLiteral("CanControl"), true);
  return p;
}

// Runs on each tick, before properties are read and after a command, so that signals and answers
// come from the same shown_.
void MprisService::LookForChanges() {
  if (!bus_.isConnected()) {
    Say("bus gone",
        "the session bus has gone: media keys and the sound menu no longer reach the reader");
    // With the bus gone there is no one to tell, so the regular looks end here.
    look_.stop();
    return;
  }
  const MediaStatus now = player_.status();
  if (now == shown_) return;
  QVariantMap changed;
  const MediaStatus before = shown_;
  // Must be replaced before the map is filled, because Metadata reads shown_ and would otherwise
  // send the old title. The old state lives on in before for the comparisons.
  shown_ = now;
  if (now.playing != before.playing) changed.insert(QStringLiteral("PlaybackStatus"), Status(now));
  // The metadata is a single property, so a change in one field, such as the title, sends the
  // whole map again.
  if (now.title != before.title || now.artist != before.artist || now.album != before.album ||
      now.track != before.track || now.length_us != before.length_us) {
    changed.insert(QStringLiteral("Metadata"), Metadata());
  }
  if (now.can_go_next != before.can_go_next)
    changed.insert(QStringLiteral("CanGoNext"), now.can_go_next);
  if (now.can_go_previous != before.can_go_previous)
    changed.insert(QStringLiteral("CanGoPrevious"), now.can_go_previous);
  QDBusMessage signal =
      QDBusMessage::createSignal(kPath, kProperties, QStringLiteral("PropertiesChanged"));
  // The last argument lists properties that changed without their new value; it is empty because
  // the values are sent along. The position is not signalled, so a client has to ask for it.
  signal << kPlayer << changed << QStringList();
  bus_.send(signal);
}

}  // namespace chtets
