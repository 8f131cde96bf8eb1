/*
 * Asks speech-dispatcher for its Russian voices over a connection made for that one listing. The
 * listing connects, gives a client name, reads the module names, then selects each module in turn
 * and reads the voices it offers. Each command goes out whole and its answer is read to the final
 * line before the next one is sent, so one receive buffer serves the whole talk. The socket never
 * blocks: waiting for it is done in one poll that watches the patience, the overall end and the
 * stop fd together. The first failure's reason is kept and handed back with the voices found so
 * far.
 */
#include "voice/speechd_voices.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace chtets::voice {
namespace {

using Clock = std::chrono::steady_clock;

// One SSIP connection of the listing's: every wait bounded, and ended early
// by the stop fd.
class SsipTalk {
 public:
  SsipTalk(std::chrono::milliseconds patience, Clock::time_point end, int stop_fd)
      : patience_(patience), end_(end), stop_fd_(stop_fd) {}
  ~SsipTalk() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Connects to the service's address; false with trouble_ set.
  bool Connect() {
    // The library may put a message of its own here. It is freed at once, set or not, because the
    // trouble reported is worded by this class.
    char* error = nullptr;
    SPDConnectionAddress* address = spd_get_default_address(&error);
    std::free(error);
    if (address == nullptr) return Fail("speech-dispatcher has no address");
    bool connected = false;
    if (address->method == SPD_METHOD_UNIX_SOCKET && address->unix_socket_name != nullptr) {
      // Zeroed first, so that copying at most one byte less than the array leaves the path ended
      // by a NUL.
      sockaddr_un to = {};
      to.sun_family = AF_UNIX;
      std::strncpy(to.sun_path, address->unix_socket_name, sizeof(to.sun_path) - 1);
      connected = Open(AF_UNIX, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    } else if (address->method == SPD_METHOD_INET_SOCKET && address->inet_socket_host != nullptr) {
      addrinfo hints = {};
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_flags = AI_NUMERICSERV;
      addrinfo* found = nullptr;
      const std::string port = std::to_string(address->inet_socket_port);
      if (getaddrinfo(address->inet_socket_host, port.c_str(), &hints, &found) == 0) {
        // A host can have several addresses, for example an IPv6 and an IPv4 one. They are tried
        // in order until one connects, and the list is freed only after the last use of it.
        for (addrinfo* a = found; a != nullptr && !connected; a = a->ai_next) {
          connected = Open(a->ai_family, a->ai_addr, a->ai_addrlen);
        }
        freeaddrinfo(found);
      }
    }
    SPDConnectionAddress__free(address);
    return connected || Fail("speech-dispatcher cannot be reached");
  }

  enum class Answer { kYes, kRefused, kNone };

  // Sends command and reads its answer, each line of it (without its code)
  // to line. kRefused for an answer of 300 and up; kNone, with trouble_
  // set, when the service did not answer.
  Answer Ask(const std::string& command, const std::function<void(std::string_view)>& line) {
    if (!Send(command + "\r\n")) return Answer::kNone;
    for (;;) {
      const size_t lf = buffer_.find('\n', scan_);
      if (lf == std::string::npos) {
        // The lines already read are dropped only when no whole line is left. A chunk holding
        // thousands of lines so costs one move of the leftover bytes, not one move for each line.
        if (scan_ > 0) {
          buffer_.erase(0, scan_);
          scan_ = 0;
        }
        if (!Receive()) return Answer::kNone;
        continue;
      }
      // A view into buffer_, good only until the next erase or append. The line callback must copy
      // what it wants to keep.
      std::string_view text(buffer_.data() + scan_, lf - scan_);
      scan_ = lf + 1;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      // A line is a three-digit code, then '-' when more lines follow or ' ' on the last one.
      // "249-abc" passes "abc" to the callback and reading goes on; "249 OK" ends the answer with
      // kYes, and "304 NO" with kRefused.
      if (text.size() < 4 || (text[3] != '-' && text[3] != ' ')) {
        Fail("speech-dispatcher's answer is not understood");
        return Answer::kNone;
      }
      if (text[3] == ' ') return text[0] < '3' ? Answer::kYes : Answer::kRefused;
      line(text.substr(4));
    }
  }

  const std::string& trouble() const { return trouble_; }

 private:
  // Keeps the first reason, which is the nearest to the cause: when Wait has noted that the
  // listing was ended, the more general words Receive adds afterwards change nothing. Returns
  // false so that callers can return the call itself.
  bool Fail(std::string why) {
    if (trouble_.empty()) trouble_ = std::move(why);
    return false;
  }

  bool Open(int family, const sockaddr* to, socklen_t size) {
    // Non-blocking from the start, since a connect, send or recv that blocked could not be ended
    // by the stop fd.
    fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, to, size) == 0) return true;
    int error = 0;
    socklen_t length = sizeof(error);
    // A socket turns writable when the connection attempt is over, whether it worked or not;
    // SO_ERROR tells which.
    if ((errno == EINPROGRESS || errno == EAGAIN) && Wait(POLLOUT) &&
        getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
      return true;
    }
    ::close(fd_);
    // Reset so that the next address starts afresh and the destructor does not close the same
    // number twice.
    fd_ = -1;
    return false;
  }

  // Waits for events on the socket within the patience; false when the
  // service was too slow or the listing is to stop.
  bool Wait(short events) {
    const Clock::time_point now = Clock::now();
    // The nearer of the two limits counts: with a patience of 5000 ms and 2000 ms left to the end,
    // the wait is 2000 ms. It is rounded up so that a last fraction of a millisecond is not a wait
    // of 0, and held at 0 or more because poll takes a negative timeout as no limit.
    const Clock::time_point until = std::min(now + patience_, end_);
    const int ms = static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration{}))
            .count());
    pollfd fds[2] = {{fd_, events, 0}, {stop_fd_, POLLIN, 0}};
    const int n = ::poll(fds, stop_fd_ >= 0 ? 2 : 1, ms);
    if (n < 0 && errno == EINTR) return Wait(events);
    // Looked at before the socket, so that a service which keeps sending cannot hold off the stop.
    if (stop_fd_ >= 0 && (fds[1].revents & POLLIN)) return Fail("the listing was ended");
    if (n <= 0) {
      return Fail(until == end_ ? "speech-dispatcher took too long over the list"
                                : "speech-dispatcher did not answer for " +
                                      std::to_string(patience_.count() / 1000) + " s");
    }
    // Poll also returns for a hang-up or an error that was not asked for; with none of the wanted
    // events set, the connection is of no more use.
    return (fds[0].revents & events) != 0 || Fail("speech-dispatcher closed the connection");
  }

  bool Send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      // MSG_NOSIGNAL turns a closed connection into an error here; otherwise SIGPIPE could end the
      // whole process. A send may take only part of the bytes, so the loop goes on from what was
      // taken.
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        if (!Wait(POLLOUT)) return false;
      } else {
        return Fail("speech-dispatcher closed the connection");
      }
    }
    return true;
  }

  bool Receive() {
    char chunk[64 * 1024];
    for (;;) {
      // Reads first and waits only when nothing is there, so bytes already received cost no poll.
      const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
      if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
      }
      if (n == 0) return Fail("speech-dispatcher closed the connection");
      if (errno == EINTR) continue;
      if (errno != EAGAIN || !Wait(POLLIN)) return Fail("speech-dispatcher cannot be read");
    }
  }

  const std::chrono::milliseconds patience_;
  const Clock::time_point end_;
  const int stop_fd_;
  int fd_ = -1;
  std::string buffer_;  // received; lines before scan_ have been read
  size_t scan_ = 0;
  std::string trouble_;
};

// The user's name as SSIP takes it in a client name: no colons or spaces.
std::string ClientName() {
  const char* user = std::getenv("USER");
  std::string name = user != nullptr && *user != '\0' ? user : "user";
  for (char& c : name) {
    // Colons part the three fields of the name, and a line break would end the command early. A
    // user "a b" gives "a_b:chtets-voice:voices"; an unset or empty USER gives "user".
    if (c == ':' || c == ' ' || c == '\r' || c == '\n') c = '_';
  }
  return name + ":chtets-voice:voices";
}

}  // namespace

std::optional<VoiceName> RussianVoiceOf(std::string_view module, std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == 0 || tab == std::string_view::npos) return std::nullopt;
  std::string_view language = line.substr(tab + 1);
  // Without a second tab find gives npos, and the rest of the line is the language. From module
  // "m", "Anna\tru-RU\tnone" becomes the voice "m/Anna" with the language "ru-RU".
  language = language.substr(0, language.find('\t'));
  // "ru", "ru-RU", "ru_RU"; not "rue" or "rup".
  if (language.substr(0, 2) != "ru" ||
      (language.size() > 2 && language[2] != '-' && language[2] != '_')) {
    return std::nullopt;
  }
  return VoiceName{std::string(module) + "/" + std::string(line.substr(0, tab)),
                   std::string(language)};
}

SpeechdVoices ListSpeechdVoices(std::chrono::milliseconds patience, std::chrono::milliseconds limit,
                                int stop_fd) {
  using Answer = SsipTalk::Answer;
  SpeechdVoices found;
  // The limit runs from here, so connecting and all the modules share it.
  SsipTalk talk(patience, Clock::now() + limit, stop_fd);
  const auto ignore = [](std::string_view) {};
  std::vector<std::string> modules;
  const auto add_module = [&](std::string_view m) { modules.emplace_back(m); };
  Answer listed = Answer::kNone;
  // Only silence ends the listing here; a service that refuses the client name is still asked for
  // its modules.
  if (talk.Connect() && talk.Ask("SET SELF CLIENT_NAME " + ClientName(), ignore) != Answer::kNone) {
    listed = talk.Ask("LIST OUTPUT_MODULES", add_module);
  }
  if (listed == Answer::kRefused) found.trouble = "speech-dispatcher does not list its modules";
  if (listed == Answer::kYes) {
    for (const std::string& module : modules) {
      // A module that refuses is left out; one that does not answer ends the listing.
      const Answer set = talk.Ask("SET SELF OUTPUT_MODULE " + module, ignore);
      if (set == Answer::kNone) break;
      if (set == Answer::kRefused) continue;
      const auto take = [&](std::string_view line) {
        if (std::optional<VoiceName> voice = RussianVoiceOf(module, line)) {
          found.voices.push_back(std::move(*voice));
        }
      };
      // The answer is for the module set just before, so the two commands must stay in this order.
      // Voices are taken line by line, and those read before the service fell silent are kept.
      if (talk.Ask("LIST SYNTHESIS_VOICES", take) == Answer::kNone) break;
    }
  }
  if (found.trouble.empty()) found.trouble = talk.trouble();
  return found;
}

}  // namespace chtets::voice
