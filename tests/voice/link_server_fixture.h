#pragma once

// The voice's side of the link, served by the test itself as the voice's loop
// would, with readers on real sockets and a fake engine whose words and ends
// the test reports.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#include "fake_engine.h"
#include "support/temp_dir.h"
#include "voice/link_server.h"
#include "voice/switchboard.h"
#include "voice/voice_settings.h"

namespace chtets::voice {

// A line with its fields written with spaces, for reading: "word 1 2 3".
inline std::string Tabs(std::string fields) {
  for (char& c : fields) c = c == ' ' ? '\t' : c;
  return fields;
}

inline std::string SpeakLine(int64_t id, const std::string& text) {
  link::Message m;
  m.kind = link::Kind::kSpeak;
  m.id = id;
  m.text = text;
  return link::Encode(m);
}

class LinkServerTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;

  // One reader: a non-blocking socket; what it reads is fetched while the
  // test serves the voice's side.
  class Reader {
   public:
    explicit Reader(LinkServerTest& test) : test_(test) {}
    ~Reader() {
      if (fd_ >= 0) close(fd_);
    }

    bool Connect() {
      fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      std::strcpy(address.sun_path, test_.socket_path().c_str());
      return connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

    // Writes bytes whole, serving the voice while the socket is full; false
    // when the voice closed the link first.
    bool Write(const std::string& bytes) {
      for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
          sent += static_cast<size_t>(n);
        } else if (errno == EAGAIN) {
          test_.Serve();
        } else {
          return false;
        }
      }
      test_.Serve();
      return true;
    }

    bool Hello() { return Write("hello\t1\n") && Next() == Tabs("hello 1 chtets-voice"); }

    // Sends bytes (a few, so that they fit the socket) and closes at once,
    // before the voice is served: it finds the lines and the end together.
    void WriteAndClose(const std::string& bytes) {
      EXPECT_EQ(send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                static_cast<ssize_t>(bytes.size()));
      close(fd_);
      fd_ = -1;
    }

    // The next line the voice sends; empty once the link is closed or when
    // nothing comes in time.
    std::string Next() {
      for (auto deadline = Clock::now() + std::chrono::seconds(10); Clock::now() < deadline;) {
        const size_t lf = in_.find('\n');
        if (lf != std::string::npos) {
          std::string line = in_.substr(0, lf);
          in_.erase(0, lf + 1);
          return line;
        }
        if (closed_) return {};
        test_.Serve();
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
        if (n > 0) in_.append(buffer, static_cast<size_t>(n));
        if (n == 0 || (n < 0 && errno != EAGAIN)) closed_ = true;
      }
      return {};
    }

    // Every line the voice sent until now, served to the end.
    std::vector<std::string> Pending() {
      test_.Serve();
      std::vector<std::string> lines;
      char buffer[4096];
      for (ssize_t n; (n = recv(fd_, buffer, sizeof(buffer), 0)) > 0;) in_.append(buffer, n);
      for (size_t lf; (lf = in_.find('\n')) != std::string::npos; in_.erase(0, lf + 1)) {
        lines.push_back(in_.substr(0, lf));
      }
      return lines;
    }

    // True once the voice has closed the link, whatever it sent before.
    bool Dropped() {
      while (!Next().empty()) {
      }
      return closed_;
    }

   private:
    LinkServerTest& test_;
    int fd_ = -1;
    std::string in_;
    bool closed_ = false;
  };

  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    StartServer(LinkServer::Limits{});
  }

  void StartServer(const LinkServer::Limits& limits) {
    server_.reset();
    board_ = std::make_unique<Switchboard>(engine_, nullptr, settings_path());
    server_ = std::make_unique<LinkServer>(*board_, nullptr, limits);
    std::string error;
    ASSERT_TRUE(server_->Listen(socket_path(), &error)) << error;
    board_->set_server(server_.get());
  }

  std::string socket_path() const { return (dir_ / "voice.sock").string(); }
  std::string settings_path() const { return (dir_ / "config" / "voice.conf").string(); }

  // Serves the readers, as the voice's loop does, until nothing they sent
  // is left to serve.
  void Serve() {
    for (int ready = 1; ready > 0;) {
      std::vector<pollfd> fds;
      server_->AddPollFds(&fds);
      ready = poll(fds.data(), fds.size(), 1);
      server_->OnPoll(fds.data(), fds.size());
    }
  }

  Narrator& narrator() { return board_->narrator(); }

  testing::TempDir temp_{"link"};
  const std::filesystem::path& dir_ = temp_.path();
  FakeEngine engine_;
  std::unique_ptr<Switchboard> board_;
  std::unique_ptr<LinkServer> server_;
  Narrator::TimePoint t0_ = Narrator::TimePoint{} + std::chrono::hours(1);
};

}  // namespace chtets::voice
