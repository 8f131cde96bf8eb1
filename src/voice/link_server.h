#pragma once

#include <poll.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/voice_link.h"
#include "voice/link_client.h"
#include "voice/link_socket.h"
#include "voice/speech_log.h"

namespace chtets::voice {

// The voice's side of the link: the listening socket and every reader
// connected to it, all non-blocking, served from the caller's poll() loop.
//
// A reader is dropped when it runs as another user, when its first line is
// not a hello of link::kVersion, when it sends an overlong line or a flood
// of lines, and when it does not read what it is sent; lines it sends after
// its hello that are not messages of a reader are ignored. Nothing a reader
// does blocks the voice.
class LinkServer {
 public:
  // Told what the readers ask, from within OnPoll. A reader is named by its
  // number, counted from 1 as readers connect.
  class Handler {
   public:
    virtual ~Handler() = default;
    virtual void OnLinked(int reader) = 0;  // its hello was answered
    virtual void OnSpeak(int reader, int64_t id, const std::string& text) = 0;
    // An answer to the listener; by default said as a text of the book.
    virtual void OnAnswer(int reader, int64_t id, const std::string& text) {
      OnSpeak(reader, id, text);
    }
    virtual void OnStop(int reader) = 0;
    virtual void OnRate(int reader, int64_t step) = 0;
    virtual void OnUnlinked(int reader) = 0;  // a reader that was linked went
    // The voice menu: the voices asked for, one said in, one chosen.
    virtual void OnVoices(int /*reader*/) {}
    virtual void OnSample(int /*reader*/, int64_t /*id*/, const std::string& /*voice*/,
                          const std::string& /*text*/) {}
    virtual void OnChoose(int /*reader*/, const std::string& /*voice*/) {}
  };

  struct Limits {
    LinkClient::Limits client;
    size_t max_readers = 32;
  };

  // handler and log (when not null) must outlive the server.
  LinkServer(Handler& handler, SpeechLog* log, const Limits& limits);
  LinkServer(Handler& handler, SpeechLog* log) : LinkServer(handler, log, Limits{}) {}
  LinkServer(const LinkServer&) = delete;
  LinkServer& operator=(const LinkServer&) = delete;
  ~LinkServer();

  // Listens at path; see LinkSocket::Listen.
  bool Listen(const std::string& path, std::string* error) { return socket_.Listen(path, error); }

  // Forgets the readers dropped since the last call, then appends what to
  // poll for: the listening socket and every reader.
  void AddPollFds(std::vector<pollfd>* fds);

  // Serves what poll() found, given the entries AddPollFds appended with
  // their revents.
  void OnPoll(const pollfd* fds, size_t count);

  // Sends message to reader, if it is still there.
  void Send(int reader, const link::Message& message);

  // Sends message to every reader linked (its hello answered).
  void SendAll(const link::Message& message);

  // How many readers are linked (their hello answered).
  size_t Linked() const;

 private:
  void AcceptAll();
  void Serve(LinkClient& client, const std::string& line);
  // Drops the reader once OnPoll or Send is done with it; why goes to the log.
  void Drop(LinkClient& client, std::string_view why);
  void RemoveDropped();
  LinkClient* Find(int reader);

  Handler& handler_;
  SpeechLog* log_;
  Limits limits_;
  LinkSocket socket_;
  std::map<int, std::unique_ptr<LinkClient>> clients_;  // by number
  std::vector<int> dropped_;
  int last_number_ = 0;
  bool told_other_user_ = false;
};

}  // namespace chtets::voice
