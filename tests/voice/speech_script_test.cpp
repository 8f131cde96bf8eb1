/*
 * Checks how a text with brace commands becomes a list of steps to say or pause, and how raw bytes
 * become valid UTF-8. The first table compares kinds, texts and pauses only; the next test checks
 * the spans, which lead each character of a piece back to its place in the whole text. Long texts
 * are then joined again from their pieces, to show that cutting loses nothing but the space at a
 * cut.
 */
#include "voice/speech_script.h"

#include <gtest/gtest.h>

#include <climits>

#include "code_points.h"
#include "voice/utf8_text.h"

namespace chtets::voice {

// GoogleTest finds this by the namespace of SpeechStep, so it has to stay outside the unnamed one.
// Spans are not printed, so two steps that differ only there look the same in a failure.
void PrintTo(const SpeechStep& step, std::ostream* out) {
  if (step.kind == SpeechStep::kPause) {
    *out << "pause " << step.tenths;
  } else {
    *out << "say \"" << step.text << '"';
  }
}

namespace {

SpeechStep Say(std::string text) { return {SpeechStep::kSay, std::move(text), 0, {}}; }
SpeechStep Pause(int tenths) { return {SpeechStep::kPause, {}, tenths, {}}; }

struct ScriptCase {
  const char* what;
  std::string text;
  std::vector<SpeechStep> steps;
};

TEST(ParseSpeechScriptTest, BraceCommands) {
  // Forty bytes between the braces is the longest span still read as a command; the cases with one
  // more byte keep it as text.
  const std::string forty(40, 'x');
  const ScriptCase cases[] = {
      {"plain text", "Привет, мир.", {Say("Привет, мир.")}},
      {"a pause cuts the text", "раз {wait 5} два", {Say("раз"), Pause(5), Say("два")}},
      {"the poetry pauses",
       " строка {wait 1} строка {wait 1} ",
       {Say("строка"), Pause(1), Say("строка"), Pause(1)}},
      {"the closing message",
       " конец. {wait 10}. поздравляю. ",
       {Say("конец."), Pause(10), Say(". поздравляю.")}},
      {"letter case and spaces in the braces",
       "а{WAIT 3}б{ Wait\t12 }в",
       {Say("а"), Pause(3), Say("б"), Pause(12), Say("в")}},
      {"another command is dropped, the text joins",
       "раз {pitch 50} два{x}три",
       {Say("раз  дватри")}},
      {"a wait that is not a count is dropped",
       "а{wait x}б{wait -1}в{wait 1.5}г{wait}д{wait10}е",
       {Say("абвгде")}},
      {"a wait of nothing is dropped", "а {wait 0} б", {Say("а  б")}},
      {"a huge wait saturates", "{wait 99999999999}", {Pause(INT_MAX)}},
      {"lone braces are text", "a } b { c", {Say("a } b { c")}},
      {"a brace before a command is text", "x{{wait 2}y", {Say("x{"), Pause(2), Say("y")}},
      {"a brace after a command is text", "x{wait 2}}y", {Say("x"), Pause(2), Say("}y")}},
      {"forty bytes are a command", "a{" + forty + "}b", {Say("ab")}},
      {"a longer span is text", "a{" + forty + "x}b", {Say("a{" + forty + "x}b")}},
      {"an empty text", "", {}},
      {"one space", " ", {}},
      {"punctuation alone is not said", " . , ! {wait 2} ? ", {Pause(2)}},
      {"a sign outside ASCII is said", "№", {Say("№")}},
  };
  for (const ScriptCase& c : cases) {
    std::vector<SpeechStep> steps = ParseSpeechScript(c.text);
    // Say and Pause build steps without spans, so these must be emptied for the comparison to
    // hold.
    for (SpeechStep& step : steps) step.spans.clear();  // checked below
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

// Every character of every piece is found at its WholeOffset in the whole
// text, across trimmed spaces, pauses, dropped commands and long texts cut
// into pieces.
TEST(ParseSpeechScriptTest, EveryPieceKnowsWhereItsCharactersAreInTheWholeText) {
  // The leading spaces are trimmed and the command dropped, so even the first piece does not begin
  // at place 0 of the whole text.
  std::string long_text = "  {pitch 1}";
  while (long_text.size() < 3 * kMaxPieceBytes) long_text += "слово{x} ";
  const std::string texts[] = {
      "Привет, мир.",
      "  раз {wait 5}  два  ",
      "раз {pitch 50} два{x}три",
      "\t{x}{y} а{wait 1}{z}б{ Wait 2 }в",
      long_text,
  };
  for (const std::string& text : texts) {
    // Places count characters and not bytes. A Cyrillic letter takes two bytes in UTF-8, so
    // indexing the string itself would point elsewhere.
    const std::u32string whole = CodePoints(text);
    for (const SpeechStep& step : ParseSpeechScript(text)) {
      if (step.kind != SpeechStep::kSay) continue;
      ASSERT_FALSE(step.spans.empty());
      // The first span has to start at the piece's first character, or that character would belong
      // to no run.
      EXPECT_EQ(step.spans[0].at, 0u);
      const std::u32string piece = CodePoints(step.text);
      for (size_t at = 0; at < piece.size(); ++at) {
        const size_t where = step.WholeOffset(at);
        ASSERT_LT(where, whole.size()) << text.substr(0, 40);
        ASSERT_EQ(whole[where], piece[at]) << text.substr(0, 40) << " at " << at;
      }
    }
  }
  // The join itself: "раз  дватри" is made of three runs of the text.
  const std::vector<SpeechStep> joined = ParseSpeechScript("раз {pitch 50} два{x}три");
  ASSERT_EQ(joined.size(), 1u);
  // Each pair is a place in the piece and its place in the whole text. The first command fills 4
  // to 13, so the piece goes on from 14 at its character 4; три begins at 8 and 21. Character 9 is
  // thus found at 21 plus 1, which is 22.
  EXPECT_EQ(joined[0].spans, (std::vector<SpeechStep::Span>{{0, 0}, {4, 14}, {8, 21}}));
}

// Puts pieces together again with the given text between them, and checks on the way that each is
// within the size limit and whole.
std::string Joined(const std::vector<SpeechStep>& steps, const std::string& between) {
  std::string text;
  for (const SpeechStep& step : steps) {
    EXPECT_EQ(step.kind, SpeechStep::kSay);
    EXPECT_LE(step.text.size(), kMaxPieceBytes);
    // ValidUtf8 leaves well-formed text as it is and replaces a broken character, so a difference
    // here means a letter was split.
    EXPECT_EQ(ValidUtf8(step.text), step.text) << "a piece cut inside a character";
    text += (text.empty() ? "" : between) + step.text;
  }
  return text;
}

TEST(ParseSpeechScriptTest, LongTextIsCutAtSpacesIntoPiecesThatHoldAllOfIt) {
  std::string text;
  while (text.size() < 3 * kMaxPieceBytes) text += "слово ";
  text += "конец";
  const std::vector<SpeechStep> steps = ParseSpeechScript(text);
  EXPECT_GE(steps.size(), 3u);
  // One space is given back per join, because the space at which a text is cut belongs to neither
  // piece.
  EXPECT_EQ(Joined(steps, " "), text);
}

TEST(ParseSpeechScriptTest, LongTextWithoutSpacesIsCutBetweenCharacters) {
  std::string text = "a";  // one byte ahead, so that the limit falls inside a letter
  while (text.size() < 2 * kMaxPieceBytes) text += "ж";
  const std::vector<SpeechStep> steps = ParseSpeechScript(text);
  EXPECT_GE(steps.size(), 2u);
  // Nothing goes between the pieces here: without a space to cut at, no character is given up.
  EXPECT_EQ(Joined(steps, ""), text);
}

struct Utf8Case {
  const char* what;
  std::string bytes;
  std::string valid;
};

TEST(ValidUtf8Test, IllFormedBytesBecomeReplacementCharacters) {
  // This is U+FFFD in UTF-8. The cases expect one for each ill-formed byte and not one for a whole
  // broken sequence, so E2 82 before a z gives two.
  const std::string r = "\xEF\xBF\xBD";
  // The NUL case gives its length, 5, as two letters of two bytes and the NUL between them;
  // without it the string would end at the NUL.
  const Utf8Case cases[] = {
      {"Cyrillic and signs stay", "Чтец № 1 — €𝄞", "Чтец № 1 — €𝄞"},
      {"NUL is dropped", std::string("а\0б", 5), "аб"},
      {"a lone continuation byte", "a\x80z", "a" + r + "z"},
      {"a sequence cut short at the end", "a\xD0", "a" + r},
      {"a sequence cut short by ASCII", "\xE2\x82z", r + r + "z"},
      {"an overlong form", "\xC0\x80", r + r},
      {"an overlong three-byte form", "\xE0\x80\x80", r + r + r},
      {"a surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"CP1251 bytes", "\xCF\xF0\xE8", r + r + r},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(ValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(Latin1ToUtf8Test, UpperHalfBecomesTwoBytesAndNulIsDropped) {
  // The length of 7 again carries the string past its NUL. Latin-1 values equal code points, so E9
  // becomes the two bytes C3 A9.
  EXPECT_EQ(Latin1ToUtf8(std::string("caf\xE9\0!\xFF", 7)), "café!ÿ");
}

}  // namespace
}  // namespace chtets::voice
