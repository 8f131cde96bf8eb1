#pragma once

#include <QLocalSocket>
#include <QTimer>
#include <string>

#include "base/voice_link_client.h"

namespace chtets {

// The link over a QLocalSocket at socket_path, driven by the Qt event loop.
//
// A peer counts only when the socket's folder and the socket belong to this
// user (and the folder is writable by no one else), the process at the other
// end runs as this user (SO_PEERCRED), and its first line, within a second, is
// chtets-voice's hello of this version. A lost or refused link is tried
// again, after 0.25 s at first and twice as long each time up to 5 s;
// Connect tries at once. Each new reason for being without the link is said
// once on standard error.
class QtVoiceLink : public VoiceLinkClient {
 public:
  explicit QtVoiceLink(std::string socket_path);
  ~QtVoiceLink() override;
  QtVoiceLink(const QtVoiceLink&) = delete;
  QtVoiceLink& operator=(const QtVoiceLink&) = delete;

  void Connect() override;
  bool Up() const override { return up_; }
  bool Send(const link::Message& m) override;

  // The path chtets-voice listens at for this user and display.
  static std::string DefaultSocketPath();

 private:
  void TryNow();
  void OnConnected();
  void OnBytes();
  void TakeLine(const std::string& line);
  void Drop(const std::string& why);
  void Say(const std::string& why);

  std::string path_;
  QLocalSocket socket_;
  QTimer answer_deadline_;
  QTimer retry_;
  link::LineReader lines_{link::kMaxReportBytes};
  int retry_ms_;
  bool up_ = false;
  bool trying_ = false;
  std::string said_;  // the reason said last, so that each is said once
};

}  // namespace chtets
