// The speech-dispatcher engine against a stand-in server speaking SSIP on a
// socket of its own, since no speech service runs where the tests do.

#include "voice/speechd_engine.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Answers every command with success, queues every message, and reports its
// end at once, the way speech-dispatcher reports a message it has spoken.
class StandInServer {
 public:
  explicit StandInServer(const std::string& path) : path_(path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener_, 1);
    thread_ = std::thread(&StandInServer::Serve, this);
  }
  ~StandInServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    if (client_ >= 0) shutdown(client_, SHUT_RDWR);
    thread_.join();
    if (client_ >= 0) close(client_);
    std::filesystem::remove(path_);
  }

  // Waits until a command (in lower case) or a message has come.
  bool WaitFor(const std::string& command) {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(lock, 30s, [&] {
      return std::find(received_.begin(), received_.end(), command) != received_.end();
    });
  }

 private:
  void Serve() {
    client_ = accept(listener_, nullptr, nullptr);
    if (client_ < 0) return;
    std::string buffer, message;
    bool in_data = false;
    int last_id = 0;
    char chunk[4096];
    for (ssize_t n; (n = read(client_, chunk, sizeof(chunk))) > 0;) {
      buffer.append(chunk, n);
      for (size_t end; (end = buffer.find("\r\n")) != std::string::npos;) {
        const std::string line = buffer.substr(0, end);
        buffer.erase(0, end + 2);
        if (in_data && line != ".") {
          message += (message.empty() ? "" : "\n") + line;
          continue;
        }
        if (in_data) {
          in_data = false;
          ++last_id;
          Send("225-" + std::to_string(last_id) + "\r\n225 OK MESSAGE QUEUED\r\n");
          Send("702-" + std::to_string(last_id) + "\r\n702-1\r\n702 END\r\n");
          Received(message);
          message.clear();
          continue;
        }
        if (Lower(line) == "speak") {
          in_data = true;
          Send("230 OK RECEIVING DATA\r\n");
        } else {
          Send("200 OK\r\n");
        }
        Received(Lower(line));
      }
    }
  }
  void Send(const std::string& text) { (void)!write(client_, text.data(), text.size()); }
  void Received(const std::string& what) {
    std::lock_guard<std::mutex> lock(mu_);
    received_.push_back(what);
    changed_.notify_all();
  }

  std::string path_;
  int listener_ = -1;
  int client_ = -1;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
};

class SpeechdEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    socket_ = std::filesystem::temp_directory_path() /
              ("chtets-voice-speechd-" + std::to_string(getpid()) + ".sock");
    server_ = std::make_unique<StandInServer>(socket_.string());
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_.string()).c_str(), 1);
    engine_ = SpeechdEngine::Open([this](int id) { OnDone(id); }, &error_);
    ASSERT_NE(engine_, nullptr) << error_;
  }
  void TearDown() override {
    engine_.reset();
    server_.reset();
    unsetenv("SPEECHD_ADDRESS");
  }

  void OnDone(int id) {
    std::lock_guard<std::mutex> lock(mu_);
    done_.push_back(id);
    changed_.notify_all();
  }
  bool WaitDone(int id) {
    std::unique_lock<std::mutex> lock(mu_);
    return changed_.wait_for(
        lock, 30s, [&] { return std::find(done_.begin(), done_.end(), id) != done_.end(); });
  }

  std::filesystem::path socket_;
  std::unique_ptr<StandInServer> server_;
  std::unique_ptr<SpeechdEngine> engine_;
  std::string error_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<int> done_;
};

TEST_F(SpeechdEngineTest, SpeaksRussianAtTheMatchedRateAndReportsEachMessageEnd) {
  EXPECT_TRUE(server_->WaitFor("set self language ru"));
  EXPECT_TRUE(server_->WaitFor("set self rate " + std::to_string(kSpeechdRate)));
  const int first = engine_->Speak("Привет, мир.");
  ASSERT_GT(first, 0);
  EXPECT_TRUE(server_->WaitFor("Привет, мир."));
  EXPECT_TRUE(WaitDone(first));
  const int second = engine_->Speak("Дальше.");
  EXPECT_NE(second, first);
  EXPECT_TRUE(WaitDone(second));
}

TEST_F(SpeechdEngineTest, CancelEndsTheConnectionsOwnSpeechOnly) {
  engine_->Cancel();
  EXPECT_TRUE(server_->WaitFor("cancel self"));
}

}  // namespace
}  // namespace chtets::voice
