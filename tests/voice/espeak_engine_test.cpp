// The test engine: espeak-ng without sound, its log telling what was said.

#include "voice/espeak_engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;

// Opens the file anew on each call, so a repeated call sees lines written since the last one. A
// file that can't be opened gives no lines, and an empty line gives an empty vector, so callers
// look at the size before the first field.
std::vector<std::vector<std::string>> ReadLog(const std::string& path) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

class EspeakEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time from sharing a log.
    path_ = (std::filesystem::temp_directory_path() /
             ("chtets-voice-engine-" + std::to_string(getpid()) + ".log"))
                .string();
    ASSERT_TRUE(log_.Open(path_, &error_)) << error_;
    engine_ = EspeakEngine::Open(
        false, &log_, [this](int id) { OnDone(id); },
        [this](int id, size_t offset, size_t length) { OnWord(id, offset, length); }, &error_);
    ASSERT_NE(engine_, nullptr) << error_;
  }
  void TearDown() override {
    // The engine must go before the other members do: its callbacks use mu_, changed_, done_ and
    // words_, which are declared after engine_ and would otherwise be destroyed first.
    engine_.reset();
    std::filesystem::remove(path_);
  }

  void OnDone(int id) {
    std::lock_guard<std::mutex> lock(mu_);
    done_.push_back(id);
    changed_.notify_all();
  }
  void OnWord(int id, size_t offset, size_t length) {
    std::lock_guard<std::mutex> lock(mu_);
    // Every word comes before its piece is done.
    if (std::find(done_.begin(), done_.end(), id) == done_.end()) {
      // A word reported after its piece was done is left out, so a test comparing words_ fails on
      // it.
      words_.push_back({offset, length});
    }
  }
  bool WaitDone(size_t count) {
    std::unique_lock<std::mutex> lock(mu_);
    // The predicate looks at the count itself, so pieces done before the wait began are counted
    // too; after 60 s the result is false.
    return changed_.wait_for(lock, 60s, [&] { return done_.size() >= count; });
  }
  // The first log line of kind, waiting for it to be written.
  std::vector<std::string> WaitLine(const std::string& kind) {
    // Nothing signals a new line in the file, so the whole log is read again every 20 ms.
    for (auto deadline = std::chrono::steady_clock::now() + 60s;
         std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
      for (const auto& line : ReadLog(path_)) {
        if (!line.empty() && line[0] == kind) return line;
      }
    }
    return {};
  }

  std::string path_, error_;
  SpeechLog log_;
  std::unique_ptr<EspeakEngine> engine_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::vector<int> done_;
  std::vector<std::pair<size_t, size_t>> words_;
};

TEST_F(EspeakEngineTest, LogsEachPieceWithItsExactLengthAndReportsItDone) {
  const int first = engine_->Speak("Да.");
  const int second = engine_->Speak("Да.");
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(done_, (std::vector<int>{first, second}));
  // Read without waiting: both say lines must be in the log by the time their pieces are reported
  // done.
  const auto lines = ReadLog(path_);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.size(), 5u);
    EXPECT_EQ(line[0], "say");
    EXPECT_GT(std::stod(line[3]), 0);
    EXPECT_EQ(line[4], "Да.");
  }
}

TEST_F(EspeakEngineTest, CancelCutsThePieceBeingSaidAndTheNextOneIsSaid) {
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "Это длинное предложение, которое говорится долго. ";
  const int cut = engine_->Speak(long_text);
  // The say line shows that the piece is under way, so Cancel has something to cut; forty
  // sentences leave time for that.
  ASSERT_FALSE(WaitLine("say").empty());
  engine_->Cancel();
  const std::vector<std::string> cut_line = WaitLine("cut");
  ASSERT_EQ(cut_line.size(), 3u);
  EXPECT_EQ(cut_line[1], std::to_string(cut));

  const int next = engine_->Speak("Дальше.");
  ASSERT_TRUE(WaitDone(1));
  // Only the second piece is reported done: a cut one gets its line in the log but no call of
  // OnDone.
  EXPECT_EQ(done_, std::vector<int>{next});
}

// Where each word is, in characters of the piece from 0 (libespeak-ng counts
// from 1), its length without the signs around it (libespeak-ng gives 0 for a
// word in guillemets).
TEST_F(EspeakEngineTest, TellsEveryWordAtItsPlaceInCharactersOfThePiece) {
  //              0         1
  //              012345678901234567
  engine_->Speak("  Да, мир «тест» 42.");
  ASSERT_TRUE(WaitDone(1));
  using Words = std::vector<std::pair<size_t, size_t>>;
  // Offsets count characters, not bytes: "мир" starts at 6, though its byte offset is 8. "тест" is
  // at 11, past the guillemet at 10.
  EXPECT_EQ(words_, (Words{{2, 2}, {6, 3}, {11, 4}, {17, 2}}));
}

}  // namespace
}  // namespace chtets::voice
