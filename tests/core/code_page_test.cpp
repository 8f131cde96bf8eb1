/*
 * Checks how the encoding of a text is detected, decoded, stepped through and named, starting from
 * Russian text held in CP1251. The helpers turn that text into CP866, KOI8-R or UTF-16 bytes, and
 * Cp1251ToUtf8 gives the UTF-8 form. The CP1251 string a case was made from therefore serves as
 * its expected result after decoding. Detection is tested first, because the later tests pass
 * kEncodingDetect or begin their ring at the detected encoding.
 */
#include "core/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cp1251.h"
#include "core/win_text.h"

namespace chtets {
namespace {

using testing::Win;

// A line of Russian prose with many letters "о".
const std::string kProse = Win("Мой дядя самых честных правил, когда не в шутку занемог.");

// CP1251 text in another single-byte code page, letter for letter.
std::string Reencode(const std::string& cp1251, void (*to_ansi)(std::string&)) {
  // Inverts to_ansi by converting all 256 byte values at once and noting which byte gave which
  // result. In CP866 "о" is AE and converts to EE, so from_ansi[EE] becomes AE. This needs a
  // to_ansi that keeps the length and order of the bytes.
  std::string all(256, '\0');
  for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
  std::string converted = all;
  to_ansi(converted);
  std::string from_ansi(256, '\0');
  // Several bytes may convert to the same character, such as box drawing that becomes "-".
  // Counting down lets the lowest byte write last, so ASCII keeps its own codes.
  for (int b = 255; b >= 0; --b) from_ansi[static_cast<unsigned char>(converted[b])] = all[b];
  std::string out;
  // A character that no byte converts to comes out as NUL, so callers pass only text the target
  // page can hold.
  for (char c : cp1251) out += from_ansi[static_cast<unsigned char>(c)];
  return out;
}
std::string Dos(const std::string& cp1251) { return Reencode(cp1251, OemToAnsiInPlace); }
std::string Koi8r(const std::string& cp1251) { return Reencode(cp1251, Koi8rToAnsiInPlace); }

std::string Utf16(const std::string& cp1251, bool big_endian) {
  std::string out;
  // Writes no mark; the cases put FF FE or FE FF in front themselves. "ж" is 0436, so it gives 04
  // 36 in big-endian order and 36 04 in little-endian.
  for (char16_t u : Cp1251ToUtf16(cp1251)) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

std::string Lines(const std::string& line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + "\r\n";
  return text;
}

TEST(DetectEncodingTest, TellsEachEncodingFromSmallFixtures) {
  const std::string utf8 = Cp1251ToUtf8(Lines(kProse, 3));
  std::string damaged = Cp1251ToUtf8(Lines(kProse, 40));
  damaged[100] = '\xFF';  // one byte in about 2000 characters
  // These 100 lines hold no small "о", so the letters that tell CP866 from CP1251 by frequency
  // come only with the prose after them.
  const std::string contents = Lines(Win("Глава 1. ЛЕТ"), 60) + Lines("Chapter", 40);
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
  } kCases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + utf8, kEncodingUtf8},
      {"UTF-8 mark before ASCII", "\xEF\xBB\xBFplain", kEncodingUtf8},
      {"UTF-16 LE mark", "\xFF\xFE" + Utf16(Lines(kProse, 2), false), kEncodingUtf16},
      {"UTF-16 BE mark", "\xFE\xFF" + Utf16(Lines(kProse, 2), true), kEncodingUtf16},
      {"UTF-8 without a mark", utf8, kEncodingUtf8},
      {"UTF-8 with a damaged byte", damaged, kEncodingUtf8},
      {"KOI8-R", Koi8r(Lines(kProse, 3)), kEncodingKoi8r},
      {"CP866", Dos(Lines(kProse, 3)), kEncodingDos},
      {"CP1251", Lines(kProse, 3), kEncodingWin},
      {"CP866 behind 100 lines of contents", Dos(contents + Lines(kProse, 5)), kEncodingDos},
      {"CP1251 behind 100 lines of contents", contents + Lines(kProse, 5), kEncodingWin},
      {"pure ASCII", "Just some English.\r\n", kEncodingWin},
      {"empty", "", kEncodingWin},
      {"a UTF-16 mark before CP1251", "\xFF\xFE" + Lines(kProse, 3), kEncodingWin},
  };
  // In the last row the bytes FF FE do not settle the matter: CP1251 prose follows them, and the
  // expected answer is Windows.
  for (const auto& c : kCases) EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.what;
}

TEST(DecodeTextTest, ConvertsEveryEncodingToTheSameLinesWithoutTheMark) {
  // Quotes, dashes and signs only the Unicode encodings and CP1251 hold.
  const std::string signs = Lines(kProse, 2) + Win("Ёлка «ёж» — №5…");
  // Leaves out the signs, since Reencode would put a NUL where the DOS or KOI8-R page has no byte
  // for one.
  const std::string letters = Lines(kProse, 2) + Win("Ёлка ёж");
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
    // Refers to signs or letters above, which must outlive the table.
    const std::string& text;
  } kCases[] = {
      {"CP1251", signs, kEncodingWin, signs},
      {"CP866", Dos(letters), kEncodingDos, letters},
      {"KOI8-R", Koi8r(letters), kEncodingKoi8r, letters},
      {"UTF-8", "\xEF\xBB\xBF" + Cp1251ToUtf8(signs), kEncodingUtf8, signs},
      {"UTF-16 LE", "\xFF\xFE" + Utf16(signs, false), kEncodingUtf16, signs},
      {"UTF-16 BE", "\xFE\xFF" + Utf16(signs, true), kEncodingUtf16, signs},
      {"UTF-16 LE without a mark", Utf16(signs, false), kEncodingUtf16, signs},
      {"UTF-16 BE without a mark", Utf16(signs, true), kEncodingUtf16, signs},
  };
  for (const auto& c : kCases) {
    // The encoding is given, not detected, so in the two rows without a mark the byte order has to
    // be found from the text itself.
    const DecodedText d = DecodeText(c.bytes, c.encoding);
    EXPECT_EQ(d.encoding, c.encoding) << c.what;
    EXPECT_EQ(d.text, c.text) << c.what;
  }
}

TEST(DecodeTextTest, Utf16LineEndsAndASurrogatePairAreFoundAfterDecoding) {
  // "ж" is 36 04: as bytes it holds no CR, while the CR LF units do.
  const std::string bytes = std::string("\xFF\xFE\x36\x04\r\0\n\0", 8) +
                            std::string("\x3D\xD8\x00\xDE\x36\x04", 6);  // a pair, then "ж"
  // The pair D83D DE00 is one character that CP1251 lacks, so it gives one space, not two. The
  // lengths 8 and 6 are spelled out above because the bytes contain NULs.
  EXPECT_EQ(DecodeText(bytes, kEncodingDetect).text, "\xE6\r\n \xE6");
}

// Damaged and odd input gives the text as far as it reads, never a failure.
TEST(DecodeTextTest, BadInputGivesWhatCanBeRead) {
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
    std::string text;
  } kCases[] = {
      {"UTF-8 mark and nothing", "\xEF\xBB\xBF", kEncodingUtf8, ""},
      {"UTF-16 mark and nothing", "\xFF\xFE", kEncodingUtf16, ""},
      {"odd length", std::string("\xFF\xFE\x36\x04\x36", 5), kEncodingUtf16, "\xE6"},
      {"a UTF-16 mark before ASCII", "\xFF\xFEHello there\r\n", kEncodingWin,
       "\xFF\xFEHello there\r\n"},
      {"NUL inside UTF-8", std::string("\xD0\xB0\0\xD0\xB1", 5), kEncodingUtf8, "\xE0 \xE1"},
  };
  for (const auto& c : kCases) {
    // Detection runs here too. The odd fifth byte is dropped, a NUL becomes a space, and FF FE
    // before ASCII stays in the text as two ordinary characters.
    const DecodedText d = DecodeText(c.bytes, kEncodingDetect);
    EXPECT_EQ(d.encoding, c.encoding) << c.what;
    EXPECT_EQ(d.text, c.text) << c.what;
  }
}

TEST(NextEncodingTest, EveryEncodingIsReachedAndDosAndWindowsAreNextToEachOther) {
  const struct {
    const char* what;
    std::string bytes;
    // After the detected encoding come the others in the fixed order Windows, DOS, KOI8-R, UTF-8,
    // UTF-16.
    std::vector<int16_t> ring;  // from the detected encoding on
  } kCases[] = {
      {"CP1251",
       Lines(kProse, 3),
       {kEncodingWin, kEncodingDos, kEncodingKoi8r, kEncodingUtf8, kEncodingUtf16}},
      {"CP866",
       Dos(Lines(kProse, 3)),
       {kEncodingDos, kEncodingWin, kEncodingKoi8r, kEncodingUtf8, kEncodingUtf16}},
      {"KOI8-R",
       Koi8r(Lines(kProse, 3)),
       {kEncodingKoi8r, kEncodingWin, kEncodingDos, kEncodingUtf8, kEncodingUtf16}},
      {"UTF-8",
       Cp1251ToUtf8(Lines(kProse, 3)),
       {kEncodingUtf8, kEncodingWin, kEncodingDos, kEncodingKoi8r, kEncodingUtf16}},
      {"UTF-16",
       "\xFF\xFE" + Utf16(Lines(kProse, 3), false),
       {kEncodingUtf16, kEncodingWin, kEncodingDos, kEncodingKoi8r, kEncodingUtf8}},
  };
  for (const auto& c : kCases) {
    // The ring depends on what is detected in the bytes, so a wrong detection ends the test before
    // the steps are compared.
    ASSERT_EQ(DetectEncoding(c.bytes), c.ring[0]) << c.what;
    for (size_t k = 0; k < c.ring.size(); ++k) {
      // The remainder closes the ring: from the last entry, k = 4, the next is (4 + 1) % 5 = 0,
      // the detected encoding again.
      EXPECT_EQ(NextEncoding(c.ring[k], c.bytes), c.ring[(k + 1) % c.ring.size()])
          << c.what << " from " << c.ring[k];
    }
  }
  // Without a file to look at: the ring of a text without letters.
  EXPECT_EQ(NextEncoding(kEncodingWin, ""), kEncodingDos);
  // Detection is no member of the ring; stepping from it enters at Windows.
  EXPECT_EQ(NextEncoding(kEncodingDetect, ""), kEncodingWin);
}

TEST(EncodingNamesTest, CaptionsStoredValuesAndCommandLineNamesComeFromOneTable) {
  const struct {
    int16_t encoding;
    const char* caption;
    int16_t stored;
    const char* name;
  } kCases[] = {
      {kEncodingDetect, "Win (ANSI)", 0, "detect"}, {kEncodingDos, "DOS (ASCII)", 1, "dos"},
      {kEncodingWin, "Win (ANSI)", 2, "win"},       {kEncodingUtf8, "UTF-8", 3, "utf-8"},
      {kEncodingUtf16, "UTF-16", 4, "utf-16"},      {kEncodingKoi8r, "KOI8-R", 5, "koi8-r"},
  };
  for (const auto& c : kCases) {
    EXPECT_STREQ(EncodingCaption(c.encoding), c.caption);
    EXPECT_EQ(StoredEncoding(c.encoding), c.stored);
    // The stored value leads back to the encoding, which the caption could not do: detection and
    // Windows share one.
    EXPECT_EQ(EncodingFromStored(c.stored), c.encoding);
    EXPECT_STREQ(EncodingName(c.encoding), c.name);
    // A call that returned true without setting parsed would leave -7 here.
    int16_t parsed = -7;
    EXPECT_TRUE(EncodingFromName(c.name, parsed));
    EXPECT_EQ(parsed, c.encoding);
  }
  // Values on both sides of the stored range 0 to 5 fall back to detection.
  for (int16_t unknown : {-1, 6, 7, 32767}) EXPECT_EQ(EncodingFromStored(unknown), kEncodingDetect);
  EXPECT_STREQ(EncodingCaption(0), "Win (ANSI)");
  int16_t parsed = 0;
  // Capitals are accepted, though the table's name is "utf-8".
  EXPECT_TRUE(EncodingFromName("UTF-8", parsed));
  EXPECT_EQ(parsed, kEncodingUtf8);
  EXPECT_FALSE(EncodingFromName("latin1", parsed));
}

}  // namespace
}  // namespace chtets
