// Books that are damaged, hostile or not what their names say.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "books/book_reader.h"
#include "books/lines_of.h"
#include "base/cp1251.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "support/book_fixtures.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

std::vector<std::string> Sample() { return testing::Paragraphs(testing::CorpusText("07"), 8); }

// Returns the archive as bytes, which is what ReadBook takes, so the result does not depend on dir
// afterwards.
std::string Zip(const testing::TempDir& dir, const Parts& parts) {
  const auto path = dir / "book.zip";
  EXPECT_TRUE(testing::WriteZip(path, parts));
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(path.string(), bytes));
  return bytes;
}

// Takes parts by value, so the caller's list stays whole for its next case. A name that matches no
// part removes nothing, and the book would then be complete.
std::string WithoutPart(Parts parts, const std::string& name) {
  std::erase_if(parts, [&](const auto& p) { return p.first == name; });
  testing::TempDir dir("books");
  return Zip(dir, parts);
}

// The paragraph goes in unescaped, so that an entity reference such as &x; reaches the parser as
// markup.
std::string Fb2With(const std::string& doctype, const std::string& paragraph) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + doctype +
         "<FictionBook><description><title-info><book-title>Т</book-title></title-info>"
         "</description><body><section><p>" + paragraph + "</p></section></body></FictionBook>\n";
}

// The book's text is in CP1251 while the tests' literals are UTF-8, so the search needs the
// conversion.
bool Has(const BookText& book, const std::string& utf8) {
  return book.text.find(Utf8ToCp1251(utf8)) != std::string::npos;
}

TEST(BadBooks, DamagedXmlKeepsWhatCameBeforeAndSaysWhere) {
  const auto p = Sample();
  const std::string whole = testing::Fb2Xml(p, "utf-8");
  // Cut inside chapter two, then a tag left open and one that does not match.
  const size_t two = whole.find("Глава вторая");
  // Both offsets count bytes, not letters. The first text breaks off 40 bytes after the title's
  // start, the second just before the title, where a mismatched pair of tags follows.
  for (const std::string& bad : {whole.substr(0, two + 40), whole.substr(0, two) + "<p>a</q>"}) {
    const BookText book = ReadBook(bad);
    EXPECT_EQ(book.problem, BookProblem::kDamaged);
    EXPECT_GT(book.problem_line, 10);
    EXPECT_TRUE(Has(book, "Глава первая. Дурное поведение"));
    EXPECT_TRUE(Has(book, "Четвёртый стих"));
    // The first text is two + 40 bytes long, so the title was read and three chapters are
    // expected; the second is two + 8 bytes long, without the title, and gives two.
    EXPECT_EQ(book.info.chapters.size(), 2u + (bad.size() > two + 20 ? 1 : 0));
  }
}

TEST(BadBooks, EncodingTheReaderLacksLeavesTheBookUnopened) {
  const BookText book = ReadBook(testing::Fb2Xml(Sample(), "iso-2022-jp"));
  EXPECT_EQ(book.problem, BookProblem::kUnknownEncoding);
  // Unlike damaged markup, an encoding that cannot be decoded leaves no part of the text to keep.
  EXPECT_TRUE(book.text.empty());
}

TEST(BadBooks, EntitiesExpandLittleAndNothingOutsideIsRead) {
  std::string laughs = "<!DOCTYPE FictionBook [<!ENTITY a0 \"хаха\">";
  // Each entity repeats the one before ten times, so a9 stands for 10^9 copies of a0, or four
  // billion letters if expanded in full.
  for (int k = 1; k < 10; ++k) {
    laughs += "<!ENTITY a" + std::to_string(k) + " \"";
    for (int j = 0; j < 10; ++j) laughs += "&a" + std::to_string(k - 1) + ";";
    laughs += "\">";
  }
  laughs += "]>\n";
  const auto start = std::chrono::steady_clock::now();
  const BookText bomb = ReadBook(Fb2With(laughs, "&a9;"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  // The time limit alone would pass a fast machine that expands a lot; this bounds the text as
  // well.
  EXPECT_LT(bomb.text.size(), 100000u);
  EXPECT_EQ(bomb.problem, BookProblem::kDamaged);

  testing::TempDir dir("books");
  // The file has to exist, or the absence of its word from the book would prove nothing.
  ASSERT_TRUE(WriteWholeFile((dir / "secret.txt").string(), "тайна"));
  const std::string external = "<!DOCTYPE FictionBook [<!ENTITY x SYSTEM \"file://" +
                               (dir / "secret.txt").string() + "\">]>\n";
  const BookText fetched = ReadBook(Fb2With(external, "до &x; после"));
  EXPECT_FALSE(Has(fetched, "тайна"));
  // The text ahead of the reference must survive; what becomes of the text after it is left open.
  EXPECT_TRUE(Has(fetched, "до"));

  // A small entity the document declares is read as it says.
  const BookText small = ReadBook(Fb2With("<!DOCTYPE FictionBook [<!ENTITY r \"рыжая\">]>\n",
                                          "Собака &r; бегала"));
  // Guards against refusing every DOCTYPE, which would also satisfy the checks above.
  EXPECT_EQ(small.problem, BookProblem::kNone);
  EXPECT_TRUE(Has(small, "Собака рыжая бегала"));
}

TEST(BadBooks, AHugeImageIsPassedOver) {
  const auto p = Sample();
  std::string fb2 = testing::Fb2Xml(p, "utf-8");
  const size_t at = fb2.find("AAAA");
  // Adds 16,777,216 letters to a run of A already in the book. If the fixture had no such run,
  // insert() would throw and the test would fail.
  fb2.insert(at, std::string(16 << 20, 'A'));
  const auto start = std::chrono::steady_clock::now();
  const BookText book = ReadBook(fb2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(book.problem, BookProblem::kNone);
  // The text takes one byte a letter, so a limit of 20,000 shows that the added run did not land
  // in it.
  EXPECT_LT(book.text.size(), 20000u);
  EXPECT_TRUE(Has(book, "Текст примечания."));
}

// What a zip holds decides, and a zip that would escape or explode opens
// nothing and writes nothing.
TEST(BadBooks, ArchivesThatEscapeExplodeOrHoldNoBook) {
  testing::TempDir dir("books");
  const std::string fb2 = testing::Fb2Xml(Sample(), "utf-8");
  struct Case {
    const char* what;
    Parts parts;
    BookProblem problem;
  };
  // The first case holds a sound book under both names, so only the paths can be the reason for
  // kNoBook. The last unpacks to 8 MiB of one letter; an FB2 outside a zip may be twice as large,
  // as AHugeImageIsPassedOver shows.
  const Case cases[] = {
      {"parent path", {{"../escape.fb2", fb2}, {"/abs/escape.fb2", fb2}}, BookProblem::kNoBook},
      {"no book", {{"picture.png", "png"}}, BookProblem::kNoBook},
      {"a bomb", {{"b.txt", std::string(8 << 20, 'a')}}, BookProblem::kTooLarge},
  };
  for (const Case& c : cases) {
    const BookText book = ReadBook(Zip(dir, c.parts));
    EXPECT_EQ(book.problem, c.problem) << c.what;
    EXPECT_TRUE(book.text.empty()) << c.what;
  }
  // This is where ../escape.fb2 would land if unpacked into dir. The next check, for the absolute
  // name, needs a machine that has no /abs of its own.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.fb2"));
  EXPECT_FALSE(std::filesystem::exists("/abs"));

  // The first four bytes are a zip's signature, so the rest is judged as a broken archive and not
  // read as plain text.
  const BookText damaged = ReadBook("PK\x03\x04 not a zip at all");
  EXPECT_EQ(damaged.problem, BookProblem::kDamaged);
  EXPECT_TRUE(damaged.text.empty());
  // A plain text under any name reads as a text.
  const BookText text = ReadBook("Просто текст.\r\n");
  EXPECT_EQ(text.kind, kBookText);
  EXPECT_EQ(text.problem, BookProblem::kNone);
}

TEST(BadBooks, EpubProtectedOrWithAPartMissing) {
  const auto p = Sample();
  Parts parts = testing::EpubParts(2, p);
  Parts encrypted = parts;
  // Only one.xhtml is listed as encrypted, yet the whole book must stay shut, with no text from
  // the other documents.
  encrypted.push_back(
      {"META-INF/encryption.xml",
       "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
       "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\"><CipherData>"
       "<CipherReference URI=\"OEBPS/text/one.xhtml\"/></CipherData></EncryptedData>"
       "</encryption>"});
  testing::TempDir dir("books");
  const BookText shut = ReadBook(Zip(dir, encrypted));
  EXPECT_EQ(shut.problem, BookProblem::kProtected);
  EXPECT_TRUE(shut.text.empty());

  // A lost chapter costs only itself: the first chapter and the footnote must still be there.
  const BookText part = ReadBook(WithoutPart(parts, "OEBPS/text/two b.xhtml"));
  EXPECT_EQ(part.problem, BookProblem::kMissingPart);
  EXPECT_TRUE(Has(part, "Глава первая"));
  EXPECT_FALSE(Has(part, "Глава вторая"));
  EXPECT_TRUE(Has(part, "Текст сноски."));

  // A last document that breaks off at once gives no chapter past the text.
  Parts broken = parts;
  // The bytes are replaced through a reference into the copy. The document is still present, so
  // the problem is kDamaged and not kMissingPart.
  for (auto& [name, bytes] : broken) {
    if (name == "OEBPS/text/two b.xhtml") bytes = "<?xml version=\"1.0\"?><html";
  }
  const BookText cut = ReadBook(Zip(dir, broken));
  EXPECT_EQ(cut.problem, BookProblem::kDamaged);
  const std::vector<std::string> lines = testing::Utf8Lines(cut.text);
  for (const Chapter& c : cut.info.chapters) {
    // ASSERT, not EXPECT, because the next line indexes with this number. Chapter lines count from
    // 1, hence the - 1 there.
    ASSERT_LE(c.line, static_cast<int32_t>(lines.size()));
    EXPECT_FALSE(lines[static_cast<size_t>(c.line) - 1].empty());
    EXPECT_NE(Cp1251ToUtf8(c.title), "Глава вторая");
  }

  // The package file lists an EPUB's documents and their order, so without it nothing can be read,
  // unlike the loss of a single chapter.
  const BookText no_package = ReadBook(WithoutPart(parts, "OEBPS/content.opf"));
  EXPECT_EQ(no_package.problem, BookProblem::kDamaged);
  EXPECT_TRUE(no_package.text.empty());
}

// A book that cannot be opened leaves the book shown as it was.
TEST(BadBooks, ABookThatDoesNotOpenLeavesTheLinesShown) {
  testing::TempDir dir("books");
  ASSERT_TRUE(WriteWholeFile((dir / "a.txt").string(), "Первая строка\r\nВторая\r\n"));
  ASSERT_TRUE(WriteWholeFile((dir / "b.fb2").string(), testing::Fb2Xml(Sample(), "x-unknown")));
  testing::FakeWorld w;
  w.st.TextEncoding = kEncodingDetect;
  // ASSERT, since the checks below mean something only if a first book is on show.
  ASSERT_TRUE(LoadBook(w.st, (dir / "a.txt").string()));
  EXPECT_FALSE(LoadBook(w.st, (dir / "b.fb2").string()));
  // The problem belongs to the book that failed, while the lines, their count and the kind still
  // belong to a.txt. Lines is read from index 1.
  EXPECT_EQ(w.st.Problem, BookProblem::kUnknownEncoding);
  EXPECT_EQ(w.st.LineCount, 2);
  EXPECT_EQ(Cp1251ToUtf8(std::string(w.st.Lines[1])), "Первая строка");
  EXPECT_EQ(w.st.BookKind, kBookText);
}

}  // namespace
}  // namespace chtets
