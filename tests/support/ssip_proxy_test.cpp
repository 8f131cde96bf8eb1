// The proxy on the speech service's socket, and what a test reads of its
// record: who sent which text, and what the service reported of it.

#include "support/ssip_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/speechd_session.h"
#include "support/ssip_transcript.h"
#include "support/voice_log.h"

namespace chtets::testing {
namespace {

std::vector<SsipLine> Transcript(const std::vector<std::pair<int, std::string>>& lines) {
  std::vector<SsipLine> out;
  for (const auto& [client, text] : lines) {
    // Positive: from the client; negative: from the service to it.
    out.push_back({std::chrono::steady_clock::now(), client > 0 ? client : -client, client > 0, text});
  }
  return out;
}

const char kPage[] =
    "<speak><mark name=\"0\"/>Все <mark name=\"1\"/>счастливые <mark name=\"2\"/>семьи</speak>";

TEST(SsipTranscriptTest, MessagesTheirPriorityAndWhatTheServiceReported) {
  const std::vector<SsipLine> lines = Transcript({
      {1, "SET self CLIENT_NAME unknown:chtets-voice:main"},
      {2, "SET self CLIENT_NAME user:Orca:default"},
      {1, "SET self PRIORITY text"},
      {1, "SPEAK"},
      {-1, "230 OK RECEIVING DATA"},
      {1, kPage},
      {1, "..and a line that began with a dot"},
      {1, "."},
      {-1, "225-17"},
      {-1, "225 OK MESSAGE QUEUED"},
      {2, "SET self PRIORITY message"},
      {2, "CHAR a"},
      {-2, "225-18"},
      {-2, "225 OK MESSAGE QUEUED"},
      {-1, "700-17"}, {-1, "700-1"}, {-1, "700-0"}, {-1, "700 INDEX MARK"},
      {-1, "700-17"}, {-1, "700-1"}, {-1, "700-1"}, {-1, "700 INDEX MARK"},
      {-1, "703-17"}, {-1, "703-1"}, {-1, "703 CANCELED"},
      {-2, "702-18"}, {-2, "702-2"}, {-2, "702 END"},
      {2, "SPEAK"}, {-2, "230 OK RECEIVING DATA"}, {2, "Ещё"}, {2, "."},
      {-2, "225-19"}, {-2, "225 OK MESSAGE QUEUED"},
      {2, "CANCEL self"}, {-2, "213 OK CANCELED"},
      {-2, "703-19"}, {-2, "703-2"}, {-2, "703 CANCELED"},
  });
  EXPECT_EQ(ClientNames(lines), (std::map<int, std::string>{{1, "chtets-voice"}, {2, "Orca"}}));
  EXPECT_EQ(ClientsNamed(lines, "orca"), std::vector<int>{2});
  const std::vector<SsipMessage> m = MessagesOf(lines);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].command, "SPEAK");
  EXPECT_EQ(m[0].priority, "text");
  EXPECT_EQ(m[0].id, "17");
  EXPECT_EQ(m[0].text, std::string(kPage) + "\n.and a line that began with a dot");
  EXPECT_EQ(m[0].marks_reached, (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(m[0].cancelled);
  EXPECT_FALSE(HeardWhole(m[0]));
  EXPECT_EQ(m[1].command, "CHAR");
  EXPECT_EQ(m[1].priority, "message");
  EXPECT_EQ(m[1].text, "a");
  EXPECT_TRUE(HeardWhole(m[1]));
  // Cancelled by the service on its own (another client) or as asked.
  EXPECT_FALSE(m[0].cancel_asked);
  EXPECT_FALSE(m[1].cancel_asked);
  EXPECT_TRUE(m[2].cancelled && m[2].cancel_asked);

  const std::vector<MarkedWord> words = MarkedWords("<speak>Ах, <mark name=\"a\"/>&lt;Все&gt; <mark name=\"b\"/>ёлки.</speak>");
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].mark, "a");
  EXPECT_EQ(words[0].text, "<Все> ");
  EXPECT_EQ(WordsOf(words[1].text + " По-своему — «Да»"),
            (std::vector<std::string>{"елки", "по", "своему", "да"}));
}

// A message of the book: marks 0..n-1 before the words, the first reached of
// them reported, ended or cancelled.
SsipMessage Said(const std::vector<std::string>& words, size_t reached, bool ended) {
  SsipMessage m;
  m.text = "<speak>";
  for (size_t i = 0; i < words.size(); ++i) {
    m.text += "<mark name=\"" + std::to_string(i) + "\"/>" + words[i] + " ";
    if (i < reached) m.marks_reached.push_back(std::to_string(i));
  }
  m.text += "</speak>";
  m.ended = ended;
  m.cancelled = !ended;
  return m;
}

TEST(SsipTranscriptTest, BookWordsHeardSaidAgainAndSkipped) {
  const std::vector<std::string> book = WordsOf("а1 б2 в3 г4 д5 е6 ж7 з8 и9 к10 л11 м12");
  // From б2: a cut after г4, resumed at г4 (said again), an answer of the
  // reader's own between, then the rest of the page heard whole, and then
  // the reading jumps from е6 over ж7 and з8.
  const std::vector<SsipMessage> messages = {
      Said({"б2", "в3", "г4", "д5"}, 3, false),
      Said({"страница", "3", "из", "16"}, 4, true),
      Said({"г4", "д5", "е6"}, 0, true),
      Said({"и9", "к10"}, 2, false),
  };
  const BookHearing hearing = HearBook(book, messages);
  EXPECT_EQ(hearing.heard, 7u);
  EXPECT_EQ(hearing.skipped, 2u);
  EXPECT_EQ(hearing.first_skipped, (std::vector<std::string>{"ж7", "з8"}));
  EXPECT_EQ(book[hearing.last], "к10");
  EXPECT_EQ(HearBook(book, {messages[0], messages[2]}).skipped, 0u);
}

TEST(SsipProxyTest, ForwardsBothWaysAndRecordsWhoSaidWhat) {
  SpeechdSession session;
  std::string why;
  if (!session.Start(&why)) GTEST_SKIP() << "no speech-dispatcher session: " << why;
  SsipProxy proxy;
  ASSERT_TRUE(proxy.Start(session.Variables().at("SPEECHD_ADDRESS").substr(12), &why)) << why;
  auto env = session.Variables();
  env["SPEECHD_ADDRESS"] = proxy.Address();
  TempDir dir("ssip-proxy-test");
  Child say;
  ASSERT_TRUE(say.Spawn({"spd-say", "-w", "-P", "message", "-l", "ru", "Новое письмо"},
                        EnvironmentWith(env), (dir / "spd-say.err").string()));
  ASSERT_EQ(say.WaitForExit(), std::optional<int>(0)) << ReadFile(dir / "spd-say.err");
  const std::vector<SsipLine> lines = proxy.Lines();
  const std::vector<int> clients = ClientsNamed(lines, "spd-say");
  ASSERT_EQ(clients.size(), 1u);
  const std::vector<SsipMessage> messages = MessagesOf(lines);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].client, clients[0]);
  EXPECT_EQ(messages[0].text, "Новое письмо");
  EXPECT_EQ(messages[0].priority, "message");
  EXPECT_TRUE(HeardWhole(messages[0]));
  EXPECT_GT(session.LoudSamples(), 0u);
}

}  // namespace
}  // namespace chtets::testing
