// chtets-voice on a real speech-dispatcher while other clients misbehave:
// one speaks on and on, one cancels everything, one floods the service with
// short messages, and speech-dispatcher itself is killed and started again
// while it holds the page back. The page must neither end early nor lose a
// word, and the voice must go on from the word last heard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/voice_link.h"
#include "code_points.h"
#include "link_reader.h"
#include "speechd_voice_fixture.h"
#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"

namespace chtets::voice {
namespace {

using namespace std::chrono_literals;

const char kPage[] =
    "Молодая рыжая собака, помесь такса с дворняжкой, очень похожая мордой на лисицу, бегала "
    "взад и вперёд по тротуару и беспокойно оглядывалась по сторонам.";

// What another client does, once the page has reached its third word and
// again at its ninth.
struct Fault {
  const char* name;
  std::vector<std::vector<std::string>> runs;  // spd-say arguments, run one after another
  bool wait;                                   // each run to its end (-w) before the next
  // speech-dispatcher is killed and started again on the same socket once
  // the runs have interrupted the page (they are not waited for), or at once
  // when there are none.
  bool restart = false;
};

const Fault kFaults[] = {
    // Speaking on and on: three long messages back to back, each to its end.
    {"SpeaksOnAndOn",
     {{"-P", "message", "-l", "ru",
       "Это длинное сообщение другой программы, оно говорит и говорит без конца и края"},
      {"-P", "message", "-l", "ru", "и ещё одно такое же длинное сообщение, и снова без конца"},
      {"-P", "message", "-l", "ru", "и третье, последнее, тоже совсем не короткое"}},
     true},
    // CANCEL all, which cancels every client's speech.
    {"CancelsEverything", {{"-C"}}, false},
    // Fifteen short messages as fast as they can be sent.
    {"FloodsTheService",
     std::vector<std::vector<std::string>>(15, {"-P", "message", "-l", "ru", "да"}), false},
    // The service dies under a long message that holds the page back, and a
    // new one takes its socket.
    {"RestartsTheService",
     {{"-P", "message", "-l", "ru",
       "Это длинное сообщение другой программы, и пока оно звучит, служба речи падает"}},
     false, true},
    // The service dies in the middle of a word of the page.
    {"RestartsWhileSpeaking", {}, false, true},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class VoiceBesideFaultsTest : public SpeechdVoiceFixture<::testing::TestWithParam<Fault>> {
 protected:
  void SetUp() override {
    SpeechdVoiceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Link(voice_, reader_);
  }

  void Misbehave(const Fault& fault) {
    std::vector<testing::Child> here;
    // Those a restart ends are left to end with their service.
    std::vector<testing::Child>& runs = fault.restart ? left_ : here;
    runs = std::vector<testing::Child>(fault.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      std::vector<std::string> argv = {"spd-say"};
      if (fault.wait) argv.push_back("-w");
      argv.insert(argv.end(), fault.runs[i].begin(), fault.runs[i].end());
      ASSERT_TRUE(runs[i].Spawn(argv, testing::EnvironmentWith(env_),
                                (dir_ / "spd-say.err").string()));
      if (fault.wait) {
        ASSERT_EQ(runs[i].WaitForExit(), std::optional<int>(0));
      }
    }
    if (fault.wait || fault.restart) return;
    for (testing::Child& run : runs) ASSERT_EQ(run.WaitForExit(), std::optional<int>(0));
  }

  testing::Child voice_;
  std::vector<testing::Child> left_;  // runs still speaking, for a restart to end
  LinkReader reader_;
};

TEST_P(VoiceBesideFaultsTest, ThePageEndsOnlyAtItsEndWithEveryWordReached) {
  const Fault& fault = GetParam();
  const std::set<int64_t> words = WordStarts(CodePoints(kPage));
  ASSERT_TRUE(reader_.Send(std::string("speak\t3\t") + kPage + "\n"));
  std::set<int64_t> heard;
  std::vector<link::Message> got;
  int faults = 0;
  int restarts = 0;
  bool restart_due = false;
  const auto restart = [&] {
    std::string why;
    ASSERT_TRUE(session_.RestartSpeechd(&why)) << why;
    restart_due = false;
    ++restarts;
  };
  std::string misplaced;
  for (;;) {
    const std::optional<std::string> line = reader_.Next(60s);
    ASSERT_TRUE(line) << "the voice went silent\n" << testing::ReadFile(dir_ / "voice.err");
    const std::optional<link::Message> m = link::Parse(*line);
    if (!m || m->id != 3) continue;
    got.push_back(*m);
    if (m->kind == link::Kind::kEnd || m->kind == link::Kind::kCut) break;
    if (m->kind == link::Kind::kInterrupted) {
      // The voice goes on from a word already heard, never past it.
      const int64_t last = heard.empty() ? 0 : *heard.rbegin();
      if ((m->offset != 0 && !words.contains(m->offset)) || m->offset > last) {
        misplaced += std::to_string(m->offset) + " after " + std::to_string(last) + "; ";
      }
      if (restart_due) {
        ASSERT_NO_FATAL_FAILURE(restart());
      }
      continue;
    }
    if (m->kind != link::Kind::kWord || !heard.insert(m->offset).second) continue;
    if (heard.size() == 3 || heard.size() == 9) {
      Misbehave(fault);
      ++faults;
      restart_due = fault.restart;
      if (restart_due && fault.runs.empty()) {
        ASSERT_NO_FATAL_FAILURE(restart());
      }
    }
  }
  ASSERT_EQ(faults, 2);
  // Once the voice has gone over to its own espeak-ng, nothing interrupts it.
  if (fault.restart) {
    ASSERT_GE(restarts, 1) << "the page was never interrupted";
  }
  EXPECT_EQ(got.back().kind, link::Kind::kEnd) << "the page ends only at its end";
  EXPECT_TRUE(misplaced.empty()) << "resumed at " << misplaced;
  std::vector<int64_t> skipped;
  for (const int64_t start : words) {
    if (!heard.contains(start)) skipped.push_back(start);
  }
  EXPECT_TRUE(skipped.empty()) << skipped.size() << " words never reached, the first at "
                               << skipped.front();
  EXPECT_TRUE(voice_.Running() && !voice_.WaitForExit(0s)) << "the voice ended";

}

INSTANTIATE_TEST_SUITE_P(Clients, VoiceBesideFaultsTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace chtets::voice
