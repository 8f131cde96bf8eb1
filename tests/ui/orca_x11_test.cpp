// The reader beside the real Orca: the listener reads across a page turn
// while pressing keys Orca echoes, asks where the book stands, and walks the
// reading settings dialog, all through one real speech-dispatcher seen by a
// logging proxy on its socket. The same script runs without Orca, for
// comparison. Nothing of the book may be skipped, every answer of the
// reader's must be heard whole, and Orca must say each value whole, once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "storage/position_file.h"
#include "support/ssip_transcript.h"
#include "support/voice_log.h"
#include "ui/orca_desk.h"

// X11 last: its macros (None, Bool, Status) break the headers above.
#include <X11/keysym.h>

namespace chtets::testing {
namespace {

// Seven lines of prose; at a page size of 120 the first page has 18 words,
// the second 26.
const char kBook[] =
    " \r\n"
    "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива по-своему.\r\n"
    "Все смешалось в доме Облонских.\r\n"
    "Жена узнала, что муж был в связи с бывшею в их доме француженкою-гувернанткой, и объявила "
    "мужу, что не может жить с ним в одном доме.\r\n"
    "Положение это продолжалось уже третий день и мучительно чувствовалось и самими супругами, и "
    "всеми членами семьи, и домочадцами.\r\n"
    "Жена не выходила из своих комнат, мужа третий день не было дома.\r\n"
    "Дети бегали по всему дому, как потерянные; англичанка поссорилась с экономкой и написала "
    "записку приятельнице, прося приискать ей новое место.\r\n";

// The settings dialog's fields from where it opens, going back with
// Shift+Tab: the values each shows for the built-in timings in Russian (the
// page size is the book's).
const std::vector<std::string> kFieldValues = {"0,5", "1,034", "120", "0,0087"};

std::string Describe(const SsipMessage& m, const std::map<int, std::string>& names,
                     std::chrono::steady_clock::time_point start) {
  const auto name = names.find(m.client);
  char at[16];
  std::snprintf(at, sizeof at, "%6.2f ", std::chrono::duration<double>(m.sent - start).count());
  std::string text = PlainText(m.text);
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (text.size() > 90) text = text.substr(0, 90) + "…";
  return std::string(at) + (name != names.end() ? name->second : "?") + " " + m.priority + " " + m.command + " [" +
         std::to_string(m.marks_reached.size()) + "/" + std::to_string(MarkedWords(m.text).size()) +
         (m.ended ? " end" : "") + (m.cancelled ? " cancel" : "") + "] " + text + "\n";
}

class DeskTest : public ::testing::Test {
 protected:
  // The desk, with Orca or without, and the reader on kBook.
  void StartDesk(bool orca) {
    std::string why;
    ASSERT_TRUE(desk_.Start(orca, &why)) << why;
    ASSERT_TRUE(desk_.StartReader(kBook, 120, &why)) << why;
  }

  // Waits until the reading has reached heard words of the book; on a
  // timeout the test fails with the figures and the transcript.
  void ReadTo(size_t heard) {
    if (desk_.WaitFor([&](const std::vector<SsipMessage>&) { return BookWordsHeard() >= heard; })) {
      return;
    }
    const BookHearing book = HearBook(WordsOf(kBook), Voice("text"));
    std::printf("figures: book words heard %zu, skipped %zu before the reading ended\n",
                book.heard, book.skipped);
    FAIL() << "the reading ended at book word " << book.heard << "\n" << Transcript();
  }

  // Enter, and the wait for the book's last piece to be done with.
  void Stop() {
    desk_.Press(XK_Return);
    ASSERT_TRUE(desk_.WaitFor([&](const std::vector<SsipMessage>&) {
      const std::vector<SsipMessage> book = Voice("text");
      return !book.empty() && (book.back().ended || book.back().cancelled);
    })) << Transcript();
  }

  // Every message so far, one line each, for failures.
  std::string Transcript() {
    const std::vector<SsipLine> lines = desk_.Lines();
    const std::map<int, std::string> names = ClientNames(lines);
    std::string out;
    for (const SsipMessage& m : MessagesOf(lines)) {
      out += Describe(m, names, lines.front().at);
    }
    return out + desk_.Logs();
  }

  // The reader's answers so far (what chtets-voice says at message priority)
  // and the book (at text priority).
  std::vector<SsipMessage> Voice(const std::string& priority) {
    std::vector<SsipMessage> out;
    for (SsipMessage& m : desk_.MessagesFrom("chtets-voice")) {
      if (m.priority == priority) out.push_back(std::move(m));
    }
    return out;
  }

  size_t BookWordsHeard() { return HearBook(WordsOf(kBook), Voice("text")).heard; }

  // Presses key and waits until the reader's answer to it, a new one, is
  // done with (ended, or cut and not said again).
  void Ask(unsigned long key, const std::vector<unsigned long>& modifiers = {}) {
    const size_t before = Voice("message").size();
    desk_.Press(key, modifiers);
    ASSERT_TRUE(desk_.WaitFor([&](const std::vector<SsipMessage>&) {
      const std::vector<SsipMessage> answers = Voice("message");
      return answers.size() > before && answers.back().ended;
    })) << Transcript();
  }

  // Waits for Orca to say value whole (as a word of its own) in a message
  // after its first after, heard to its end; true once it has.
  bool OrcaSaysWhole(size_t after, const std::string& value) {
    return desk_.WaitFor(
        [&](const std::vector<SsipMessage>&) {
          const std::vector<SsipMessage> orca = desk_.MessagesFrom("orca");
          for (size_t i = after; i < orca.size(); ++i) {
            const std::vector<std::string> words = Words(PlainText(orca[i].text));
            if (HeardWhole(orca[i]) && std::count(words.begin(), words.end(), value) > 0) {
              return true;
            }
          }
          return false;
        },
        std::chrono::seconds(30));
  }

  // The texts of Orca's messages from its from-th to before its to-th that
  // hold word as a word of its own.
  std::vector<std::string> OrcaSaying(size_t from, size_t to, const std::string& word) {
    std::vector<std::string> texts;
    const std::vector<SsipMessage> orca = desk_.MessagesFrom("orca");
    for (size_t i = from; i < std::min(to, orca.size()); ++i) {
      const std::vector<std::string> words = Words(PlainText(orca[i].text));
      if (std::count(words.begin(), words.end(), word) > 0) {
        texts.push_back(PlainText(orca[i].text));
      }
    }
    return texts;
  }

  // The words of text cut at spaces, a full stop at the end left out.
  static std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (size_t i = 0; i < text.size();) {
      const size_t space = std::min(text.find(' ', i), text.size());
      std::string word = text.substr(i, space - i);
      while (!word.empty() && (word.back() == '.' || word.back() == '\n')) word.pop_back();
      if (!word.empty()) words.push_back(word);
      i = space + 1;
    }
    return words;
  }

  // The word at the place the book's position file keeps: its page's first
  // line (counted from 1) and the caret in the page, a line end counted as
  // its two characters.
  std::string WordAtStoredPlace() {
    const StoredPosition place =
        DecodePosition(ReadFile(desk_.folder() / "program" / "book.sp"));
    const std::string book = Utf8ToCp1251(kBook);
    size_t at = 0;
    for (int32_t line = 1; line < place.CurLine && at != std::string::npos; ++line) {
      at = book.find("\r\n", at);
      if (at != std::string::npos) at += 2;
    }
    if (at == std::string::npos || at + place.CaretPos > book.size()) return "<beyond the book>";
    const std::vector<std::string> words = WordsOf(Cp1251ToUtf8(book.substr(at + place.CaretPos)));
    return words.empty() ? "" : words.front();
  }

  OrcaDesk desk_;
};

class OrcaX11Test : public DeskTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { StartDesk(GetParam()); }
};

TEST_P(OrcaX11Test, ReadsAcrossAPageTurnWithKeysEchoedAndEveryAnswerAndValueHeardWhole) {
  const bool orca = GetParam();
  // The reader says that it is ready, to its end, before the first key.
  ASSERT_TRUE(desk_.WaitFor([&](const std::vector<SsipMessage>&) {
    for (const SsipMessage& m : Voice("message")) {
      if (HeardWhole(m) && PlainText(m.text).starts_with("Чтец.")) return true;
    }
    return false;
  })) << Transcript();
  Ask(XK_i);

  // Reading across the first page turn, Space, Esc and Shift pressed on
  // each page; then the stop.
  const size_t orca_at_start = desk_.MessagesFrom("orca").size();
  desk_.Press(XK_Return);
  const struct {
    size_t heard;
    unsigned long key;
  } kKeys[] = {{4, XK_space}, {9, XK_Escape}, {14, XK_Shift_L},
               {22, XK_space}, {28, XK_Escape}, {34, XK_Shift_L}, {40, XK_Return}};
  for (const auto& step : kKeys) {
    ASSERT_NO_FATAL_FAILURE(ReadTo(step.heard));
    if (step.key == XK_Return) break;
    desk_.Press(step.key);
  }
  const size_t echoes = desk_.MessagesFrom("orca").size() - orca_at_start;
  Stop();
  // The place kept on disk is the word heard last.
  const std::vector<std::string> book_words = WordsOf(kBook);
  EXPECT_EQ(WordAtStoredPlace(), book_words[HearBook(book_words, Voice("text")).last]);

  // Three answers while stopped, then the settings dialog walked.
  for (int i = 0; i < 3; ++i) Ask(XK_i);
  const size_t orca_before = desk_.MessagesFrom("orca").size();
  // Orca's messages before the key that brought each field, and before Esc.
  std::vector<size_t> orca_at = {orca_before};
  Ask(XK_o);
  std::vector<std::string> misheard;
  for (size_t field = 0; field < kFieldValues.size(); ++field) {
    if (field > 0) {
      orca_at.push_back(desk_.MessagesFrom("orca").size());
      Ask(XK_Tab, {XK_Shift_L});
    }
    if (!orca) continue;
    const std::string& value = kFieldValues[field];
    if (!OrcaSaysWhole(orca_before, value)) misheard.push_back(value + ": never heard whole");
    for (const std::string& text :
         OrcaSaying(orca_before, SIZE_MAX, value.substr(0, value.size() - 1))) {
      misheard.push_back(value + " as \"" + text + "\"");
    }
  }
  orca_at.push_back(desk_.MessagesFrom("orca").size());
  Ask(XK_Escape);
  // Each value said once, with its field's name: a value said before the
  // name as well keeps the listener waiting for the name, and a key pressed
  // meanwhile cuts the name.
  for (size_t field = 0; orca && field < kFieldValues.size(); ++field) {
    const std::vector<std::string> texts =
        OrcaSaying(orca_at[field], orca_at[field + 1], kFieldValues[field]);
    if (texts.size() == 1) continue;
    std::string all;
    for (const std::string& text : texts) all += " \"" + text + "\"";
    misheard.push_back(kFieldValues[field] + " said " + std::to_string(texts.size()) +
                       " times:" + all);
  }

  // An answer cut by other speech is said again: the attempts of one answer
  // are the same text sent again after one not heard whole. An answer the
  // listener's next key stopped (the voice cancelled it as asked) is no
  // answer lost.
  std::vector<SsipMessage> said;
  size_t stopped = 0;
  for (SsipMessage& m : Voice("message")) {
    if (m.cancel_asked) {
      ++stopped;
    } else {
      said.push_back(std::move(m));
    }
  }
  size_t said_whole = 0;
  std::vector<bool> answers;  // each answer: heard whole at its last attempt
  for (size_t i = 0; i < said.size(); ++i) {
    said_whole += HeardWhole(said[i]);
    const bool again = i > 0 && said[i].text == said[i - 1].text && !HeardWhole(said[i - 1]);
    if (again) {
      answers.back() = HeardWhole(said[i]);
    } else {
      answers.push_back(HeardWhole(said[i]));
    }
  }
  const size_t whole = static_cast<size_t>(std::count(answers.begin(), answers.end(), true));
  const BookHearing book = HearBook(WordsOf(kBook), Voice("text"));
  std::printf("figures %s Orca: answers heard whole %zu of %zu (messages whole %zu of %zu, %zu"
              " stopped by a key); book words heard %zu, skipped %zu; Orca's messages during the"
              " reading %zu\n",
              orca ? "with" : "without", whole, answers.size(), said_whole, said.size(), stopped,
              book.heard, book.skipped, echoes);
  EXPECT_EQ(book.skipped, 0u) << "first skipped: "
                              << (book.first_skipped.empty() ? "" : book.first_skipped[0]) << "\n"
                              << Transcript();
  EXPECT_GE(book.heard, 40u);
  EXPECT_EQ(whole, answers.size()) << Transcript();
  std::string all_misheard;
  for (const std::string& c : misheard) all_misheard += c + "\n";
  EXPECT_TRUE(misheard.empty()) << all_misheard << Transcript();
  if (orca) {
    EXPECT_GE(echoes, 6u) << "Orca echoed the keys\n" << Transcript();
  }
}

INSTANTIATE_TEST_SUITE_P(Desk, OrcaX11Test, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithOrca" : "WithoutOrca";
                         });

}  // namespace
}  // namespace chtets::testing

namespace chtets::testing {
namespace {

// Orca turned on in the middle of a page, and off again on the next: its
// greeting and its end cost the book nothing.
class OrcaComesAndGoesTest : public DeskTest {
 protected:
  void SetUp() override { StartDesk(false); }
};

TEST_F(OrcaComesAndGoesTest, OrcaStartedAndEndedWhileReadingSkipsNothing) {
  desk_.Press(XK_Return);
  ASSERT_NO_FATAL_FAILURE(ReadTo(4));
  std::string why;
  ASSERT_TRUE(desk_.StartOrca(&why)) << why;
  ASSERT_NO_FATAL_FAILURE(ReadTo(std::max<size_t>(BookWordsHeard() + 4, 24)));
  desk_.StopOrca();
  ASSERT_NO_FATAL_FAILURE(ReadTo(BookWordsHeard() + 8));
  Stop();
  const BookHearing book = HearBook(WordsOf(kBook), Voice("text"));
  std::printf("figures, Orca started and ended while reading: book words heard %zu, skipped %zu\n",
              book.heard, book.skipped);
  EXPECT_EQ(book.skipped, 0u) << Transcript();
  EXPECT_EQ(WordAtStoredPlace(), WordsOf(kBook)[book.last]);
}

}  // namespace
}  // namespace chtets::testing
