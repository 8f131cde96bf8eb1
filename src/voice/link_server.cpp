/*
 * Runs the link from a poll loop: AddPollFds lists the sockets, OnPoll flushes, reads and serves
 * the ready ones, and Serve turns lines into handler calls. A reader must say hello before
 * anything else it sends is acted on. Dropping has two steps: Drop marks the number in dropped_,
 * and RemoveDropped later destroys the client, so references held while lines are served stay
 * valid even when a handler's own Send drops that reader.
 */
#include "voice/link_server.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace chtets::voice {

LinkServer::LinkServer(Handler& handler, SpeechLog* log, const Limits& limits)
    : handler_(handler), log_(log), limits_(limits) {}

LinkServer::~LinkServer() = default;

void LinkServer::AddPollFds(std::vector<pollfd>* fds) {
  // Done first, so that no closed descriptor is handed to poll.
  RemoveDropped();
  if (socket_.fd() >= 0) fds->push_back({socket_.fd(), POLLIN, 0});
  for (const auto& [number, client] : clients_) {
    const short events = static_cast<short>(POLLIN | (client->HasUnsent() ? POLLOUT : 0));
    fds->push_back({client->fd(), events, 0});
  }
}

void LinkServer::OnPoll(const pollfd* fds, size_t count) {
  bool accept = false;
  for (size_t i = 0; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    if (fds[i].fd == socket_.fd()) {
      accept = true;
      continue;
    }
    const auto it = std::find_if(clients_.begin(), clients_.end(),
                                 [&](const auto& c) { return c.second->fd() == fds[i].fd; });
    if (it == clients_.end()) continue;
    LinkClient& client = *it->second;
    if (fds[i].revents & POLLOUT) {
      const LinkClient::State status = client.Flush();
      if (status != LinkClient::State::kOpen) Drop(client, StateName(status));
    }
    // A hangup or error goes through Read too, which picks up any last lines and reports how the
    // socket ended.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    std::vector<std::string> lines;
    const LinkClient::State status = client.Read(&lines);
    // Lines before a fault are served only when the reader merely closed.
    if (status == LinkClient::State::kOpen || status == LinkClient::State::kClosed) {
      for (const std::string& line : lines) {
        // Serving the previous line may have dropped this reader, through a bad hello or a failed
        // Send; its remaining lines are then skipped.
        if (std::find(dropped_.begin(), dropped_.end(), client.number()) != dropped_.end()) break;
        Serve(client, line);
      }
    }
    if (status != LinkClient::State::kOpen) Drop(client, StateName(status));
  }
  // Dropped readers go before new ones come in, so with max_readers at 32 and one of 32 just
  // dropped, a waiting reader gets the free place.
  RemoveDropped();
  if (accept) AcceptAll();
}

void LinkServer::AcceptAll() {
  for (int fd; (fd = socket_.Accept()) >= 0;) {
    // The client owns fd from here on, so each refusal below closes the socket simply by leaving
    // the loop body. Refused connections use up a number too.
    auto client = std::make_unique<LinkClient>(fd, ++last_number_, limits_.client);
    const std::optional<uid_t> uid = PeerUid(fd);
    if (!uid || *uid != geteuid()) {
      // Standard error hears of this once per server; the log gets each refusal.
      if (!told_other_user_) {
        std::fprintf(stderr, "chtets-voice: refused a link from another user (uid %ld)\n",
                     uid ? static_cast<long>(*uid) : -1L);
        told_other_user_ = true;
      }
      if (log_ != nullptr) log_->Link(client->number(), "down\tother-user");
      continue;
    }
    // Counts connected readers that have not yet said hello as well.
    if (clients_.size() >= limits_.max_readers) {
      if (log_ != nullptr) log_->Link(client->number(), "down\ttoo-many");
      continue;
    }
    clients_.emplace(client->number(), std::move(client));
  }
}

void LinkServer::Serve(LinkClient& client, const std::string& line) {
  const std::optional<link::Message> message = link::Parse(line);
  if (!client.said_hello()) {
    if (!message || message->kind != link::Kind::kHello || message->number != link::kVersion) {
      Drop(client, "no-hello");
      return;
    }
    client.set_said_hello();
    if (log_ != nullptr) log_->Link(client.number(), "up");
    link::Message hello;
    hello.number = link::kVersion;
    hello.text = link::kVoiceName;
    Send(client.number(), hello);
    handler_.OnLinked(client.number());
    return;
  }
  if (!message) return;
  switch (message->kind) {
    case link::Kind::kSpeak:
      handler_.OnSpeak(client.number(), message->id, message->text);
      break;
    case link::Kind::kAnswer:
      handler_.OnAnswer(client.number(), message->id, message->text);
      break;
    case link::Kind::kStop:
      handler_.OnStop(client.number());
      break;
    case link::Kind::kRate:
      handler_.OnRate(client.number(), message->number);
      break;
    case link::Kind::kVoices:
      handler_.OnVoices(client.number());
      break;
    case link::Kind::kSample:
      handler_.OnSample(client.number(), message->id, message->name, message->text);
      break;
    case link::Kind::kChoose:
      handler_.OnChoose(client.number(), message->name);
      break;
    default:  // a voice's messages, or a second hello: nothing to do
      break;
  }
}

void LinkServer::Send(int reader, const link::Message& message) {
  LinkClient* client = Find(reader);
  if (client == nullptr) return;
  const LinkClient::State status = client->Send(message);
  if (status != LinkClient::State::kOpen) Drop(*client, StateName(status));
}

void LinkServer::SendAll(const link::Message& message) {
  // Numbers are gathered first because a Send can drop a reader and call the handler midway; Send
  // looks each one up again and skips those gone by then.
  std::vector<int> linked;
  for (const auto& [number, client] : clients_) {
    if (client->said_hello()) linked.push_back(number);
  }
  for (int reader : linked) Send(reader, message);
}

size_t LinkServer::Linked() const {
  size_t linked = 0;
  for (const auto& [number, client] : clients_) {
    // A dropped reader stays in clients_ until RemoveDropped, so it is left out here; inside
    // OnUnlinked the count already excludes the one leaving.
    const bool dropped = std::find(dropped_.begin(), dropped_.end(), number) != dropped_.end();
    linked += client->said_hello() && !dropped ? 1 : 0;
  }
  return linked;
}

// The number is marked before the handler is called, so a nested or second Drop returns at once.
// When Flush and then Read both fail in one OnPoll, the log and the handler still hear of it once,
// with the first reason. OnUnlinked is kept for readers that got past their hello.
void LinkServer::Drop(LinkClient& client, std::string_view why) {
  if (std::find(dropped_.begin(), dropped_.end(), client.number()) != dropped_.end()) return;
  dropped_.push_back(client.number());
  if (log_ != nullptr) log_->Link(client.number(), "down\t" + std::string(why));
  if (client.said_hello()) handler_.OnUnlinked(client.number());
}

void LinkServer::RemoveDropped() {
  // Erasing destroys the LinkClient, which closes its socket.
  for (int number : dropped_) clients_.erase(number);
  dropped_.clear();
}

LinkClient* LinkServer::Find(int reader) {
  const auto it = clients_.find(reader);
  if (it == clients_.end()) return nullptr;
  // Treats a marked reader as gone already, so nothing more is queued for it.
  if (std::find(dropped_.begin(), dropped_.end(), reader) != dropped_.end()) return nullptr;
  return it->second.get();
}

}  // namespace chtets::voice
