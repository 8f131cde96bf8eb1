/*
 * Takes the position file through its life: the name made from the text's path, the load, the
 * decoding of records, the save, the deletion at the very beginning and the purge of a folder. The
 * fixture class keeps a temporary folder and a FakeWorld, whose state the tests set by hand before
 * they call LoadPosition or SavePosition. A load fills that state and a check box of the form; a
 * save gets path, line and caret as arguments and the rest from the state. The bytes of
 * complete.sp are the measure for loads, saves and the purge alike.
 */
#include "storage/position_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "fakes/fakes.h"
#include "storage/storage_test_util.h"

namespace chtets {
namespace {

using testing::Cp;
using testing::FileExists;
using testing::Fixture;
using testing::Put;
using testing::Slurp;
using testing::TempFolder;

// The rule counts characters and does not look for the dot: "notes.text" loses "ext" and becomes
// "notes.tsp". Three characters leave just "sp", and a shorter path gives an empty name, which
// stands for no position file.
TEST(PositionPathOf, DropsExactlyThreeCharactersAndAddsSp) {
  const struct {
    std::string text, position;
  } cases[] = {
      {"/books/war.txt", "/books/war.sp"},
      {"/books/WAR.TXT", "/books/WAR.sp"},
      {"/books/notes.text", "/books/notes.tsp"},
      {"/books/readme", "/books/reasp"},
      {"abc", "sp"},
      {"ab", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PositionPathOf(c.text), c.position) << c.text;
}

// A structured book's place is its whole name + ".spx": "Каштанка.txt" and
// "Каштанка.fb2" no longer share one, and no name of the older rule (which
// always ends in "sp") is ever one of these.
TEST(PositionPathOf, AStructuredBookKeepsItsWholeName) {
  // The ending of the file name decides, not one inside it or in a folder: "k.fb2.txt" and
  // "/b.fb2/k" go by the older rule. The latter loses "2/k", slash included, and gives "/b.fbsp".
  // A name that is nothing but ".fb2" goes by the older rule too.
  const struct {
    std::string book, position;
  } cases[] = {
      {"/b/k.fb2", "/b/k.fb2.spx"},         {"/b/k.FB2.ZIP", "/b/k.FB2.ZIP.spx"},
      {"/b/k.fbz", "/b/k.fbz.spx"},         {"/b/k.zip", "/b/k.zip.spx"},
      {"/b/k.epub", "/b/k.epub.spx"},       {"/b/k.txt", "/b/k.sp"},
      {"/b/k.fb2.txt", "/b/k.fb2.sp"},      {"/b.fb2/k", "/b.fbsp"},
      {"/b/.fb2", "/b/.sp"},
  };
  for (const auto& c : cases) EXPECT_EQ(PositionPathOf(c.book), c.position) << c.book;
}

// No war.txt is put on disk here: loads and saves work from its path and LineCount alone.
class PositionFileTest : public ::testing::Test {
 protected:
  PositionFileTest() {
    st.AppDir = dir.path();
    st.TextPath = dir / "war.txt";
    // With 0 here SavePosition would do nothing, and the save tests would find no file.
    st.LineCount = 10;  // the lines of war.txt, read
  }

  std::string Sp() const { return dir / "war.sp"; }

  // Every field a position file fills set to something no file gives.
  void FillWithJunk() {
    st.CurLine = 999;
    st.EnToRus = kTrue;
    st.CaretPos = 999;
    st.SecPerLine = 9;
    st.NoHyphen = 1;
    st.TextEncoding = kEncodingWin;
    w.form.SetCheckValue(Check::Check4, 1);
  }

  TempFolder dir;
  testing::FakeWorld w;
  // Bound to a member of w, so it must stay declared after w, as members are initialised in that
  // order.
  ReaderState& st = w.st;
};

TEST_F(PositionFileTest, LoadTakesEveryRecordAndSetsNoPeren) {
  Put(Sp(), Fixture("complete.sp"));
  FillWithJunk();
  // The file holds 1 for this switch, the same as the junk, so it and the box go back to 0 to show
  // that the load sets them.
  st.NoHyphen = 0;
  w.form.SetCheckValue(Check::Check4, 0);
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 1234);
  EXPECT_EQ(st.EnToRus, kTrue);
  EXPECT_EQ(st.CaretPos, 56);
  EXPECT_EQ(st.SecPerLine, 2.75f);
  EXPECT_EQ(st.NoHyphen, 1);
  EXPECT_EQ(st.TextEncoding, kEncodingDos);
  EXPECT_EQ(w.form.CheckValue(Check::Check4), 1);
  EXPECT_EQ(st.TextPath, dir / "war.txt");
}

// Records are read one by one: short.sp still gives its line, 77, while what it lacks falls back
// to the defaults. The single byte 3 is half of the line's two-byte tag, so that record counts as
// missing.
TEST_F(PositionFileTest, MissingShortOrUnreadableFileReadsAsTheBeginning) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
    int32_t line;
  } cases[] = {
      {"missing", [](const std::string&) {}, 0},
      {"empty", [](const std::string& p) { Put(p, ""); }, 0},
      {"one byte", [](const std::string& p) { Put(p, "\x03"); }, 0},
      {"short", [](const std::string& p) { Put(p, Fixture("short.sp")); }, 77},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a file or a folder here, and a load of a missing file creates
    // one itself.
    std::filesystem::remove_all(Sp());
    c.make(Sp());
    FillWithJunk();
    LoadPosition(st);
    EXPECT_EQ(st.CurLine, c.line);
    EXPECT_EQ(st.EnToRus, kFalse);
    EXPECT_EQ(st.CaretPos, 0);
    EXPECT_EQ(st.SecPerLine, 0.0f);
    EXPECT_EQ(st.NoHyphen, 0);
    EXPECT_EQ(st.TextEncoding, kEncodingDetect);
    EXPECT_EQ(w.form.CheckValue(Check::Check4), 0);
  }
}

// The load itself makes this file. Being empty it reads as the beginning, so a second load gives
// the same place.
TEST_F(PositionFileTest, FirstLoadOfATextLeavesAnEmptyPositionFile) {
  LoadPosition(st);
  ASSERT_TRUE(FileExists(Sp()));
  EXPECT_EQ(Slurp(Sp()), "");
}

TEST_F(PositionFileTest, PositionFileIsFoundInAnyLetterCase) {
  Put(dir / "WAR.SP", Fixture("complete.sp"));
  st.TextPath = dir / "War.Txt";
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 1234);
  EXPECT_FALSE(FileExists(dir / "War.sp"));
}

TEST_F(PositionFileTest, EmptyTextPathChoosesTheDefaultText) {
  st.TextPath = "";
  FillWithJunk();
  w.form.SetCheckValue(Check::Check4, 0);
  LoadPosition(st);
  EXPECT_EQ(st.TextPath, dir / "Kiv.def");
  EXPECT_EQ(st.CurLine, 0);
  // The caret and the per-text switches are not the default text's to set.
  EXPECT_EQ(st.CaretPos, 999);
  EXPECT_EQ(st.EnToRus, kTrue);
  EXPECT_EQ(st.TextEncoding, kEncodingWin);
  // The box was 0 before the load and is now 1, the value NoHyphen had from the junk.
  EXPECT_EQ(w.form.CheckValue(Check::Check4), 1);
  // "Kiv.def" would give "Kiv.sp" by the naming rule, but a load that falls back to the default
  // text makes no such file.
  EXPECT_FALSE(FileExists(dir / "Kiv.sp"));
}

TEST_F(PositionFileTest, LoadWithoutMainFormStillReads) {
  Put(Sp(), Fixture("complete.sp"));
  // Without a form there is no check box to set; the records must still reach the state.
  st.MainForm = nullptr;
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 1234);
}

TEST(DecodePosition, DamagedRecordsReadAsMissing) {
  // Records are numbered from 1 and take 128 bytes, so at(2, 2) is 130: the value of record 2,
  // just past its two-byte tag. Records 4 to 6 have no tag, and their values start at byte 0.
  auto at = [](int record, int byte = 0) { return (record - 1) * 128 + byte; };
  const struct {
    const char* name;
    int offset;
    // Bytes that contain a zero are given with their length, since a plain literal would end at
    // the first zero.
    std::string bytes;
    std::function<void(const StoredPosition&)> expect;
  } cases[] = {
      {"line tagged as int16", at(1), std::string("\x02\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.CurLine, 0); }},
      {"line with unknown tag", at(1), std::string("\xff\xff", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.CurLine, 0); }},
      {"negative line is kept", at(1, 2), "\xff\xff\xff\xff",
       [](const StoredPosition& p) { EXPECT_EQ(p.CurLine, -1); }},
      {"En->Rus value 2", at(2, 2), std::string("\x02\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.EnToRus, kFalse); }},
      {"En->Rus value -1", at(2, 2), "\xff\xff",
       [](const StoredPosition& p) { EXPECT_EQ(p.EnToRus, kFalse); }},
      {"En->Rus tagged as int32", at(2), std::string("\x03\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.EnToRus, kFalse); }},
      {"caret with empty tag", at(3), std::string("\x00\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.CaretPos, 0); }},
      {"NaN seconds per line", at(4), std::string("\x01\x00\x80\x7f", 4),
       [](const StoredPosition& p) { EXPECT_EQ(p.SecPerLine, 0.0f); }},
      {"NoPeren value 2", at(5), "\x02", [](const StoredPosition& p) { EXPECT_EQ(p.NoHyphen, 0); }},
      {"encoding 2 is Windows", at(6), std::string("\x02\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingWin); }},
      {"encoding 3 is UTF-8", at(6), std::string("\x03\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingUtf8); }},
      {"encoding 4 is UTF-16", at(6), std::string("\x04\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingUtf16); }},
      {"encoding 5 is KOI8-R", at(6), std::string("\x05\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingKoi8r); }},
      {"encoding 6", at(6), std::string("\x06\x00", 2),
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingDetect); }},
      {"encoding -1", at(6), "\xff\xff",
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingDetect); }},
      {"encoding 32767", at(6), "\xff\x7f",
       [](const StoredPosition& p) { EXPECT_EQ(p.TextEncoding, kEncodingDetect); }},
  };
  const std::string complete = Fixture("complete.sp");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = complete;
    // As many bytes go in as come out, so the records after the damaged one keep their offsets.
    file.replace(c.offset, c.bytes.size(), c.bytes);
    c.expect(DecodePosition(file));
  }
}

// The state that complete.sp holds, ready to be saved.
void SetCompletePosition(ReaderState& st) {
  // Line and caret are not set here, because SavePosition takes them as arguments.
  st.EnToRus = kTrue;
  st.SecPerLine = 2.75f;
  st.NoHyphen = 1;
  st.TextEncoding = kEncodingDos;
}

TEST_F(PositionFileTest, SaveWritesTheRecordsByteForByteAndNothingPastThem) {
  SetCompletePosition(st);
  SavePosition(st, st.TextPath, 1234, 56);
  EXPECT_EQ(Slurp(Sp()), Fixture("complete.sp"));
  // Over a longer file, into its other-case name: the records, and no more
  // (a huge file is not carried along at every save).
  std::filesystem::remove(Sp());
  const std::string tail = std::string(40, '\xee') + "tail";
  // 812 bytes: room for six records of 128, then 44 more. The 0x55 filling would show if a save
  // left old bytes inside the records, and the tail would show if the file were not cut.
  Put(dir / "War.SP", std::string(768, '\x55') + tail);
  SavePosition(st, st.TextPath, 1234, 56);
  EXPECT_FALSE(FileExists(Sp()));
  EXPECT_EQ(Slurp(dir / "War.SP"), Fixture("complete.sp"));
}

TEST_F(PositionFileTest, SaveThenLoadGivesThePositionBack) {
  st.EnToRus = kFalse;
  // 0.123 has no exact binary form, so the equality below holds because the float's own bits are
  // stored.
  st.SecPerLine = 0.123f;
  st.NoHyphen = 0;
  st.TextEncoding = kEncodingWin;
  // 100000 does not fit in 16 bits, and the negative caret must come back as it is, not as 0.
  SavePosition(st, st.TextPath, 100000, -5);
  FillWithJunk();
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 100000);
  EXPECT_EQ(st.CaretPos, -5);
  EXPECT_EQ(st.EnToRus, kFalse);
  EXPECT_EQ(st.SecPerLine, 0.123f);
  EXPECT_EQ(st.NoHyphen, 0);
  EXPECT_EQ(st.TextEncoding, kEncodingWin);
}

TEST_F(PositionFileTest, SaveAtTheVeryBeginningDeletesTheFile) {
  const struct {
    int32_t line;
    int16_t caret;
    Flag en_to_rus;
    bool kept;
  } cases[] = {
      {0, 0, kFalse, false},
      {0, 0, kTrue, true},
      {1, 0, kFalse, true},
      {0, 1, kFalse, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.line << " " << c.caret << " " << c.en_to_rus);
    Put(Sp(), Fixture("complete.sp"));
    st.EnToRus = c.en_to_rus;
    SavePosition(st, st.TextPath, c.line, c.caret);
    ASSERT_EQ(FileExists(Sp()), c.kept);
    if (c.kept) {
      EXPECT_EQ(DecodePosition(Slurp(Sp())).CurLine, c.line);
    }
  }
}

// Each case sets off a single guard, which must stop both the deletion and the creation by itself.
// Without the guard on the line count, a text that was not read could cost the reader a place
// saved earlier.
TEST_F(PositionFileTest, SaveDoesNothingWithoutPathWithNoSaveAtTheEndOrForATextNotRead) {
  const struct {
    const char* name;
    std::string path;
    Flag no_save, text_ended;
    int32_t line_count;
  } cases[] = {
      {"no path", "", kFalse, kFalse, 10},
      {"NoSave", st.TextPath, kTrue, kFalse, 10},
      {"text ended", st.TextPath, kFalse, kTrue, 10},
      {"text not read", st.TextPath, kFalse, kFalse, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    st.NoSave = c.no_save;
    st.TextEnded = c.text_ended;
    st.LineCount = c.line_count;
    Put(Sp(), Fixture("short.sp"));
    SavePosition(st, c.path, 0, 0);  // would delete
    EXPECT_EQ(Slurp(Sp()), Fixture("short.sp"));
    std::filesystem::remove(Sp());
    SavePosition(st, c.path, 5, 5);  // would create
    EXPECT_FALSE(FileExists(Sp()));
  }
}

TEST_F(PositionFileTest, UnwritableFolderWritesNothingAndStillReads) {
  Put(Sp(), Fixture("complete.sp"));
  ::chmod(Sp().c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  const std::string text = st.TextPath;
  const std::string other = dir / "other.txt";
  // Root passes over permission bits, so the body runs as an ordinary user. The file's rights bar
  // a write in place, and the folder's bar a new file or a deletion.
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
    testing::FakeWorld w;
    w.st.TextPath = text;
    LoadPosition(w.st);
    if (w.st.CurLine != 1234 || w.form.CheckValue(Check::Check4) != 1) return false;
    // The first save would change the file and the second would delete it; neither may alter a
    // byte.
    SavePosition(w.st, text, 1, 1);
    SavePosition(w.st, text, 0, 0);
    // A text without a position file on a read-only medium starts at its
    // beginning, and none appears.
    w.st.TextPath = other;
    LoadPosition(w.st);
    SavePosition(w.st, other, 7, 7);
    // The first load left the box at 1, so 0 here comes from the second load, even though no file
    // could be made.
    return w.st.CurLine == 0 && w.st.TextEncoding == kEncodingDetect &&
           w.form.CheckValue(Check::Check4) == 0;
  }));
  EXPECT_EQ(Slurp(Sp()), Fixture("complete.sp"));
  EXPECT_FALSE(FileExists(dir / "other.sp"));
}

// Only files that are position files by their bytes, and whose book is gone
// in every kind, are deleted; a file of another program that happens to end
// in ".sp" stays.
TEST(PurgePositionFiles, DeletesOnlyPositionFilesWhoseBookIsGone) {
  TempFolder dir;
  const std::string place = Fixture("complete.sp");
  // Kiv.def does not count as a book, so Kiv.sp below is deleted although both share a name.
  for (const char* t : {"war.txt", "Peace.TXT", "notes.text", ".hidden.txt", "Kiv.def"}) {
    Put(dir / t, "text");
  }
  // Places of books that are there: every one stays.
  for (const char* p : {"war.sp", "PEACE.SP", "notes.tsp", ".hidden.sp"}) Put(dir / p, place);
  Put(dir / "книга.txt", "text");  // names on disk are UTF-8
  // Letter case is set aside for Cyrillic names too: this place belongs to the book in small
  // letters above.
  Put(dir / "КНИГА.sp", place);
  // Places whose book is gone: deleted.
  for (const char* p : {"Kiv.sp", "gone.sp", "folder.sp", "orphan.SP"}) Put(dir / p, place);
  // A folder named like a book is no book, so folder.sp goes.
  std::filesystem::create_directory(dir / "folder.txt");
  // Not ours by their bytes: kept whatever their name.
  Put(dir / "amplifier.sp", "* SPICE model\n.subckt amp 1 2 3\n.ends\n");
  // As long as six records, but with zeros for tags: the right length alone is not enough to be
  // deleted.
  Put(dir / "CIRCUIT.SP", std::string(768, '\0'));
  Put(dir / "rasskaz.sp", place + "x");  // one byte too many
  std::string retagged = place;
  // Byte 128 is where the tag of record 2 begins. DecodePosition would read such a record as
  // missing and go on, but the purge needs the tags intact before it deletes.
  retagged[128] = 7;
  Put(dir / "tagged.sp", retagged);
  // A first load leaves just such an empty file, yet it has no bytes to be known by, so it stays.
  Put(dir / "empty.sp", "");
  std::filesystem::create_directory(dir / "sub.sp");
  // The target is itself deleted as a place without a book; the link stays, dangling, and is still
  // listed below.
  std::filesystem::create_symlink(dir / "Kiv.sp", dir / "link.sp");
  // The places of structured books: kept while the book is there.
  Put(dir / "k.fb2", "book");
  Put(dir / "k.fb2.spx", place);
  Put(dir / "gone.epub.spx", place);

  // The folder as the open dialog names it: without the closing '/'.
  std::string folder = dir.path();
  folder.pop_back();
  PurgePositionFiles(folder);

  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(Cp(e.path().filename().string()));
  }
  // A directory is listed in no fixed order, so both lists are sorted. Comparing them whole
  // catches a file wrongly kept as well as one wrongly deleted.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = {
      ".hidden.sp", ".hidden.txt", "CIRCUIT.SP", "Kiv.def",    "PEACE.SP",
      "Peace.TXT",  "amplifier.sp", "empty.sp",  "folder.txt", "link.sp",
      "notes.text", "notes.tsp",   "rasskaz.sp", "sub.sp",     "tagged.sp",
      "war.sp",     "war.txt",     "k.fb2",       "k.fb2.spx",     Cp("КНИГА.sp"), Cp("книга.txt")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// There is no value to compare: the test passes when both calls return without an exception.
TEST(PurgePositionFiles, MissingFolderIsNoFault) {
  PurgePositionFiles("/nonexistent/folder/of/chtets");
  PurgePositionFiles("");
}

}  // namespace
}  // namespace chtets
