/*
 * Tests the loading of a text file into the reader's state: finding its encoding, converting it,
 * cutting it into lines, finding chapters and building the first page. The fixture writes bytes to
 * a temporary folder, calls LoadText and compares the stored lines, the page text and the captions
 * of a fake form. State carries over between loads of one test, above all the encoding, so a test
 * that wants detection again sets it back first. A second fixture starts from a loaded DOS text
 * and tests switching the encoding and loading the file again.
 */
#include "core/text_loader.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/chapter_finder.h"
#include "core/code_page.h"
#include "base/cp1251.h"
#include "core/line_splitter.h"
#include "core/main_form.h"
#include "core/page_assembly.h"
#include "support/cp1251_text.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::Cp;

const std::string kSep = " \r\n";
const std::string kNotCompleted = kTextCutWarning;

std::string ReadFixture(const std::string& name) {
  std::string bytes;
  // The function returns a value, so it cannot use ASSERT: a fixture that cannot be read is
  // reported and the test goes on with whatever bytes holds.
  EXPECT_TRUE(ReadWholeFile(std::string(CHTETS_TEST_DATA) + "/core/" + name, bytes)) << name;
  return bytes;
}

// The CR LF lines of a fixture, without their line ends.
std::vector<std::string> FixtureLines(const std::string& name) {
  // Bytes after the last CR LF are dropped, so a fixture's last line counts only if it has its
  // line end.
  const std::string bytes = ReadFixture(name);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// Lines joined with CR LF, each line ending with it.
std::string CrLfText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class TextLoaderTest : public ::testing::Test {
 protected:
  TextLoaderTest() {
    st.PageSize = 4000;
    st.SecPerLine = 1;  // known, so no estimate runs
    // LoadText replaces this with the encoding it finds, and a later load then takes that as
    // known.
    st.TextEncoding = kEncodingDetect;
  }

  // Writes a file in the test's folder and returns its (CP1251) path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(WriteWholeFile(path, bytes)) << path;
    return path;
  }

  // Loads bytes from a file as a new text from its start.
  bool Load(const std::string& bytes, const std::string& name = "book.txt") {
    st.TextPath = Write(name, bytes);
    st.CurLine = st.PageLine = 0;
    return LoadText(st, st.TextPath);
  }

  std::vector<std::string> Loaded() const {
    std::vector<std::string> lines;
    for (int32_t i = 1; i <= st.LineCount; ++i) lines.emplace_back(st.Lines[i]);
    return lines;
  }

  // The order of these members matters, as they are initialized in the order declared: dir_ reads
  // temp_, and st refers into w.
  testing::TempDir temp_{"core"};
  const std::string dir_ = temp_.path().string();
  FakeWorld w;
  ReaderState& st = w.st;
};

// The drive is just the first character of the path, so "book.txt" gives "b". A path that is empty
// or all spaces counts as "/" with no name, while spaces in any other path are kept, even at its
// ends.
TEST(SplitPathTest, CutsAtTheLastSlash) {
  const struct {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
  } kCases[] = {
      {"/home/u/book.txt", "/", "/home/u/", "book.txt"},
      {"book.txt", "b", "", "book.txt"},
      {"/home/u/", "/", "/home/u/", ""},
      {"   ", "/", "/", ""},
      {"", "/", "/", ""},
      {" /a b/c d ", " ", " /a b/", "c d "},
  };
  for (const auto& c : kCases) {
    const PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << '"' << c.path << '"';
    EXPECT_EQ(p.folder, c.folder) << '"' << c.path << '"';
    EXPECT_EQ(p.name, c.name) << '"' << c.path << '"';
  }
}

// The label is a space and then the name without its last three characters, whatever they are:
// "book.txt" keeps its dot, and "abc" leaves the space alone.
TEST_F(TextLoaderTest, Label2ShowsTheNameLessItsLastThreeCharacters) {
  const struct {
    std::string name;
    std::string label;
  } kCases[] = {
      {"book.txt", " book."},
      {"abc", " "},
      {Cp("Война и мир.TXT"), " " + Cp("Война и мир.")},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Load("a\r\n", c.name)) << c.name;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label2), c.label);
  }
}

TEST_F(TextLoaderTest, NameShorterThanThreeCharactersChangesNothing) {
  ASSERT_TRUE(Load("one\r\ntwo\r\n"));
  const std::string page = st.PageText;
  // Starts the count anew, so that a text shown by one of the failing loads below would be seen.
  w.form.shown_texts = 0;
  for (const std::string& path : {dir_ + "/ab", std::string()}) {
    // The file "ab" does exist, so its load fails for the short name and not for want of a file.
    // The empty path is the other way to have too short a name.
    if (!path.empty()) Write("ab", "x\r\n");
    EXPECT_FALSE(LoadText(st, path)) << path;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label2), " book.");
    EXPECT_EQ(st.LineCount, 2);
    EXPECT_EQ(st.PageText, page);
    EXPECT_EQ(w.form.shown_texts, 0);
  }
}

TEST_F(TextLoaderTest, FileThatCannotBeReadChangesOnlyLabel2) {
  ASSERT_TRUE(Load("one\r\ntwo\r\n"));
  const std::string page = st.PageText;
  w.form.shown_texts = 0;
  // A folder with the name of a text: the path exists, but there is no file to read, which is a
  // different failure from a missing one.
  std::filesystem::create_directory(dir_ + "/folder.txt");
  for (const std::string name : {"missing.txt", "folder.txt"}) {
    // A load that succeeds sets Stopped to kTrue, so a value still kFalse afterwards shows that
    // the failed load did not get as far as resetting the page.
    st.Stopped = kFalse;
    EXPECT_FALSE(LoadText(st, dir_ + "/" + name)) << name;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label2), " " + name.substr(0, name.size() - 3));
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(st.PageText, page);
    EXPECT_EQ(st.Stopped, kFalse);
    EXPECT_EQ(w.form.shown_texts, 0);
  }
}

// Only a CR ends a line, and one LF right after it is dropped with it. An LF anywhere else stays
// in its line, so "a\n\rb\n" gives "a\n" and "b\n". Bytes after the last CR make a line of their
// own only if there are any: "a\r\nb\r\n" has two lines, not three. The case with a zero byte
// gives its lengths, since a plain literal would end at that byte.
TEST_F(TextLoaderTest, LinesEndAtCrWithAnLfAfterItBelongingToTheLineEnd) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } kCases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb\n", {"a\n", "b\n"}},
      {"\n", {"\n"}},
      {std::string("a\0b\r\n\xFF", 6), {std::string("a\0b", 3), "\xFF"}},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Load(c.bytes));
    EXPECT_EQ(Loaded(), c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(TextLoaderTest, LongFirstLineIsSplitAtItsLfs) {
  // With one LF this makes 20000 characters, the longest first line that is not split. One more
  // character makes 20001, and each LF then becomes a line end and is removed. Once the first line
  // is split, its pieces are the whole text and the lines after the next CR are dropped. A first
  // line of that length without an LF has nothing to split at, so it stays whole and the later
  // lines are kept.
  const std::string a19999(19999, 'a');
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  } kCases[] = {
      {"20000 characters stay one line", a19999 + "\n", {a19999 + "\n"}},
      {"20001 characters are split", a19999 + "\nb", {a19999, "b"}},
      {"a final LF gives an empty last line", a19999 + "a\n", {a19999 + "a", ""}},
      {"lines after a split first line are not part of the text",
       a19999 + "\n\nc\r\nnot part of the text\r\n",
       {a19999, "", "c"}},
      {"only the first line is split", "x\r\n" + a19999 + "\nb\r\n", {"x", a19999 + "\nb"}},
      {"a long line without LF is one line", a19999 + "aa", {a19999 + "aa"}},
      {"and keeps the lines after it", a19999 + "aa\r\nnext\r\n", {a19999 + "aa", "next"}},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Load(c.bytes));
    EXPECT_EQ(Loaded(), c.lines) << c.what;
  }
}

// Numbered lines "1" to "count", each followed by end.
std::string Numbered(int count, const std::string& end) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += std::to_string(i) + end;
  return text;
}

TEST_F(TextLoaderTest, TextCutAtALimitEndsWithAWarningInsideTheStore) {
  const struct {
    const char* what;
    std::string bytes;
    int32_t line_count;
    std::string last_line;
    std::string line_before;
  } kCases[] = {
      {"99998 lines fit", Numbered(99998, "\r\n"), 99998, "99998", "99997"},
      {"100000 lines are cut", Numbered(100000, "\r\n"), 99999, kNotCompleted, "99998"},
      {"100000 LF pieces fit", Numbered(99999, "\n") + "last", 100000, "last", "99999"},
      {"100001 LF pieces are cut", Numbered(100000, "\n") + "last", 100000, kNotCompleted, "99999"},
      {"far too many LF pieces", Numbered(150000, "\n"), 100000, kNotCompleted, "99999"},
  };
  for (const auto& c : kCases) {
    ASSERT_TRUE(Load(c.bytes)) << c.what;
    EXPECT_EQ(st.LineCount, c.line_count) << c.what;
    EXPECT_EQ(st.Lines[st.LineCount], c.last_line) << c.what;
    EXPECT_EQ(st.Lines[st.LineCount - 1], c.line_before) << c.what;
  }
}

TEST_F(TextLoaderTest, CodePageIsToldByTheLetterOInAllButTheLastCharacterOfALine) {
  const std::string hundred_plain = CrLfText(std::vector<std::string>(100, "x"));
  // The letter "о" is byte AE in the DOS page and EE in the Windows one, and DOS wins only with
  // more of them. In "\xAE\xAE\xEEx" it is two to one, so DOS. In "\xAE\xAE" followed by "x\xEEx"
  // the first line's second AE is its last character and does not count, which leaves one to one,
  // a tie, and so Windows.
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;
  } kCases[] = {
      {"more DOS", "\xAE\xAE\xEEx\r\n", kEncodingDos},
      {"more Windows", "\xAE\xEE\xEEx\r\n", kEncodingWin},
      {"a tie is Windows", "\xAE\xEEx\r\n", kEncodingWin},
      {"none is Windows", "plain\r\n", kEncodingWin},
      {"last character not counted", "x\xAE\r\n\xAE\r\n", kEncodingWin},
      {"last character not counted, tie", "\xAE\xAE\r\nx\xEEx\r\n", kEncodingWin},
      {"counted across lines", "\xAEx\r\n\xAEx\r\n\xEEx\r\n", kEncodingDos},
      {"a tie in 100 lines is decided by line 101", hundred_plain + "\xAE\xAE\xAE\r\n",
       kEncodingDos},
      {"line 101 does not overturn 100 lines", "\xEEx\r\n" + hundred_plain + "\xAE\xAE\xAE\r\n",
       kEncodingWin},
      {"line 100 looked at", CrLfText(std::vector<std::string>(99, "x")) + "\xAE\xAEx\r\n",
       kEncodingDos},
  };
  for (const auto& c : kCases) {
    // The load before this one stored the encoding it found; without this line the later cases
    // would not be detected at all.
    st.TextEncoding = kEncodingDetect;
    ASSERT_TRUE(Load(c.bytes)) << c.what;
    EXPECT_EQ(st.TextEncoding, c.encoding) << c.what;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label6),
              c.encoding == kEncodingDos ? "DOS (ASCII)" : "Win (ANSI)")
        << c.what;
  }
}

TEST_F(TextLoaderTest, DosTextIsShownConvertedAndWindowsTextAsItIs) {
  const std::vector<std::string> win = FixtureLines("onegin_cp1251.txt");
  ASSERT_EQ(win.size(), 15u);
  const struct {
    const char* fixture;
    int16_t encoding;
    const char* label;
  } kCases[] = {
      {"onegin_cp866.txt", kEncodingDos, "DOS (ASCII)"},
      {"onegin_cp1251.txt", kEncodingWin, "Win (ANSI)"},
  };
  for (const auto& c : kCases) {
    st.TextEncoding = kEncodingDetect;
    ASSERT_TRUE(Load(ReadFixture(c.fixture)));
    EXPECT_EQ(st.TextEncoding, c.encoding) << c.fixture;
    EXPECT_EQ(w.form.CaptionOf(Caption::Label6), c.label);
    EXPECT_EQ(Loaded(), win) << c.fixture;
    EXPECT_EQ(w.form.text(), st.PageText);
    EXPECT_EQ(st.PageText.substr(0, 3 + win[0].size()), kSep + win[0]);
  }
}

// Lines of every length and every code but CR, at every offset, so that the
// fast path for letters and the table agree on each character.
TEST_F(TextLoaderTest, DosConversionAgreesWithTheTableForEveryCode) {
  std::vector<std::string> raw;
  std::string codes;
  for (int c = 1; c < 256; ++c) {
    if (c != '\r') codes += static_cast<char>(c);
  }
  // Takes len characters from offset len, so both the length and the first code change from line
  // to line. An LF among them follows no CR directly except the one of a full line end, so it
  // stays in its line and the count of lines still matches.
  for (size_t len = 0; len < 40; ++len) raw.push_back(codes.substr(len, len));
  for (int rep = 0; rep < 3; ++rep) raw.push_back(codes + codes.substr(rep * 7));
  // Set outright, since detection could take these mixed bytes for another encoding and the
  // conversion under test would not run.
  st.TextEncoding = kEncodingDos;
  ASSERT_TRUE(Load(CrLfText(raw)));
  ASSERT_EQ(st.LineCount, static_cast<int32_t>(raw.size()));
  for (size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(st.Lines[i + 1], OemToAnsi(raw[i])) << i;
}

// The headings of a book in any single-byte code page are found on loading
// as in its Windows form: told by their first characters in CP1251 (after
// the LF of a CR LF, after spaces), not by the bytes of the file.
TEST_F(TextLoaderTest, ChaptersOfABookAreFoundInEveryEncoding) {
  const std::vector<std::string> headed = {
      "ЧАСТЬ ПЕРВАЯ", "", "Глава 1", "Текст главы.", "   Глава вторая", "Когда-то.", "* * *",
      "XII.", "\tТом 2", "Книга последняя", "Гость пришёл.", "", "Х"};
  // Long enough to be read in pieces, with the headings at both ends.
  std::vector<std::string> lines = headed;
  lines.insert(lines.end(), 4000, "Тихо было в доме, и только часы стучали на стене.");
  lines.insert(lines.end(), headed.begin(), headed.end());
  std::string win;
  // Every third line ends with a lone CR, so headings are met both after a bare CR and after a CR
  // LF.
  for (size_t i = 0; i < lines.size(); ++i) win += Cp(lines[i]) + (i % 3 == 0 ? "\r" : "\r\n");
  // The other pages' bytes, each the code its CP1251 character comes from.
  const auto page = [&win](void (*to_ansi)(std::string&)) {
    std::string codes(256, '\0');
    for (int c = 0; c < 256; ++c) codes[static_cast<size_t>(c)] = static_cast<char>(c);
    std::string ansi = codes;
    to_ansi(ansi);
    // A CP1251 character that no code of the other page converts to is written as a question mark.
    std::string from(256, '?');
    // Runs downwards so that, where several codes convert to one character, the lowest is written
    // last and stays.
    for (int c = 255; c >= 0; --c) from[static_cast<unsigned char>(ansi[c])] = codes[c];
    std::string text = win;
    for (char& c : text) c = from[static_cast<unsigned char>(c)];
    return text;
  };
  const struct {
    int16_t encoding;
    std::string bytes;
  } kPages[] = {{kEncodingWin, win},
                {kEncodingDos, page(OemToAnsiInPlace)},
                {kEncodingKoi8r, page(Koi8rToAnsiInPlace)},
                {kEncodingUtf8, Cp1251ToUtf8(win)}};
  // The titles come without the spaces or the tab that stand before them in the file. "Гость
  // пришёл." and the plain sentences are not headings and must not appear.
  std::vector<std::pair<std::string, int>> expected = {
      {"ЧАСТЬ ПЕРВАЯ", 1}, {"Глава 1", 3}, {"Глава вторая", 5}, {"* * *", 7},
      {"XII.", 8},        {"Том 2", 9},   {"Книга последняя", 10}, {"Х", 13}};
  for (size_t k = 0, n = expected.size(); k < n; ++k) {
    expected.emplace_back(expected[k].first, expected[k].second + 4013);
  }
  for (const auto& p : kPages) {
    st.TextEncoding = p.encoding;
    ASSERT_TRUE(Load(p.bytes));
    ASSERT_EQ(st.LineCount, static_cast<int32_t>(lines.size())) << p.encoding;
    std::vector<std::pair<std::string, int>> found;
    for (const Chapter& c : st.Book.chapters) found.emplace_back(Cp1251ToUtf8(c.title), c.line);
    EXPECT_EQ(found, expected) << "encoding " << p.encoding;
  }
}

// The bytes contradict the encoding on purpose. DOS bytes read as Windows are stored as they are,
// and Windows bytes read as DOS are converted all the same.
TEST_F(TextLoaderTest, KnownCodePageIsNotDetectedAgain) {
  const std::string dos = ReadFixture("onegin_cp866.txt");
  st.TextEncoding = kEncodingWin;
  ASSERT_TRUE(Load(dos));
  EXPECT_EQ(st.TextEncoding, kEncodingWin);
  EXPECT_EQ(Loaded(), FixtureLines("onegin_cp866.txt"));

  st.TextEncoding = kEncodingDos;
  ASSERT_TRUE(Load(ReadFixture("onegin_cp1251.txt")));
  EXPECT_EQ(st.TextEncoding, kEncodingDos);
  EXPECT_EQ(st.Lines[1], OemToAnsi(FixtureLines("onegin_cp1251.txt")[0]));
}

// Files longer than the piece a UTF-8 text is converted by while it is read
// load as their whole bytes decode, to the same lines and chapters: letters
// and damaged bytes cut by a piece's end, a CR and its LF apart, lone CRs and
// LFs, a mark, a first piece that does not tell UTF-8, lines past what a file
// can have, LF line ends, and a known encoding.
TEST_F(TextLoaderTest, LongFilesLoadAsTheirWholeBytesDecode) {
  // The cases are placed by this size, so they stay at the ends of pieces if it changes.
  const size_t piece = Utf8PieceConverter::kPiece;
  std::string prose;
  while (prose.size() < 3 * piece)
    prose += "Мой дядя самых честных правил,\r\nКогда не в шутку занемог\r\nГлава 7\r\n";
  // At each end of a piece in turn: a letter of three bytes, one of two, a
  // damaged byte.
  std::string cut = prose;
  // The first byte of the letter is the last of the first piece and its other two open the second.
  // These replacements may also cut a letter next to them, which does no harm, since the expected
  // lines are decoded from the same bytes.
  cut.replace(piece - 1, 3, "\xE2\x80\x94");
  cut.replace(2 * piece - 1, 2, "\xD0\xB6");
  // A first byte of a two-byte letter with a space after it, so the converter has to wait for the
  // next piece before it can tell that the byte is damaged.
  cut.replace(3 * piece - 1, 2, "\xD0 ");
  // The CR of a line end the last byte of a piece, its LF the first of the
  // next; an empty line there; a heading right after a piece's end.
  std::string apart = prose;
  apart.replace(piece - 1, 2, "\r\n");
  // The first CR ends a line and the second, the last byte of its piece, ends an empty one. The LF
  // that opens the next piece belongs to that second CR and must not start a line or stay in one.
  apart.replace(2 * piece - 2, 4, "\r\r\n\r");
  apart.replace(3 * piece, 9, "Глава 9\r");
  std::string lone;
  while (lone.size() < 3 * piece) lone += "Глава 2\rжил-был\n\rкот\n\n\r\r\nТом 1\r";
  std::string many;
  // Five lines more than the limit, so the load by pieces has to stop and warn in the same place
  // as StoreLines does for the whole text.
  for (int i = 0; i < kFileLines.max_lines + 5; ++i) many += i % 1000 == 0 ? "Часть 3\r\n" : "ж\r\n";
  std::string lf_ends;
  while (lf_ends.size() < 2 * piece) lf_ends += "Когда не в шутку занемог,\nГлава 4\n";
  const struct {
    const char* what;
    std::string bytes;
    int16_t encoding;  // of the loading
    // What TextEncoding has to be after the load. It differs from the encoding given only where
    // that one asks for detection.
    int16_t decoded;
  } kCases[] = {
      {"cut letters", cut, kEncodingDetect, kEncodingUtf8},
      {"a CR and its LF apart", apart, kEncodingDetect, kEncodingUtf8},
      {"lone CRs and LFs", lone, kEncodingDetect, kEncodingUtf8},
      {"more lines than a file has", many, kEncodingUtf8, kEncodingUtf8},
      {"LF line ends", lf_ends, kEncodingDetect, kEncodingUtf8},
      {"a mark", "\xEF\xBB\xBF" + cut, kEncodingDetect, kEncodingUtf8},
      {"ASCII before the letters", std::string(piece + 5, 'a') + "\r\n" + cut, kEncodingDetect,
       kEncodingUtf8},
      {"UTF-8 known", cut.substr(0, piece) + cut, kEncodingUtf8, kEncodingUtf8},
      {"exactly a piece", cut.substr(0, piece), kEncodingDetect, kEncodingUtf8},
      {"exactly two pieces", cut.substr(0, 2 * piece), kEncodingDetect, kEncodingUtf8},
      {"a text cut at a piece's end", cut.substr(0, 2 * piece - 1), kEncodingDetect, kEncodingUtf8},
      {"Windows", Utf8ToCp1251(prose), kEncodingDetect, kEncodingWin},
      {"Windows read as UTF-8", Utf8ToCp1251(prose), kEncodingUtf8, kEncodingUtf8},
  };
  for (const auto& c : kCases) {
    st.TextEncoding = c.encoding;
    ASSERT_TRUE(Load(c.bytes)) << c.what;
    EXPECT_EQ(st.TextEncoding, c.decoded) << c.what;
    // The expected result takes the plain way: decode all the bytes at once, store the lines, then
    // look for chapters. The load must match it line by line and chapter by chapter.
    DecodedText whole = DecodeText(c.bytes, c.encoding);
    LineStore lines;
    const int32_t n = StoreLines(whole.text, lines, kFileLines);
    ASSERT_EQ(st.LineCount, n) << c.what;
    // ASSERT stops at the first line that differs; with EXPECT one shifted line would report
    // thousands.
    for (int32_t i = 1; i <= n; ++i) ASSERT_EQ(st.Lines[i], lines[i]) << c.what << ", line " << i;
    const ChapterList chapters = FindChapters(lines, n);
    ASSERT_EQ(st.Book.chapters.size(), chapters.size()) << c.what;
    for (size_t k = 0; k < chapters.size(); ++k) {
      ASSERT_EQ(st.Book.chapters[k].line, chapters[k].line) << c.what << ", chapter " << k;
      ASSERT_EQ(st.Book.chapters[k].title, chapters[k].title) << c.what << ", chapter " << k;
    }
  }
}

TEST_F(TextLoaderTest, LoadResetsThePageAndKeepsCaretPos) {
  // Each value is set to something a load must change, except CaretPos, which must come through as
  // it is.
  st.PageSeconds = 12;
  st.PageStartTime = 100;
  st.Stopped = kFalse;
  st.TextEnded = kTrue;
  st.CaretPos = 7;
  st.TextPath = Write("book.txt", "first\r\nsecond\r\nthird.\r\nfourth\r\n");
  st.CurLine = st.PageLine = 1;
  ASSERT_TRUE(LoadText(st, st.TextPath));
  EXPECT_EQ(st.LineCount, 4);
  EXPECT_EQ(st.PageSeconds, 0);
  EXPECT_EQ(st.PageStartTime, 0);
  EXPECT_EQ(st.Stopped, kTrue);
  EXPECT_EQ(st.TextEnded, kFalse);
  EXPECT_EQ(st.CaretPos, 7);
  EXPECT_EQ(st.PageText,
            "first" + kSep + "second" + kSep + "third." + kSep + "fourth" + kSep + kClosingMessage);
  EXPECT_EQ(w.form.text(), st.PageText);
  EXPECT_EQ(w.form.shown_texts, 1);
  EXPECT_EQ(st.CurLine, 6);
}

TEST_F(TextLoaderTest, SecondsPerLineAreEstimatedOnlyWhenUnknown) {
  // The rates must not be zero, or the estimate could not be seen to be above zero.
  st.SecPerLetter = 0.0328f;
  st.SecPerDigit = 0.25f;
  st.SecPerPunct = 0.1595f;
  st.SecPerSpace = 0.0087f;
  st.PageMul = 1.034f;
  st.PageAdd = 0.5f;
  const std::string text = Cp("Мой дядя самых честных правил,\r\nКогда не в шутку занемог\r\n");
  st.SecPerLine = 5;
  ASSERT_TRUE(Load(text));
  EXPECT_EQ(st.SecPerLine, 5);
  st.SecPerLine = 0;
  ASSERT_TRUE(Load(text));
  EXPECT_GT(st.SecPerLine, 0);
  st.SecPerLine = 0;
  // An empty text has no lines to estimate from, so the value stays 0, which still means unknown.
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(st.SecPerLine, 0);
}

// An empty text still counts as a successful load and is shown once, but its page is empty: there
// is no separator and no closing message, and the end is told by TextEnded and Label5.
TEST_F(TextLoaderTest, EmptyFileLoadsNoLinesAndReportsTheEnd) {
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(st.LineCount, 0);
  EXPECT_EQ(st.TextEnded, kTrue);
  EXPECT_EQ(st.PageText, "");
  EXPECT_EQ(w.form.text(), "");
  EXPECT_EQ(w.form.shown_texts, 1);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label5), Cp("КОНЕЦ"));
  EXPECT_EQ(w.form.CaptionOf(Caption::Label7), "");
}

// A stale first line of an earlier text must not come back as the new text.
TEST_F(TextLoaderTest, EmptyFileAfterALongLineLoadsNoLines) {
  // Longer than the 20000 characters at which a first line is split, but without an LF, so it
  // stays one line.
  ASSERT_TRUE(Load(std::string(30000, 'a')));
  ASSERT_EQ(st.LineCount, 1);
  ASSERT_TRUE(Load(""));
  EXPECT_EQ(st.LineCount, 0);
}

TEST_F(TextLoaderTest, ShorterTextLeavesTheHigherLinesAlone) {
  ASSERT_TRUE(Load("1\r\n2\r\n3\r\n4\r\n"));
  ASSERT_TRUE(Load("a\r\nb\r\n"));
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"a", "b"}));
  // Old lines above LineCount are not cleared, so code that reads the store has to stop at
  // LineCount.
  EXPECT_EQ(st.Lines[3], "3");
  EXPECT_EQ(st.Lines[0], "");
  EXPECT_EQ(st.PageText, kSep + "a" + kSep + "b" + kSep + kClosingMessage);
}

TEST_F(TextLoaderTest, BinaryAndHugeLinesLoadWithoutHarm) {
  std::string binary;
  // In each round LF comes before CR and code 14 follows the CR, so no CR LF pair arises and every
  // LF stays inside a line.
  for (int rep = 0; rep < 200; ++rep) {
    for (int b = 0; b < 256; ++b) binary += static_cast<char>(b);
  }
  ASSERT_TRUE(Load(binary));
  EXPECT_EQ(st.LineCount, 201);  // 200 CRs and the bytes after the last one

  ASSERT_TRUE(Load(std::string(40000, 'a') + "\r\n" + std::string(70000, 'b')));
  EXPECT_EQ(st.LineCount, 2);
  EXPECT_EQ(st.PageLen, 3 + 40000);  // the second line makes a page of its own
}

// The code-page switch and ReLoad.

class CodePageTest : public TextLoaderTest {
 protected:
  // Leaves every test with a DOS text that was detected and converted. dos_ holds its lines as the
  // bytes of the file, win_ the same lines as they should look after conversion.
  CodePageTest() : dos_(FixtureLines("onegin_cp866.txt")), win_(FixtureLines("onegin_cp1251.txt")) {
    st.TextPath = Write("onegin.txt", ReadFixture("onegin_cp866.txt"));
    st.CurLine = st.PageLine = 0;
    EXPECT_TRUE(LoadText(st, st.TextPath));
    EXPECT_EQ(st.TextEncoding, kEncodingDos);
  }

  // A page shown from line `line` with the caret of Text1 at caret.
  void ShowPageAt(int32_t line, int32_t caret) {
    // AssemblePage moves CurLine on while PageLine keeps the start of the page, so both are set
    // anew for each page. The caret comes last, when the text it stands in is shown.
    st.CurLine = st.PageLine = line;
    AssemblePage(st);
    w.form.ShowText(st.PageText);
    w.form.SetCaretPosition(caret);
  }

  const std::vector<std::string> dos_;
  const std::vector<std::string> win_;
};

// A DOS text goes to Windows first (its own characters, unconverted), then
// through every other encoding and back to DOS, the place kept each time.
TEST_F(CodePageTest, SwitchWalksEveryEncodingWindowsFirstAndKeepsThePlace) {
  const struct {
    int16_t encoding;
    const char* label;
  } kSwitches[] = {
      {kEncodingWin, "Win (ANSI)"}, {kEncodingKoi8r, "KOI8-R"},    {kEncodingUtf8, "UTF-8"},
      {kEncodingUtf16, "UTF-16"},   {kEncodingDos, "DOS (ASCII)"},
  };
  for (const auto& s : kSwitches) {
    ShowPageAt(3, 5);
    // Differs from the caret on the form, to show that the switch clears this stored value while
    // the caret itself stays at 5.
    st.CaretPos = 4;
    SwitchCodePage(st);
    EXPECT_EQ(st.TextEncoding, s.encoding);
    EXPECT_EQ(w.form.CaptionOf(Caption::Label6), s.label);
    EXPECT_EQ(st.PageLine, 3);
    EXPECT_EQ(w.form.text(), st.PageText);
    EXPECT_EQ(w.form.CaretPosition(), 5);
    EXPECT_EQ(st.CaretPos, 0);
    if (s.encoding == kEncodingWin) {
      EXPECT_EQ(Loaded(), dos_);
    }
  }
  // After the whole round the text is DOS again and converted again, so nothing was lost while it
  // was read in the other encodings.
  EXPECT_EQ(Loaded(), win_);
  EXPECT_EQ(st.PageText.substr(0, win_[2].size()), win_[2]);  // rebuilt from PageLine
}

// A text taken as Windows goes to DOS next, and its bytes are converted although they were Windows
// text already.
TEST_F(CodePageTest, SwitchOfAWindowsTextConvertsWhatWasNotDos) {
  st.TextEncoding = kEncodingWin;
  st.TextPath = Write("win.txt", ReadFixture("onegin_cp1251.txt"));
  ASSERT_TRUE(LoadText(st, st.TextPath));
  SwitchCodePage(st);
  EXPECT_EQ(st.TextEncoding, kEncodingDos);
  ASSERT_EQ(st.LineCount, 15);
  EXPECT_EQ(st.Lines[1], OemToAnsi(win_[0]));
}

// Without the file the switch has nothing to read: the label moves on (to
// the next encoding of a text without letters), the lines stay converted.
TEST_F(CodePageTest, SwitchWithTheFileGoneKeepsTheLinesConverted) {
  std::filesystem::remove(NativePath(st.TextPath));
  SwitchCodePage(st);
  EXPECT_EQ(st.TextEncoding, kEncodingKoi8r);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label6), "KOI8-R");
  EXPECT_EQ(Loaded(), win_);
}

TEST_F(CodePageTest, ReLoadRebuildsTheShownPageFromTheEditedFileWithoutDetection) {
  // The edited text has no DOS "о" left: a new detection would say Windows.
  std::vector<std::string> edited = dos_;
  edited[2] = "EDITED";
  for (std::string& line : edited) std::replace(line.begin(), line.end(), '\xAE', 'o');
  Write("onegin.txt", CrLfText(edited));
  ShowPageAt(3, 6);
  st.TextStale = kTrue;
  ASSERT_TRUE(ReLoad(st));
  EXPECT_EQ(st.TextEncoding, kEncodingDos);
  EXPECT_EQ(st.Lines[1], OemToAnsi(edited[0]));
  EXPECT_EQ(st.PageText.substr(0, 6), "EDITED");
  EXPECT_EQ(st.PageLine, 3);
  EXPECT_EQ(st.TextStale, kFalse);
  // ReLoad stores the caret of the form here and puts it back once the new page is shown.
  EXPECT_EQ(st.CaretPos, 6);
  EXPECT_EQ(w.form.CaretPosition(), 6);
}

TEST_F(CodePageTest, FailedReLoadLeavesTextStaleAndTheCaret) {
  std::filesystem::remove(NativePath(st.TextPath));
  ShowPageAt(2, 6);
  const std::string page = w.form.text();
  // ShowPageAt moves the caret itself, so its move is forgotten before the load that must make
  // none.
  w.form.caret_moves.clear();
  st.TextStale = kTrue;
  EXPECT_FALSE(ReLoad(st));
  EXPECT_EQ(st.TextStale, kTrue);
  // The caret is stored before the file is read, so this value changes even when the load fails.
  EXPECT_EQ(st.CaretPos, 6);
  EXPECT_EQ(w.form.text(), page);
  EXPECT_TRUE(w.form.caret_moves.empty());
  EXPECT_EQ(Loaded(), win_);
}

}  // namespace
}  // namespace chtets
