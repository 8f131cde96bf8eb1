/*
 * Serves a small part of SSIP on a thread of its own, so that a test can see what a client sent
 * and decide when the answers stop. Serve takes clients one after another, splits their bytes into
 * lines, replies through Answer and records through Note, which wakes WaitFor. The mutex guards
 * the record and the client's descriptor, shared with the destructor.
 */
#include "ssip_stand_in.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

SsipStandIn::SsipStandIn(const std::string& path, Silence silence)
    : path_(path), silence_(silence), silent_(silence == Silence::kFromTheStart) {
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  listen(listener_, 4);
  // Started last, once the socket is listening, so Serve finds listener_ ready and a client can
  // connect as soon as the constructor returns.
  thread_ = std::thread(&SsipStandIn::Serve, this);
}

SsipStandIn::~SsipStandIn() {
  // Shutting down both sockets wakes the thread from accept4 or read so that join can return. The
  // listener is closed only after the join, while no thread uses its descriptor any more.
  shutdown(listener_, SHUT_RDWR);
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (client_ >= 0) shutdown(client_, SHUT_RDWR);
  }
  thread_.join();
  close(listener_);
  std::filesystem::remove(path_);
}

bool SsipStandIn::WaitFor(const std::string& received) {
  std::unique_lock<std::mutex> lock(mu_);
  return changed_.wait_for(lock, 30s, [&] {
    return std::find(received_.begin(), received_.end(), received) != received_.end();
  });
}

std::vector<std::string> SsipStandIn::Received() {
  std::lock_guard<std::mutex> lock(mu_);
  return received_;
}

void SsipStandIn::Serve() {
  for (int client; (client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      client_ = client;
    }
    std::string buffer, message;
    bool in_data = false;
    int last_id = 0;
    char chunk[4096];
    for (ssize_t n; (n = read(client, chunk, sizeof(chunk))) > 0;) {
      buffer.append(chunk, n);
      // One read may bring several lines or only part of one; an unfinished line stays in buffer
      // for the next read.
      for (size_t end; (end = buffer.find("\r\n")) != std::string::npos;) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        if (in_data && line != ".") {
          message += (message.empty() ? "" : "\n") + line;
          continue;
        }
        if (in_data) {
          in_data = false;
          // Ids start at 1 again for each client. A first message with the mark w0 gets 225-1,
          // then 700-1, 700-1, 700-w0, and last the 702 end event, all in one write.
          const std::string id = std::to_string(++last_id);
          std::string reply = "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n";
          static const std::regex kMark("<mark name=\"([^\"]*)\"/>");
          for (std::sregex_iterator m(message.begin(), message.end(), kMark), e; m != e; ++m) {
            reply += "700-" + id + "\r\n700-1\r\n700-" + (*m)[1].str() + "\r\n700 INDEX MARK\r\n";
          }
          Answer(reply + "702-" + id + "\r\n702-1\r\n702 END\r\n");
          // Set after the answer, so the first message is still reported whole, and before Note,
          // so a test woken by that message knows the silence has begun. It lasts for later
          // clients too.
          silent_ |= silence_ == Silence::kAfterFirstMessage;
          Note(message);
          message.clear();
          continue;
        }
        const std::string command = Lower(line);
        if (command == "speak") {
          in_data = true;
          Answer("230 OK RECEIVING DATA\r\n");
        } else if (command == "get rate") {
          Answer("251-" + std::to_string(kListenerRate) + "\r\n251 OK GET RETURNED\r\n");
        } else {
          Answer("200 OK\r\n");
        }
        Note(command);
      }
    }
    // Closed and reset under the lock, so the destructor never shuts down a descriptor number that
    // has since been reused.
    std::lock_guard<std::mutex> lock(mu_);
    close(client);
    client_ = -1;
  }
}

void SsipStandIn::Answer(const std::string& text) {
  if (silent_) return;
  std::lock_guard<std::mutex> lock(mu_);
  (void)!write(client_, text.data(), text.size());
}

void SsipStandIn::Note(const std::string& what) {
  std::lock_guard<std::mutex> lock(mu_);
  received_.push_back(what);
  changed_.notify_all();
}

}  // namespace chtets::voice
