// chtets-voice on a real speech-dispatcher while another client speaks at
// message priority, as a screen reader's echo or a notification does: the
// book gives way and is resumed from the word last heard, and the reader's
// answers wait their turn beside the other speech instead of being lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "code_points.h"
#include "link_reader.h"
#include "speechd_voice_fixture.h"
#include "base/voice_link.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;

class VoiceBesideOthersTest : public SpeechdVoiceFixture<> {
 protected:
  void SetUp() override {
    SpeechdVoiceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Link(voice_, reader_);
  }

  // Another client of the same daemon says text at message priority, and
  // the daemon has it before this returns.
  void OtherClientSays(const std::string& text) {
    testing::Child say;
    ASSERT_TRUE(say.Spawn({"spd-say", "-P", "message", "-l", "ru", text},
                          testing::EnvironmentWith(env_), (dir_ / "spd-say.err").string()));
    ASSERT_EQ(say.WaitForExit(), std::optional<int>(0));
  }

  // The messages on id up to its first word, end or cut.
  std::vector<link::Message> UntilWord(int64_t id) { return Until(id, link::Kind::kWord); }

  // The messages on id up to its end or cut.
  std::vector<link::Message> UntilDone(int64_t id) { return Until(id, link::Kind::kEnd); }

  std::vector<link::Message> Until(int64_t id, link::Kind kind) {
    std::vector<link::Message> got;
    for (;;) {
      const std::optional<std::string> line = reader_.Next(30s);
      if (!line) return got;
      const std::optional<link::Message> m = link::Parse(*line);
      if (!m || m->id != id) continue;
      got.push_back(*m);
      if (m->kind == kind || m->kind == link::Kind::kEnd || m->kind == link::Kind::kCut) {
        return got;
      }
    }
  }

  testing::Child voice_;
  LinkReader reader_;
};

TEST_F(VoiceBesideOthersTest, APageCutByOtherSpeechIsResumedAndEveryWordReached) {
  const std::string page =
      "Молодая рыжая собака, помесь такса с дворняжкой, очень похожая мордой на лисицу, бегала "
      "взад и вперёд по тротуару и беспокойно оглядывалась по сторонам.";
  ASSERT_TRUE(reader_.Send("speak\t3\t" + page + "\n"));
  std::vector<link::Message> got;
  std::set<int64_t> heard;
  int interruptions_sent = 0;
  for (;;) {
    const std::optional<std::string> line = reader_.Next(30s);
    ASSERT_TRUE(line) << testing::ReadFile(dir_ / "voice.err");
    const std::optional<link::Message> m = link::Parse(*line);
    if (!m) continue;
    got.push_back(*m);
    if (m->kind == link::Kind::kEnd || m->kind == link::Kind::kCut) break;
    if (m->kind != link::Kind::kWord) continue;
    // Two messages in the middle of the page, each at a word not heard
    // before.
    if (heard.insert(m->offset).second && (heard.size() == 3 || heard.size() == 9)) {
      OtherClientSays("Новое письмо");
      ++interruptions_sent;
    }
  }
  ASSERT_EQ(interruptions_sent, 2);
  EXPECT_EQ(got.back().kind, link::Kind::kEnd) << "the page is ended only at its end";
  size_t interrupted = 0;
  for (const link::Message& m : got) interrupted += m.kind == link::Kind::kInterrupted;
  EXPECT_GE(interrupted, 1u) << "the other speech cut the page";
  std::vector<int64_t> skipped;
  for (const int64_t start : WordStarts(CodePoints(page))) {
    if (!heard.contains(start)) skipped.push_back(start);
  }
  EXPECT_TRUE(skipped.empty()) << skipped.size() << " words never reached, the first at "
                               << skipped.front();
}

// The other client speaks just before the answer and again while it is said,
// as a screen reader echoes the key pressed and then what else it noticed.
TEST_F(VoiceBesideOthersTest, AnAnswerAmongAnotherClientsMessagesIsHeardWholeAndUncut) {
  const std::string answer = "страница 3 из 16";
  const std::set<int64_t> words = WordStarts(CodePoints(answer));
  int whole = 0;
  for (int64_t id = 1; id <= 10; ++id) {
    OtherClientSays("Новое письмо");
    ASSERT_TRUE(reader_.Send("answer\t" + std::to_string(id) + "\t" + answer + "\n"));
    std::vector<link::Message> got = UntilWord(id);
    OtherClientSays("Новое письмо");
    std::set<int64_t> heard;
    for (const link::Message& m : UntilDone(id)) got.push_back(m);
    bool cut = got.empty() || got.back().kind != link::Kind::kEnd;
    for (const link::Message& m : got) {
      if (m.kind == link::Kind::kWord) heard.insert(m.offset);
      cut |= m.kind == link::Kind::kInterrupted;
    }
    bool all = true;
    for (const int64_t w : words) all &= heard.contains(w);
    whole += !cut && all;
  }
  EXPECT_EQ(whole, 10) << testing::ReadFile(dir_ / "voice.err");
}

}  // namespace
}  // namespace chtets::voice
