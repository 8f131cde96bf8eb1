#include "core/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwctype>
#include <string>

namespace chtets {
namespace {

// Converts text through the platform's iconv; false when iconv has no form
// for one of its characters (or no such conversion).
bool Iconv(const char* from, const char* to, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string src = in;
  out.assign(in.size() * 4 + 4, '\0');
  char* ip = src.data();
  char* op = out.data();
  size_t il = src.size();
  size_t ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  out.resize(out.size() - ol);
  return ok;
}

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

TEST(OemToAnsiTest, MatchesIconvForEveryByteItConverts) {
  std::string probe;
  ASSERT_TRUE(Iconv("CP866", "CP1251", "a", probe)) << "iconv lacks CP866";
  int converted = 0;
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    const std::string got = OemToAnsi(Byte(b));
    ASSERT_EQ(got.size(), 1u) << "byte " << b;
    if (Iconv("CP866", "CP1251", Byte(b), expected)) {
      ++converted;
      EXPECT_EQ(got, expected) << "byte " << b;
    } else {
      // Box drawing and the like: some visible character, never a control
      // code or the one code CP1251 leaves unassigned.
      const auto c = static_cast<unsigned char>(got[0]);
      EXPECT_TRUE(c >= 0x20 && c != 0x7F && c != 0x98) << "byte " << b << " gave " << int{c};
    }
  }
  EXPECT_GE(converted, 128 + 64);  // ASCII and every Cyrillic letter at least
}

TEST(OemToAnsiTest, KeepsTheLengthOfAWholeText) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(OemToAnsi(all).size(), all.size());
  EXPECT_EQ(OemToAnsi(""), "");
}

TEST(Cp1251ToUtf8Test, MatchesIconvForEveryAssignedByte) {
  for (int b = 0; b < 256; ++b) {
    std::string expected;
    if (b == 0x98) {
      EXPECT_EQ(Cp1251ToUtf8(Byte(b)), "\xEF\xBF\xBD");
      continue;
    }
    ASSERT_TRUE(Iconv("CP1251", "UTF-8", Byte(b), expected)) << "byte " << b;
    EXPECT_EQ(Cp1251ToUtf8(Byte(b)), expected) << "byte " << b;
  }
}

TEST(Cp1251RoundTripTest, EveryAssignedByteComesBackThroughUtf8AndUtf16) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x98) all += static_cast<char>(b);
  }
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
  EXPECT_EQ(Utf16ToCp1251(Cp1251ToUtf16(all)), all);
  EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8("\x98")), "?");
}

TEST(Utf8ToCp1251Test, CharactersItLacksAndMalformedBytesBecomeQuestionMarks) {
  const struct {
    const char* utf8;
    const char* cp1251;
  } kCases[] = {
      {"\xD0\x81\xD1\x91", "\xA8\xB8"},  // Ё ё
      {"\xE2\x84\x96", "\xB9"},          // №
      {"\xE2\x82\xAC", "\x88"},          // €
      {"\xE4\xB8\xAD", "?"},             // a character CP1251 lacks
      {"\xF0\x9F\x98\x80x", "?x"},       // one outside the 16-bit plane
      {"\xD0", "?"},                     // cut short at the end
      {"\xD0\x41", "?A"},                // cut short before the next character ("A")
      {"\x80\xBF", "??"},                // stray continuation bytes
      {"\xFF", "?"},                     // never valid
      {"\xC0\xAF", "??"},                // "/" in two bytes
      {"\xE0\x80\xAF", "???"},           // "/" in three bytes
      {"\xC1\x81", "??"},                // "A" in two bytes
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
  }
}

TEST(Utf16ToCp1251Test, SurrogatePairIsOneQuestionMark) {
  const std::u16string text = {u'a', 0xD83D, 0xDE00, u'\x0436'};
  EXPECT_EQ(Utf16ToCp1251(text), "a?\xE6");
}

// Every CP1251 capital with a small form in CP1251 maps to it, as the
// platform's Unicode tables say; everything else stays.
TEST(LowerCp1251Test, AgreesWithThePlatformForEveryCode) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    const std::string c = Byte(b);
    const std::u16string u = Cp1251ToUtf16(c);
    const auto lower = static_cast<char16_t>(std::towlower(static_cast<wint_t>(u[0])));
    std::string want = Utf16ToCp1251(std::u16string(1, lower));
    if (want == "?" && lower != u'?') want = c;
    EXPECT_EQ(LowerCp1251(c[0]), want[0]) << "byte " << b;
    all += c;
    expected += want;
  }
  LowerCp1251InPlace(all);
  EXPECT_EQ(all, expected);
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace chtets
