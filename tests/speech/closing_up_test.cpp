// Closing up the marks and counting the speaking time, 64 characters at a
// time: the same text, origins and float, to the bit, as going through the
// text one character at a time.

#include "speech/closing_up.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "speech/speech_chars.h"
#include "support/cp1251_text.h"

namespace chtets {
namespace {

using testing::Cp;

struct Closed {
  std::string text;
  std::vector<int32_t> from;
  uint32_t seconds;  // the float's bits
};

// One character at a time: a space goes when a mark that closes up follows
// it, unless one of the two characters before it went so; each character
// kept costs what its class and what came since the last letter or digit say.
Closed OneAtATime(const std::string& text, const SpokenCount& count) {
  const SpeechCharTable& chars = SpeechChars();
  Closed r;
  float sum = 0;
  bool mark_pays = !count.sentence_ended;
  bool space_pays = !count.sentence_ended && !count.spaced;
  int kept_as_is = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (kept_as_is == 0 && text[i] == ' ' && chars.closes_up[next]) {
      kept_as_is = 2;
      continue;
    }
    kept_as_is = kept_as_is > 0 ? kept_as_is - 1 : 0;
    r.text += text[i];
    r.from.push_back(static_cast<int32_t>(i) * 3 + 7);
    switch (chars.cost[static_cast<unsigned char>(text[i])]) {
      case kLetterCost:
        sum += count.letter;
        mark_pays = space_pays = true;
        break;
      case kDigitCost:
        sum += count.digit;
        mark_pays = space_pays = true;
        break;
      case kMarkCost:
        if (mark_pays) sum += count.mark;
        mark_pays = space_pays = false;
        break;
      case kSpaceCost:
        if (space_pays) sum += count.space;
        space_pays = false;
        break;
      case kFree:
        break;
    }
  }
  r.seconds = std::bit_cast<uint32_t>(sum);
  return r;
}

Closed InBlocks(const std::string& text, const SpokenCount& count) {
  Closed r{text, {}, 0};
  for (size_t i = 0; i < text.size(); ++i) r.from.push_back(static_cast<int32_t>(i) * 3 + 7);
  r.seconds = std::bit_cast<uint32_t>(CloseUpMarksAndCount(r.text, r.from, count));
  return r;
}

void ExpectSame(const std::string& text, const SpokenCount& count) {
  const Closed want = OneAtATime(text, count);
  const Closed got = InBlocks(text, count);
  ASSERT_EQ(got.text, want.text) << text;
  ASSERT_EQ(got.from, want.from) << text;
  ASSERT_EQ(got.seconds, want.seconds) << text;
}

const SpokenCount kDefaults{.letter = 0.0328f, .digit = 0.25f, .mark = 0.1595f, .space = 0.0087f};

TEST(ClosingUpTest, MarksCloseUpAndRunsCostOnce) {
  const struct {
    const char* text;
    const char* closed;
  } kCases[] = {
      {" да , нет . ", " да, нет. "},
      {" так . . . ", " так. .. "},  // only the first pair closes up
      {" а ( б ) ", " а( б) "},
      {" он … ушёл ", " он… ушёл "},
      {" 5 - 3 ", " 5- 3 "},
      {" ,", ","},
      {"  .", " ."},
      {" конец . ", " конец. "},
      {"", ""},
  };
  for (const auto& c : kCases) {
    const Closed got = InBlocks(Cp(c.text), kDefaults);
    EXPECT_EQ(got.text, Cp(c.closed)) << c.text;
    ExpectSame(Cp(c.text), kDefaults);
  }
  // Every start: after a sentence end neither a mark nor a space costs
  // until a letter comes; after a space only a mark does.
  for (bool ended : {false, true}) {
    for (bool spaced : {false, true}) {
      SpokenCount count = kDefaults;
      count.sentence_ended = ended;
      count.spaced = spaced;
      for (const char* text : {" . а", "  а", ". . а . ,, ;", "а"}) ExpectSame(Cp(text), count);
    }
  }
}

TEST(ClosingUpTest, RandomTextsAcrossBlocksMatchOneAtATime) {
  // Mostly the characters that matter, at times any byte at all (the classes
  // of all 256 are met), in texts that end anywhere in a block and run over
  // several; spaces before marks in runs that cross the blocks' borders.
  const std::string common = Cp(" .,;:!?-()…аяёz09Ab\"'%\t");
  const SpokenCount kOdd{.letter = 0x1p-20f, .digit = 0x1.8p-20f, .mark = 3.0f, .space = 0.0f};
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    const size_t length = round < 300 ? round : random() % 700;
    std::string text;
    for (size_t k = 0; k < length; ++k) {
      const unsigned pick = random() % 16;
      text += pick == 0   ? static_cast<char>(random() % 256)
              : pick < 6  ? ' '
              : pick < 8  ? '.'
                          : common[random() % common.size()];
    }
    SpokenCount count = round % 2 == 0 ? kDefaults : kOdd;
    count.sentence_ended = (round / 2) % 2 == 0;
    count.spaced = (round / 4) % 2 == 0;
    ExpectSame(text, count);
  }
}

// One character at a time: from a lone Cyrillic letter between spaces,
// the run of lone letters after it, two places apart, joins.
std::string JoinedOneAtATime(const std::string& s, std::vector<int32_t>& from) {
  auto cyrillic = [](char c) { return static_cast<unsigned char>(c) >= 0xE0 || c == '\xB8'; };
  auto lone = [&](size_t q) { return cyrillic(s[q]) && (q + 1 == s.size() || s[q + 1] == ' '); };
  std::string out = s.substr(0, 1);
  std::vector<int32_t> origins(from.begin(), from.begin() + (s.empty() ? 0 : 1));
  size_t i = 1;
  auto keep = [&](size_t q) {
    out += s[q];
    origins.push_back(from[q]);
  };
  while (i + 2 < s.size()) {
    if (s[i - 1] == ' ' && s[i + 1] == ' ' && cyrillic(s[i])) {
      size_t last = i;
      for (size_t q = i + 2; q < s.size() && lone(q); q += 2) last = q;
      if (last > i) {
        for (size_t q = i; q <= last; q += 2) keep(q);
        i = last + 1;
        continue;
      }
    }
    keep(i++);
  }
  while (i < s.size()) keep(i++);
  from = origins;
  return out;
}

TEST(ClosingUpTest, SpacedLettersJoinAsOneAtATime) {
  EXPECT_EQ(Cp1251ToUtf8([] {
              std::string s = Cp(" в м е с т е дом и в доме z y 1 2 я");
              std::vector<int32_t> from(s.size());
              JoinSpacedLetters(s, from);
              return s;
            }()),
            " вместе дом ив доме z y 1 2 я");
  // Lone letters everywhere, runs across the blocks' borders, texts ending
  // in a lone letter or a space, a first character that is not a space.
  const std::string kPieces[] = {" ", " ", " ", Cp("в"), Cp("я"), Cp("ё"), Cp("до"), "z", "1", Cp("Я")};
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    const size_t length = round < 200 ? round : random() % 500;
    std::string s = round % 7 == 0 ? Cp("в") : " ";
    while (s.size() < length) s += kPieces[random() % std::size(kPieces)];
    std::vector<int32_t> from;
    for (size_t k = 0; k < s.size(); ++k) from.push_back(static_cast<int32_t>(k) * 5 + 1);
    std::vector<int32_t> want_from = from;
    const std::string want = JoinedOneAtATime(s, want_from);
    JoinSpacedLetters(s, from);
    ASSERT_EQ(s, want);
    ASSERT_EQ(from, want_from);
  }
}

}  // namespace
}  // namespace chtets
