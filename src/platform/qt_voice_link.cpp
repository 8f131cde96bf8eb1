/*
 * Keeps a local socket link to chtets-voice and restores it when it is lost. TryNow checks the
 * path and connects, OnConnected checks the peer and sends a hello, and TakeLine raises the link
 * once the right hello comes back; later lines go to on_report. Failures while connecting or
 * connected end in Drop, which closes the socket and starts the retry timer. The flags trying_ and
 * up_ are never both set after a greeting: the first covers the attempt up to the hello, the
 * second the working link, and Send refuses without it.
 */
#include "platform/qt_voice_link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/paths.h"

namespace chtets {
namespace {

constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 5000;
constexpr int kAnswerMs = 1000;

// Why the socket at path is not to be trusted; empty when it may be.
std::string Distrust(const std::string& path) {
  const std::string folder = ParentFolder(path);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return "no folder " + folder;
  // Whoever can write in the folder could replace the socket in it, so write permission for group
  // or others is enough to refuse.
  if (info.st_uid != ::getuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "the folder " + folder + " is not the user's alone";
  }
  // lstat looks at the entry itself, so a symbolic link fails the socket test below even when it
  // leads to a socket.
  if (::lstat(path.c_str(), &info) != 0) return "no socket at " + path;
  if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
    return path + " is not the user's socket";
  }
  return {};
}

bool PeerIsThisUser(qintptr fd) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == ::getuid();
}

}  // namespace

QtVoiceLink::QtVoiceLink(std::string socket_path)
    : path_(std::move(socket_path)), retry_ms_(kFirstRetryMs) {
  answer_deadline_.setSingleShot(true);
  answer_deadline_.setInterval(kAnswerMs);
  retry_.setSingleShot(true);
  QObject::connect(&answer_deadline_, &QTimer::timeout, &socket_,
                   [this] { Drop("no hello from chtets-voice within a second"); });
  QObject::connect(&retry_, &QTimer::timeout, &socket_, [this] { TryNow(); });
  QObject::connect(&socket_, &QLocalSocket::connected, &socket_, [this] { OnConnected(); });
  QObject::connect(&socket_, &QLocalSocket::readyRead, &socket_, [this] { OnBytes(); });
  QObject::connect(&socket_, &QLocalSocket::errorOccurred, &socket_, [this] {
    // Drop clears both flags before it aborts the socket, so signals raised by that abort are
    // ignored here instead of dropping twice.
    if (trying_ || up_) Drop(socket_.errorString().toStdString());
  });
  QObject::connect(&socket_, &QLocalSocket::disconnected, &socket_, [this] {
    if (trying_ || up_) Drop("chtets-voice closed the link");
  });
}

QtVoiceLink::~QtVoiceLink() {
  trying_ = up_ = false;  // closing the socket now is no loss to report
  QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
  socket_.abort();
}

std::string QtVoiceLink::DefaultSocketPath() {
  return link::SocketPath(std::getenv("CHTETS_VOICE_SOCKET"), std::getenv("XDG_RUNTIME_DIR"),
                          ::getuid(), std::getenv("DISPLAY"));
}

void QtVoiceLink::Connect() {
  // An attempt under way is left to finish. Otherwise the waiting retry is stopped, so that it
  // cannot start a second attempt beside this one, and the delays begin again at the shortest.
  if (up_ || trying_) return;
  retry_ms_ = kFirstRetryMs;
  retry_.stop();
  TryNow();
}

void QtVoiceLink::TryNow() {
  const std::string distrust = Distrust(path_);
  if (!distrust.empty()) {
    trying_ = true;  // so that Drop says why and tries again later
    Drop(distrust);
    return;
  }
  trying_ = true;
  // A new reader forgets any half line left from the previous connection, which would otherwise be
  // joined to the new peer's hello.
  lines_ = link::LineReader(link::kMaxReportBytes);
  socket_.connectToServer(QString::fromStdString(path_));
}

void QtVoiceLink::OnConnected() {
  // The peer's user is checked before anything is written to it.
  if (!PeerIsThisUser(socket_.socketDescriptor())) {
    Drop("the process at " + path_ + " is not the user's");
    return;
  }
  link::Message greeting;
  greeting.kind = link::Kind::kHello;
  greeting.number = link::kVersion;
  const std::string hello = link::Encode(greeting);
  socket_.write(hello.data(), static_cast<qint64>(hello.size()));
  // The second allowed for the answer runs from here, not from the start of connecting.
  answer_deadline_.start();
  if (socket_.bytesAvailable() > 0) OnBytes();
}

void QtVoiceLink::OnBytes() {
  const QByteArray bytes = socket_.readAll();
  std::vector<std::string> lines;
  const bool fits = lines_.Feed(std::string_view(bytes.constData(), bytes.size()), &lines);
  for (const std::string& line : lines) {
    if (!trying_ && !up_) return;  // dropped while handling an earlier line
    TakeLine(line);
  }
  if (!fits && (trying_ || up_)) Drop("a line from chtets-voice too long to be a message");
}

void QtVoiceLink::TakeLine(const std::string& line) {
  const std::optional<link::Message> m = link::Parse(line);
  if (!up_) {
    if (!m || m->kind != link::Kind::kHello || m->number != link::kVersion ||
        m->text != link::kVoiceName) {
      Drop("the peer at " + path_ + " did not greet as chtets-voice " +
           std::to_string(link::kVersion));
      return;
    }
    answer_deadline_.stop();
    trying_ = false;
    up_ = true;
    // The delay is reset only after a correct hello, so a peer that accepts connections but greets
    // wrongly is still tried less and less often.
    retry_ms_ = kFirstRetryMs;
    // Once the link has worked, losing it for the same reason as before is worth saying again.
    said_.clear();
    std::fprintf(stderr, "chtets: speaking through the link with chtets-voice\n");
    if (on_state) on_state(true);
    return;
  }
  // Lines that do not parse and repeated hellos are passed over without closing the link.
  if (m && m->kind != link::Kind::kHello && on_report) on_report(*m);
}

bool QtVoiceLink::Send(const link::Message& m) {
  if (!up_) return false;
  const std::string line = link::Encode(m);
  const bool queued = socket_.write(line.data(), static_cast<qint64>(line.size())) ==
                      static_cast<qint64>(line.size());
  // The message leaves now, not when the event loop next runs: what the
  // caller does next (showing the page, writing its place) must not hold it.
  if (queued) socket_.flush();
  // True means the socket took the whole line, not that chtets-voice has read it.
  return queued;
}

void QtVoiceLink::Drop(const std::string& why) {
  const bool was_up = up_;
  up_ = trying_ = false;
  // Left running, the deadline could cut off the next attempt.
  answer_deadline_.stop();
  socket_.abort();
  Say(why);
  retry_.start(retry_ms_);
  // The waits run 250, 500, 1000, 2000, 4000 and then 5000 ms, where they stay.
  retry_ms_ = std::min(retry_ms_ * 2, kLongestRetryMs);
  // Called last, when the flags and the timer are settled, so a handler may call Connect at once.
  // Failed attempts that never came up are not reported.
  if (was_up && on_state) on_state(false);
}

void QtVoiceLink::Say(const std::string& why) {
  if (why == said_) return;
  said_ = why;
  std::fprintf(stderr, "chtets: no link with chtets-voice (%s); speaking through the clipboard\n",
               why.c_str());
}

}  // namespace chtets
