/*
 * Builds small FB2 and EPUB books from eight paragraphs of one corpus text, reads them back
 * through ReadBook or LoadBook, and compares lines, chapters and kind with lists written out by
 * hand. The expected lists are in UTF-8 while the reader's text and titles are CP1251, so results
 * are converted before they are compared. Chapter rows hold 1-based line numbers that depend on
 * the order of the expected lines: a line added to a fixture shifts the numbers of the chapters
 * after it. The last test puts the same books into files and archives and goes through the
 * loader's state.
 */
#include "books/book_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "books/lines_of.h"
#include "base/cp1251.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "support/book_fixtures.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::AsRead;
using testing::Utf8Lines;

// The expected-line builders index p[0] to p[7], so eight paragraphs are the least they can work
// with.
std::vector<std::string> Sample() { return testing::Paragraphs(testing::CorpusText("07"), 8); }

struct ChapterRow {
  std::string title;
  int level;
  int32_t line;
  bool operator==(const ChapterRow&) const = default;
  // GoogleTest finds this friend through the argument's type and prints it when lists differ; the
  // titles are UTF-8 by then, so they are readable in the failure.
  friend void PrintTo(const ChapterRow& c, std::ostream* os) {
    *os << "{" << c.title << ", " << c.level << ", " << c.line << "}";
  }
};

// Titles are converted here so that they can be compared with the UTF-8 literals of this source.
std::vector<ChapterRow> Rows(const ChapterList& chapters) {
  std::vector<ChapterRow> rows;
  for (const Chapter& c : chapters) rows.push_back({Cp1251ToUtf8(c.title), c.level, c.line});
  return rows;
}

// Gives 33 lines: 6 up to the first paragraph, 3 more paragraphs, 16 for the verse, the table-like
// pair and the nested part, 4 paragraphs and 4 for the notes. Sample paragraphs go through AsRead
// because the reader's text has been through CP1251; the literals here are compared as they stand.
std::vector<std::string> ExpectedFb2Lines(const std::vector<std::string>& p) {
  // The note's mark "[1]" is joined to the end of the paragraph that refers to it, while the
  // note's own text comes last, under its heading.
  std::vector<std::string> lines = {"Антон Павлович Чехов. Каштанка.", "",
                                    "Глава первая. Дурное поведение", "Тетка & Федор.",
                                    "Неизвестный", AsRead(p[0]) + "[1]"};
  for (size_t i = 1; i < 4; ++i) lines.push_back(AsRead(p[i]));
  for (const char* line : {"", "Песня", "", "Первый стих", "Второй стих", "", "Третий стих",
                           "Четвёртый стих", "", "Левая", "Правая", "", "Часть вторая",
                           "Вложенный абзац.", "", "Глава вторая"}) {
    lines.push_back(line);
  }
  for (size_t i = 4; i < 8; ++i) lines.push_back(AsRead(p[i]));
  for (const char* line : {"", "Примечания", "1", "Текст примечания."}) lines.push_back(line);
  return lines;
}

// The line numbers follow from ExpectedFb2Lines. "Часть вторая" is the 13th string of its first
// literal loop, after 6 opening lines and 3 paragraphs, so 6 + 3 + 13 = 22. "Глава вторая" is
// three lines further, at 25; four paragraphs and a blank line then put "Примечания" at 31.
const std::vector<ChapterRow> kFb2Chapters = {{"Глава первая. Дурное поведение", 1, 3},
                                              {"Часть вторая", 2, 22},
                                              {"Глава вторая", 1, 25},
                                              {"Примечания", 1, 31}};

struct EncodingCase {
  const char* declared;  // in the prolog
  const char* bytes;     // what the file is in
  // What ReadBook must report, whatever spelling the prolog uses.
  int16_t encoding;
};

class Fb2Encodings : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Fb2Encodings, ReadsStructureIntoLines) {
  const EncodingCase& c = GetParam();
  const auto p = Sample();
  // Stops here on a short sample, before ExpectedFb2Lines can index past its end.
  ASSERT_EQ(p.size(), 8u);
  // The declared name goes into the XML and the second name chooses the real bytes, so a case can
  // spell the two differently.
  const BookText book = ReadBook(testing::Encoded(testing::Fb2Xml(p, c.declared), c.bytes));
  EXPECT_EQ(book.problem, BookProblem::kNone);
  EXPECT_EQ(book.kind, kBookFb2);
  EXPECT_EQ(book.encoding, c.encoding);
  EXPECT_EQ(Utf8Lines(book.text), ExpectedFb2Lines(p));
  EXPECT_EQ(Rows(book.info.chapters), kFb2Chapters);
  EXPECT_EQ(Cp1251ToUtf8(book.info.author), "Антон Павлович Чехов");
  EXPECT_EQ(Cp1251ToUtf8(book.info.title), "Каштанка");
  // find_first_of looks for either bracket, so one leftover character of a tag is enough to fail.
  EXPECT_EQ(book.text.find_first_of("<>"), std::string::npos);
  EXPECT_EQ(book.text.find("AAAA"), std::string::npos);  // the image's data
}

// The KOI8-R row declares its name in capitals, so the prolog's name has to be recognised in that
// spelling as well.
INSTANTIATE_TEST_SUITE_P(Prolog, Fb2Encodings,
                         ::testing::Values(EncodingCase{"windows-1251", "windows-1251", kEncodingWin},
                                           EncodingCase{"utf-8", "utf-8", kEncodingUtf8},
                                           EncodingCase{"KOI8-R", "koi8-r", kEncodingKoi8r},
                                           EncodingCase{"utf-16", "utf-16", kEncodingUtf16},
                                           EncodingCase{"", "utf-8", kEncodingUtf8}));

std::vector<std::string> ExpectedEpubLines(const std::vector<std::string>& p) {
  std::vector<std::string> lines = {"Антон Чехов. Каштанка.", "", "Глава первая",
                                    AsRead(p[0]) + "[1]"};
  for (size_t i = 1; i < 4; ++i) lines.push_back(AsRead(p[i]));
  lines.push_back("");
  lines.push_back("Глава вторая");
  for (size_t i = 4; i < 8; ++i) lines.push_back(AsRead(p[i]));
  for (const char* line : {"", "Примечания", "Текст сноски."}) lines.push_back(line);
  return lines;
}

TEST(Epub, Version2ReadsSpineInOrderWithNcxChapters) {
  testing::TempDir dir("books");
  const auto p = Sample();
  ASSERT_TRUE(testing::WriteZip(dir / "k.epub", testing::EpubParts(2, p)));
  std::string bytes;
  // ReadBook takes the archive's bytes, not a path, so the zip is written to disk and read back
  // whole.
  ASSERT_TRUE(ReadWholeFile((dir / "k.epub").string(), bytes));
  const BookText book = ReadBook(bytes);
  EXPECT_EQ(book.problem, BookProblem::kNone);
  EXPECT_EQ(book.kind, kBookEpub);
  EXPECT_EQ(Utf8Lines(book.text), ExpectedEpubLines(p));
  const std::vector<ChapterRow> chapters = {{"Глава первая", 1, 3},
                                            {"Начало", 2, 3},
                                            {"Глава вторая", 1, 9},
                                            {"Примечания", 1, 15}};
  EXPECT_EQ(Rows(book.info.chapters), chapters);
}

// The running text must equal that of version 2, and only the chapter list differs: here it has no
// second-level entry.
TEST(Epub, Version3TakesChaptersFromItsNavigationDocument) {
  testing::TempDir dir("books");
  const auto p = Sample();
  ASSERT_TRUE(testing::WriteZip(dir / "k.epub", testing::EpubParts(3, p)));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile((dir / "k.epub").string(), bytes));
  const BookText book = ReadBook(bytes);
  EXPECT_EQ(book.problem, BookProblem::kNone);
  // The navigation document is in the spine, its table of contents is not read.
  EXPECT_EQ(Utf8Lines(book.text), ExpectedEpubLines(p));
  // The entry that points into a footnote finds no line of the running text.
  const std::vector<ChapterRow> chapters = {
      {"Глава первая", 1, 3}, {"Глава вторая", 1, 9}, {"Примечания", 1, 15}};
  EXPECT_EQ(Rows(book.info.chapters), chapters);
}

// Opening through the loader the reader uses: a FictionBook in a zip and a
// text in a zip, under names that say so or not.
TEST(LoadBook, OpensZippedBooksByWhatTheyHold) {
  testing::TempDir dir("books");
  const auto p = Sample();
  const std::string fb2 = testing::Encoded(testing::Fb2Xml(p, "windows-1251"), "windows-1251");
  const std::string text = testing::CorpusText("07");
  ASSERT_TRUE(testing::WriteZip(dir / "a.fb2.zip", {{"book/Каштанка.fb2", fb2}}));
  // The book is the second entry and its extension is in capitals, so neither taking the first
  // file nor matching only lower case would pass.
  ASSERT_TRUE(testing::WriteZip(dir / "b.fbz", {{"readme.txt", "x"}, {"k.FB2", fb2}}));
  ASSERT_TRUE(testing::WriteZip(dir / "c.zip", {{"k.txt", text}}));
  // FB2 bytes under a .txt name: only the content can tell that this is a book.
  ASSERT_TRUE(WriteWholeFile((dir / "d.txt").string(), fb2));
  ASSERT_TRUE(WriteWholeFile((dir / "plain.txt").string(), text));

  // The unzipped text, loaded by LoadText, is the reference for the same text inside c.zip further
  // down.
  testing::FakeWorld plain;
  plain.st.TextEncoding = kEncodingDetect;
  ASSERT_TRUE(LoadText(plain.st, (dir / "plain.txt").string()));

  for (const char* name : {"a.fb2.zip", "b.fbz", "d.txt"}) {
    testing::FakeWorld w;
    w.st.TextEncoding = kEncodingDetect;
    ASSERT_TRUE(LoadBook(w.st, (dir / name).string())) << name;
    EXPECT_EQ(w.st.BookKind, kBookFb2) << name;
    EXPECT_EQ(w.st.LineCount, static_cast<int32_t>(ExpectedFb2Lines(p).size())) << name;
    // Lines counts from 1, so index 3 is the chapter line that kFb2Chapters also gives as 3.
    EXPECT_EQ(Cp1251ToUtf8(std::string(w.st.Lines[3])), "Глава первая. Дурное поведение");
    EXPECT_EQ(Rows(w.st.Book.chapters), kFb2Chapters) << name;
  }
  testing::FakeWorld w;
  w.st.TextEncoding = kEncodingDetect;
  // SwitchCodePage below is given only the state and a reading function, so the path has to be in
  // the state by then.
  w.st.TextPath = (dir / "c.zip").string();
  ASSERT_TRUE(LoadBook(w.st, w.st.TextPath));
  EXPECT_EQ(w.st.BookKind, kBookZipText);
  EXPECT_EQ(w.st.TextEncoding, plain.st.TextEncoding);
  // An assertion and not an expectation, because the loop below indexes both line stores up to
  // this count.
  ASSERT_EQ(w.st.LineCount, plain.st.LineCount);
  for (int32_t k = 1; k <= w.st.LineCount; ++k) ASSERT_EQ(w.st.Lines[k], plain.st.Lines[k]) << k;
  // The caption comes from the archive's name, c.zip, and not from k.txt inside it.
  EXPECT_EQ(Cp1251ToUtf8(w.form.CaptionOf(Caption::Label2)), " c.");
  // Its chapters are found as a text file's are.
  EXPECT_FALSE(w.st.Book.chapters.empty());
  // Two empty lists would also be equal; the check above rules that out.
  EXPECT_EQ(Rows(w.st.Book.chapters), Rows(plain.st.Book.chapters));

  // A change of encoding reads the text inside the zip again.
  SwitchCodePage(w.st, ReadTextBytes);
  EXPECT_NE(w.st.TextEncoding, plain.st.TextEncoding);
  EXPECT_EQ(w.st.LineCount, plain.st.LineCount);
  EXPECT_NE(w.st.Lines[1], plain.st.Lines[1]) << w.st.TextEncoding;
}

}  // namespace
}  // namespace chtets
