/*
 * Generates repeatable Russian text for the benchmarks and writes it to disk. The text is built
 * once per call in CP1251, and the other encodings are derived from that result, so for the same
 * line count they hold the same characters. The CP866 and KOI8-R forms keep one byte per
 * character, while UTF-16 goes through 16-bit units and gains a byte order mark.
 */
#include "book.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "base/cp1251.h"

namespace chtets::bench {
namespace {

// CP1251 to CP866 for the Cyrillic letters the made-up words use.
char ToCp866(unsigned char c) {
  // CP866 splits the small letters: п (0xEF) becomes 0xAF, but р (0xF0) jumps to 0xE0.
  if (c >= 0xC0 && c <= 0xEF) return static_cast<char>(c - 0xC0 + 0x80);  // А..п
  if (c >= 0xF0) return static_cast<char>(c - 0xF0 + 0xE0);               // р..я
  return static_cast<char>(c);
}

}  // namespace

std::string MakeCp1251Book(int lines) {
  static const char* const kWords[] = {"он",     "она",    "сказал", "было",  "когда",   "который",
                                       "глаза",  "время",  "дом",    "рука",  "говорил", "человек",
                                       "теперь", "только", "опять",  "вдруг", "думала",  "знаю",
                                       "жизнь",  "слово",  "день",   "ночь",  "дорога",  "хорошо",
                                       "нельзя", "может",  "себя",   "потом", "весь"};
  std::vector<std::string> words;
  for (const char* w : kWords) words.push_back(Utf8ToCp1251(w));
  // Default-seeded, so each call draws the same sequence; adding or reordering draws changes the
  // whole book.
  std::minstd_rand gen;
  std::string book;
  book.reserve(static_cast<size_t>(lines) * 64);
  for (int i = 0; i < lines; ++i) {
    // Counted in characters: the CP1251 line holds one byte for each.
    const size_t start = book.size();
    // The length is tested before a word is added, so a line passes 55 by at most one word, its
    // space and its comma.
    while (book.size() - start < 55) {
      if (book.size() > start) book += ' ';
      book += words[gen() % words.size()];
      if (gen() % 7 == 0) book += ',';
    }
    if (i % 4 == 3) book += '.';
    book += "\r\n";
  }
  return book;
}

std::string MakeCp866Book(int lines) {
  std::string book = MakeCp1251Book(lines);
  for (char& c : book) c = ToCp866(static_cast<unsigned char>(c));
  return book;
}

std::string MakeKoi8rBook(int lines) {
  // а..я in KOI8-R: the small letters at 0xC0..0xDF in an order of their own.
  static const unsigned char kKoi8Small[32] = {
      0xC1, 0xC2, 0xD7, 0xC7, 0xC4, 0xC5, 0xD6, 0xDA, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
      0xD2, 0xD3, 0xD4, 0xD5, 0xC6, 0xC8, 0xC3, 0xDE, 0xDB, 0xDD, 0xDF, 0xD9, 0xD8, 0xDC, 0xC0, 0xD1};
  std::string book = MakeCp1251Book(lines);
  for (char& ch : book) {
    // Where char is signed, Cyrillic bytes are negative and would fail both range tests without
    // this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0xE0) ch = static_cast<char>(kKoi8Small[c - 0xE0]);
    else if (c >= 0xC0) ch = static_cast<char>(kKoi8Small[c - 0xC0] + 0x20);
  }
  return book;
}

std::string MakeUtf16Book(int lines) {
  const std::u16string units = Cp1251ToUtf16(MakeCp1251Book(lines));
  std::string book = "\xFF\xFE";
  for (char16_t u : units) {
    // Low byte first: о (U+043E) is written as 3E 04.
    book += static_cast<char>(u & 0xFF);
    book += static_cast<char>(u >> 8);
  }
  return book;
}

std::string WriteBook(const std::string& name, const std::string& bytes) {
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr ? tmp : "/tmp") + "/" + name;
  // Binary mode keeps the CR LF pairs and UTF-16 bytes unchanged; an existing file of that name is
  // replaced.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace chtets::bench
