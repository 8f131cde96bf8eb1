/*
 * Checks how reader settings travel between a ReaderState and a file of 35 records of 128 bytes,
 * 4480 bytes in all. The loading tests put fixture bytes into a temporary folder, point AppDir at
 * it and compare the fields with one of two expected sets: a complete file or a first start.
 * Damaged records go straight to the decoder, with no file in between. The saving tests look at
 * the bytes written or load them into a second state. Loads judged field by field often start from
 * a state full of junk, so a field that loading skips cannot pass by luck.
 */
#include "storage/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "core/reader_state.h"
#include "storage/position_file.h"
#include "storage/storage_test_util.h"

namespace chtets {
namespace {

using testing::Cp;
using testing::FileExists;
using testing::Fixture;
using testing::Put;
using testing::Slurp;
using testing::TempFolder;

// The fields of tests/data/storage/complete.ini (see make_fixtures.py).
std::string CompleteTextPath() {
  // CP1251 takes one byte per Cyrillic letter, so the size is 30 bytes of folder and title, 90
  // underscores and 4 of extension: 124. That is the most a path record can hold, as a two-byte
  // tag and a two-byte length come first in its 128 bytes.
  return Cp("/home/reader/Книги/Война и мир") + std::string(90, '_') + ".txt";
}
std::string LongHistoryEntry() {
  // A history record has a two-byte length but no tag, so it holds two bytes more than the path
  // record: 19 of folder, 103 letters and 4 of extension fill all 126.
  std::string s = Cp("/home/reader/Книги/");
  for (int i = 0; i < 103; ++i) s += Cp("я");
  return s + ".txt";
}

// The floats are compared exactly: the file holds the same 32-bit value the literal rounds to, and
// nothing is computed on the way.
void ExpectCompleteSettings(const ReaderState& st) {
  EXPECT_EQ(st.TextPath, CompleteTextPath());
  EXPECT_EQ(st.TextPath.size(), 124u);
  EXPECT_EQ(st.PageSize, 3500);
  EXPECT_EQ(st.SecPerLetter, 0.0311f);
  EXPECT_EQ(st.SecPerDigit, 0.24f);
  EXPECT_EQ(st.SecPerPunct, 0.15f);
  EXPECT_EQ(st.PageMul, 1.05f);
  EXPECT_EQ(st.PageAdd, 0.75f);
  EXPECT_EQ(st.History[1], CompleteTextPath());
  EXPECT_EQ(st.History[2], Cp("/home/reader/Книги/Анна Каренина.txt"));
  EXPECT_EQ(st.History[3], LongHistoryEntry());
  EXPECT_EQ(st.History[3].size(), 126u);
  // Free slots are kept as they are: entry 20 must stay at 20 and not move up into the gap after
  // entry 3.
  for (int k = 4; k <= 19; ++k) EXPECT_EQ(st.History[k], "") << k;
  EXPECT_EQ(st.History[20], Cp("/media/cd/Последний.txt"));
  EXPECT_EQ(st.NoCursor, 1);
  EXPECT_EQ(st.SecPerSpace, 0.009f);
  EXPECT_EQ(st.WinTop, 1200);
  EXPECT_EQ(st.WinLeft, -300);
  EXPECT_EQ(st.AutoStart, kTrue);
  EXPECT_EQ(st.SettingsSpare, 0x5A);
  EXPECT_EQ(st.Quiet, kTrue);
  EXPECT_EQ(st.FontSize, 14);
}

// The timings and the page size are the built-in ones, given because the text path is empty. The
// font size of 10 follows a rule of its own, which also holds for a file that has a path.
void ExpectFirstStartSettings(const ReaderState& st) {
  EXPECT_EQ(st.TextPath, "");
  EXPECT_EQ(st.PageSize, 4000);
  EXPECT_EQ(st.SecPerLetter, 0.0328f);
  EXPECT_EQ(st.SecPerDigit, 0.25f);
  EXPECT_EQ(st.SecPerPunct, 0.1595f);
  EXPECT_EQ(st.PageMul, 1.034f);
  EXPECT_EQ(st.PageAdd, 0.5f);
  // Read after the defaults were applied, so the file's missing value wins.
  EXPECT_EQ(st.SecPerSpace, 0.0f);
  for (int k = 1; k <= kHistorySize; ++k) EXPECT_EQ(st.History[k], "") << k;
  EXPECT_EQ(st.NoCursor, 0);
  EXPECT_EQ(st.WinTop, 0);
  EXPECT_EQ(st.WinLeft, 0);
  EXPECT_EQ(st.AutoStart, kFalse);
  EXPECT_EQ(st.SettingsSpare, 0);
  EXPECT_EQ(st.Quiet, kFalse);
  EXPECT_EQ(st.FontSize, 10);
}

// Every field the settings file holds set to something no file gives.
void FillWithJunk(ReaderState& st) {
  st.TextPath = "junk";
  st.PageSize = 1;
  st.SecPerLetter = st.SecPerDigit = st.SecPerPunct = st.PageMul = st.PageAdd = 9;
  st.SecPerSpace = 9;
  // This also fills slot 0, which the checks pass over, as they count the history from 1.
  for (auto& h : st.History) h = "junk";
  st.NoCursor = 1;
  st.WinTop = st.WinLeft = 7;
  st.AutoStart = st.Quiet = kTrue;
  st.SettingsSpare = 7;
  st.FontSize = 7;
}

class SettingsFileTest : public ::testing::Test {
 protected:
  // The folder path ends in a slash, so a file name can be put right after it.
  SettingsFileTest() { st.AppDir = dir.path(); }

  // The spelling a first save uses; tests of other spellings write the name out themselves.
  std::string Ini() const { return dir / "Kiv.ini"; }

  TempFolder dir;
  ReaderState st;
};

TEST_F(SettingsFileTest, CompleteAndLongerFilesFillEveryField) {
  for (const char* fixture : {"complete.ini", "long.ini"}) {
    SCOPED_TRACE(fixture);
    Put(Ini(), Fixture(fixture));
    // Filled again before each load, so what the first fixture left cannot make the second one
    // pass.
    FillWithJunk(st);
    LoadSettings(st);
    ExpectCompleteSettings(st);
  }
}

TEST_F(SettingsFileTest, FileIsFoundInAnyLetterCase) {
  Put(dir / "KIV.INI", Fixture("complete.ini"));
  LoadSettings(st);
  ExpectCompleteSettings(st);
  // Loading must use the file where it is, without renaming it or making a copy under the usual
  // spelling.
  EXPECT_FALSE(FileExists(Ini()));
}

TEST_F(SettingsFileTest, MissingOrUnreadableFileGivesFirstStartValues) {
  // Each make puts its kind of bad file at the path it is given; the missing case leaves the place
  // empty.
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"missing", [](const std::string&) {}},
      {"empty", [](const std::string& p) { Put(p, ""); }},
      {"one byte", [](const std::string& p) { Put(p, "\x08"); }},
      {"folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Works alike on a file, a folder or nothing, so a case never sees what the one before it
    // made.
    std::filesystem::remove_all(Ini());
    c.make(Ini());
    FillWithJunk(st);
    LoadSettings(st);
    ExpectFirstStartSettings(st);
  }
}

TEST_F(SettingsFileTest, LoadingMakesNoFileAndTheFirstSaveNamesItKivIni) {
  LoadSettings(st);
  EXPECT_FALSE(FileExists(Ini()));
  ASSERT_TRUE(SaveSettings(st));
  // A state with only first-start values still gives a file of full size: 35 records of 128 bytes.
  EXPECT_EQ(Slurp(Ini()).size(), 4480u);
  EXPECT_FALSE(FileExists(dir / "kiv.ini"));
}

TEST_F(SettingsFileTest, ShortFileReadsMissingRecordsAsZeroWithoutDefaults) {
  Put(Ini(), Fixture("short.ini"));
  FillWithJunk(st);
  LoadSettings(st);
  EXPECT_EQ(st.TextPath, Cp("/книги/a.txt"));
  EXPECT_EQ(st.PageSize, 2000);
  // Record 3 is cut short, and a file with a text path gets no defaults.
  EXPECT_EQ(st.SecPerLetter, 0.0f);
  EXPECT_EQ(st.SecPerDigit, 0.0f);
  EXPECT_EQ(st.PageMul, 0.0f);
  EXPECT_EQ(st.History[1], "");
  EXPECT_EQ(st.AutoStart, kFalse);
  // A missing font size reads as zero, and zero becomes 10 even though this file has a text path.
  EXPECT_EQ(st.FontSize, 10);
}

// Damaged records of an otherwise complete file: each reads as a missing
// one, and nothing else changes.
TEST(DecodeSettings, DamagedRecordsReadAsMissing) {
  // Records are counted from 1: at(9) is 8 * 128 = 1024, where History[2] starts, and at(1, 2) is
  // 2, the length that follows the tag of the path.
  auto at = [](int record, int byte = 0) { return (record - 1) * 128 + byte; };
  const struct {
    const char* name;
    int offset;
    // Bytes with a zero among them need their count given, since a plain literal would end at the
    // zero. Numbers lie low byte first: 00 00 c0 7f is the float 0x7FC00000, a NaN, and 7d 00 is
    // the length 125.
    std::string bytes;
    std::function<void(const ReaderState&)> expect;
  } cases[] = {
      {"path with unknown tag", at(1), std::string("\x05\x00", 2),
       [](const ReaderState& st) {
         EXPECT_EQ(st.TextPath, "");
         EXPECT_EQ(st.PageSize, 4000);  // no path: the built-in timings
         EXPECT_EQ(st.SecPerLetter, 0.0328f);
         EXPECT_EQ(st.SecPerSpace, 0.009f);
       }},
      {"path with empty tag", at(1), std::string("\x00\x00", 2),
       [](const ReaderState& st) { EXPECT_EQ(st.TextPath, ""); }},
      {"path one byte too long", at(1, 2), std::string("\x7d\x00", 2),
       [](const ReaderState& st) { EXPECT_EQ(st.TextPath, ""); }},
      {"path length far past the file", at(1, 2), "\xff\xff",
       [](const ReaderState& st) { EXPECT_EQ(st.TextPath, ""); }},
      {"page size tagged as int32", at(2), std::string("\x03\x00", 2),
       [](const ReaderState& st) {
         // The path is intact here, so no defaults step in: a bad page size is 0, not 4000, and
         // the letter timing stays the file's own.
         EXPECT_EQ(st.PageSize, 0);
         EXPECT_EQ(st.SecPerLetter, 0.0311f);
       }},
      {"page size tagged as text", at(2), std::string("\x08\x00", 2),
       [](const ReaderState& st) { EXPECT_EQ(st.PageSize, 0); }},
      {"history entry one byte too long", at(9), std::string("\x7f\x00", 2),
       [](const ReaderState& st) {
         // Each record has a fixed place, so a wrong length in one must not move the start of the
         // next.
         EXPECT_EQ(st.History[2], "");
         EXPECT_EQ(st.History[1], CompleteTextPath());
         EXPECT_EQ(st.History[3], LongHistoryEntry());
       }},
      {"NaN coefficient", at(3), std::string("\x00\x00\xc0\x7f", 4),
       [](const ReaderState& st) { EXPECT_EQ(st.SecPerLetter, 0.0f); }},
      {"infinite coefficient", at(29), std::string("\x00\x00\x80\xff", 4),
       [](const ReaderState& st) { EXPECT_EQ(st.SecPerSpace, 0.0f); }},
      {"check box value 7", at(28), "\x07",
       [](const ReaderState& st) { EXPECT_EQ(st.NoCursor, 0); }},
      {"flag value 1 is on", at(32), std::string("\x01\x00", 2),
       [](const ReaderState& st) { EXPECT_EQ(st.AutoStart, kTrue); }},
      {"flag value 0 is off", at(34), std::string("\x00\x00", 2),
       [](const ReaderState& st) { EXPECT_EQ(st.Quiet, kFalse); }},
      {"font size 0", at(35), std::string("\x00", 1),
       [](const ReaderState& st) { EXPECT_EQ(st.FontSize, 10); }},
      {"font size 200 is kept", at(35), "\xc8",
       [](const ReaderState& st) { EXPECT_EQ(st.FontSize, 200); }},
  };
  const std::string complete = Fixture("complete.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = complete;
    // Replaces as many bytes as it puts in, so the later records keep their offsets.
    file.replace(c.offset, c.bytes.size(), c.bytes);
    ReaderState st;
    DecodeSettings(file, st);
    c.expect(st);
    // No case damages this field, so its right value shows that reading went on past the bad
    // record.
    EXPECT_EQ(st.WinLeft, -300);
  }
}

TEST_F(SettingsFileTest, SaveWritesTheRecordsByteForByte) {
  Put(Ini(), Fixture("complete.ini"));
  LoadSettings(st);
  TempFolder other;
  // The new folder holds no older file, so the save must produce all the bytes, the unused ends of
  // records included, from the state alone.
  st.AppDir = other.path();
  SaveSettings(st);
  EXPECT_EQ(Slurp(other / "Kiv.ini"), Fixture("complete.ini"));
}

TEST_F(SettingsFileTest, SaveThenLoadGivesEveryFieldBack) {
  // Comes first so that the values below replace its own. SecPerLetter and PageMul keep the
  // defaults, and since the path is not empty, loading adds none: they can only come back from the
  // file.
  DefaultTimings(st);
  st.TextPath = Cp("/книги/Мастер.txt");
  // A negative value shows that the sign survives the trip.
  st.PageSize = -2;
  st.SecPerSpace = 0.0125f;
  st.History[1] = st.TextPath;
  st.History[20] = Cp("/последняя.txt");
  st.NoCursor = 1;
  st.WinTop = 9000;
  st.WinLeft = -1;
  st.AutoStart = kTrue;
  // The highest value of a byte, so a loss of any bit would show.
  st.SettingsSpare = 0xFF;
  st.FontSize = 20;
  SaveSettings(st);
  ReaderState back;
  back.AppDir = st.AppDir;
  LoadSettings(back);
  EXPECT_EQ(back.TextPath, st.TextPath);
  EXPECT_EQ(back.PageSize, -2);
  EXPECT_EQ(back.SecPerLetter, 0.0328f);
  EXPECT_EQ(back.PageMul, 1.034f);
  EXPECT_EQ(back.SecPerSpace, 0.0125f);
  EXPECT_EQ(back.History, st.History);
  EXPECT_EQ(back.NoCursor, 1);
  EXPECT_EQ(back.WinTop, 9000);
  EXPECT_EQ(back.WinLeft, -1);
  EXPECT_EQ(back.AutoStart, kTrue);
  EXPECT_EQ(back.Quiet, kFalse);
  EXPECT_EQ(back.SettingsSpare, 0xFF);
  EXPECT_EQ(back.FontSize, 20);
}

TEST_F(SettingsFileTest, SaveWritesInPlaceIntoTheFileOfAnyCase) {
  const std::string long_file = Fixture("long.ini");
  Put(Ini(), long_file);
  LoadSettings(st);
  st.FontSize = 9;
  SaveSettings(st);
  // "kiv.ini" is the same file as "Kiv.ini": no second file appears.
  EXPECT_FALSE(FileExists(dir / "kiv.ini"));
  // Written at the size of its records: what lay past them is not carried on.
  const std::string saved = Slurp(Ini());
  ASSERT_EQ(saved.size(), 4480u);
  // The font size is record 35, so it starts at 34 * 128 = 4352. It is the only field changed, and
  // all bytes before it must equal those loaded.
  EXPECT_EQ(saved[34 * 128], 9);
  EXPECT_EQ(saved.substr(0, 34 * 128), long_file.substr(0, 34 * 128));
}

TEST_F(SettingsFileTest, SaveGoesToTheFileThatIsReadWhenBothSpellingsExist) {
  Put(Ini(), Fixture("complete.ini"));
  Put(dir / "kiv.ini", Fixture("short.ini"));
  LoadSettings(st);
  // Tells which file was read: complete.ini gives 14, while short.ini would give 10.
  ASSERT_EQ(st.FontSize, 14);
  st.FontSize = 9;
  SaveSettings(st);
  ReaderState back;
  back.AppDir = st.AppDir;
  LoadSettings(back);
  EXPECT_EQ(back.FontSize, 9);
  EXPECT_EQ(Slurp(dir / "kiv.ini"), Fixture("short.ini"));
}

TEST_F(SettingsFileTest, NoSaveLeavesTheFileUntouched) {
  Put(Ini(), Fixture("short.ini"));
  // Gives the state values unlike those in the file, so a save that went through would show.
  DefaultTimings(st);
  st.NoSave = kTrue;
  SaveSettings(st);
  EXPECT_EQ(Slurp(Ini()), Fixture("short.ini"));
  // With the file gone, the flag must also keep a save from creating a new one.
  std::filesystem::remove(Ini());
  SaveSettings(st);
  EXPECT_FALSE(FileExists(Ini()));
}

TEST_F(SettingsFileTest, PathsThatDoNotFitAreNeverCut) {
  // The folder path alone is 27 + 100 + 1 = 128 bytes, over the limit of 124, so the default text
  // inside it cannot be stored either.
  const std::string deep_dir = dir.path() + std::string(100, 'c') + "/";
  std::filesystem::create_directory(deep_dir);
  const std::string fits = "/" + std::string(123, 'a');
  const std::string too_long = "/" + std::string(124, 'b');
  const struct {
    const char* name;
    std::string app_dir;
    std::string text_path;
    std::string stored_path;
  } cases[] = {
      {"124 bytes fit", dir.path(), fits, fits},
      {"125 bytes give the default text", dir.path(), too_long, dir / kDefaultTextName},
      {"nor does the default text: no path", deep_dir, too_long, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReaderState out;
    out.AppDir = c.app_dir;
    out.TextPath = c.text_path;
    // The longest entry that fits, then one byte more. The third entry shows that dropping the
    // second does not shift the rest.
    out.History[1] = std::string(126, 'h');
    out.History[2] = std::string(127, 'x');
    out.History[3] = "kept";
    out.FontSize = 12;
    SaveSettings(out);
    // The first two cases share a folder, so the second one also writes over the file of the
    // first.
    const std::string file = Slurp(c.app_dir + "Kiv.ini");
    EXPECT_EQ(file.size(), 4480u);
    ReaderState in;
    DecodeSettings(file, in);
    EXPECT_EQ(in.TextPath, c.stored_path);
    EXPECT_EQ(in.History[1], out.History[1]);
    EXPECT_EQ(in.History[2], "");  // a free slot
    EXPECT_EQ(in.History[3], "kept");
    EXPECT_EQ(in.FontSize, 12);
  }
}

TEST_F(SettingsFileTest, UnwritableFolderWritesNothingAndStillReads) {
  Put(Ini(), Fixture("complete.ini"));
  ::chmod(Ini().c_str(), 0444);
  ::chmod(dir.path().c_str(), 0555);
  // The folder and file have lost their write rights before the child starts. What the child does
  // to its own state is lost with it, so the parent judges the save by what is left on disk.
  const std::string app_dir = dir.path();
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
    ReaderState st;
    st.AppDir = app_dir;
    LoadSettings(st);
    if (st.TextPath != CompleteTextPath() || st.FontSize != 14) return false;
    st.FontSize = 8;
    st.TextPath = "/other.txt";
    SaveSettings(st);
    return true;
  }));
  EXPECT_EQ(Slurp(Ini()), Fixture("complete.ini"));
  EXPECT_FALSE(FileExists(dir / "kiv.ini"));
}

TEST_F(SettingsFileTest, UnwritableFolderWithoutFileGivesFirstStartValues) {
  ::chmod(dir.path().c_str(), 0555);
  const std::string app_dir = dir.path();
  EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
    ReaderState st;
    st.AppDir = app_dir;
    LoadSettings(st);
    if (st.TextPath != "" || st.PageSize != 4000 || st.FontSize != 10) return false;
    SaveSettings(st);
    return true;
  }));
  // Also catches a leftover under any other name, such as a half-written temporary file.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace chtets
