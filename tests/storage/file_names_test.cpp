// Names the settings file's CP1251 cannot hold: each book is found by its own
// name, keeps its own position file, and survives the settings file.

#include "base/file_names.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"
#include "storage/storage_test_util.h"

namespace chtets {
namespace {

using testing::Cp;
using testing::Put;
using testing::Slurp;
using testing::TempFolder;

TEST(FileNames, EveryNativeNameHasOneReaderNameAndBack) {
  const struct {
    const char* native;
    std::string reader;
  } kCases[] = {
      {"war.txt", "war.txt"},
      {"Война и мир.txt", Cp("Война и мир.txt")},
      {"a😀.txt",
       "a\x98"
       "F0\x98"
       "9F\x98"
       "98\x98"
       "80.txt"},
      {"a😁.txt",
       "a\x98"
       "F0\x98"
       "9F\x98"
       "98\x98"
       "81.txt"},
      {"café",
       "caf\x98"
       "C3\x98"
       "A9"},  // CP1251 has no "é"
      {"no\u00A0break",
       "no\xA0"
       "break"},  // it has the no-break space
      {"\xEF\xBF\xBD",
       "\x98"
       "EF\x98"
       "BF\x98"
       "BD"},  // U+FFFD is none of its own
      {"koi8-\xF7\xCF\xCA\xCE\xC1",
       "koi8-\x98"
       "F7\x98"
       "CF\x98"
       "CA\x98"
       "CE\x98"
       "C1"},
      {"cut\xC3/x",
       "cut\x98"
       "C3/x"},  // a slash stays a slash
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.native);
    EXPECT_EQ(ReaderPath(c.native), c.reader);
    EXPECT_EQ(NativeName(c.reader), c.native);
  }
  // Names stored before hold no 0x98 and read as they always did.
  EXPECT_EQ(NativeName("a?.txt"), "a?.txt");
  EXPECT_EQ(NativeName(Cp("Книга.txt")), "Книга.txt");
}

TEST(FileNames, AnEscapedCharacterCountsAsOne) {
  const std::string smile = ReaderPath("😀");
  EXPECT_EQ(WithoutLastCharacters(ReaderPath("a😀.txt"), 3), ReaderPath("a😀."));
  EXPECT_EQ(WithoutLastCharacters(ReaderPath("book.tx😀"), 3), "book.");
  EXPECT_EQ(WithoutLastCharacters(ReaderPath("ab\xFF"), 1), "ab");
  EXPECT_EQ(CharacterCount(ReaderPath("a😀é")), 3u);
  EXPECT_EQ(ShownName(ReaderPath("a😀é.txt")), "a??.txt");
  EXPECT_EQ(PositionPathOf(ReaderPath("/b/a😀.txt")), ReaderPath("/b/a😀.sp"));
  EXPECT_EQ(PositionPathOf(smile + "a"), "");  // two characters
}

// Two books whose names differ only in a character CP1251 lacks were both
// "a?.txt": opening one read the other, and they shared one place.
TEST(FileNames, TwoBooksOfSuchNamesAreOpenedAndKeptApart) {
  TempFolder dir;
  Put(dir / "a😀.txt", "Smile.\r\n");
  Put(dir / "a😁.txt", "Grin.\r\n");
  std::vector<std::string> names = ListFiles(dir.path(), "*.txt");
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{ReaderPath("a😀.txt"), ReaderPath("a😁.txt")}));

  int32_t line = 5;
  for (const std::string& name : names) {
    SCOPED_TRACE(NativeName(name));
    testing::FakeWorld w;
    w.st.TextPath = dir.path() + name;
    w.st.TextEncoding = kEncodingWin;
    ASSERT_TRUE(LoadText(w.st, w.st.TextPath));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(w.st.TextPath, bytes));
    EXPECT_EQ(bytes, Slurp(NativeName(w.st.TextPath)));
    EXPECT_NE(w.st.PageText.find(bytes.substr(0, bytes.size() - 2)), std::string::npos);
    SavePosition(w.st, w.st.TextPath, line++, 0);
  }
  ReaderState st;
  st.TextPath = dir.path() + names[0];
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 5);
  st.TextPath = dir.path() + names[1];
  LoadPosition(st);
  EXPECT_EQ(st.CurLine, 6);
  EXPECT_TRUE(testing::FileExists(dir / "a😀.sp"));
  EXPECT_TRUE(testing::FileExists(dir / "a😁.sp"));
}

TEST(FileNames, TheSettingsFileKeepsSuchNames) {
  TempFolder dir;
  ReaderState st;
  st.AppDir = dir.path();
  DefaultTimings(st);
  st.TextPath = ReaderPath("/книги/a😁.txt");
  st.History[1] = st.TextPath;
  st.History[2] = ReaderPath("/книги/a😀.txt");
  ASSERT_TRUE(SaveSettings(st));
  ReaderState read;
  read.AppDir = dir.path();
  LoadSettings(read);
  EXPECT_EQ(read.TextPath, st.TextPath);
  EXPECT_EQ(read.History[1], st.History[1]);
  EXPECT_EQ(read.History[2], st.History[2]);
  EXPECT_EQ(NativeName(read.History[2]), "/книги/a😀.txt");
}

}  // namespace
}  // namespace chtets
