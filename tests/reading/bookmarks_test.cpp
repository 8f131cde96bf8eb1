// Bookmarks put, listed, gone to and removed, on the reader state with the
// recording fakes and a real bookmarks file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reading/bookmark_commands.h"
#include "reading/keyboard_commands.h"
#include "reading/listener_keys.h"
#include "reading_world.h"
#include "storage/bookmark_file.h"

namespace chtets::testing {
namespace {

class BookmarksTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    w.st.PageSize = 1000;
    std::vector<std::string> lines;
    for (const char* l : {"Глава 1", "Первая строка книги идёт здесь.", "Вторая строка книги тоже.",
                          "Глава 2", "Третья строка в другой главе."}) {
      lines.push_back(Utf8ToCp1251(l));
    }
    book = w.WriteBook("book.txt", lines);
    w.Load(book);
  }

  std::string Press(int key) {
    w.keys.heard.clear();
    OnKeyDown(w.r, key, 0);
    return w.keys.heard.empty() ? "" : Cp1251ToUtf8(w.keys.heard.back());
  }

  void CaretAt(const char* utf8) {
    w.form.SetCaretPosition(static_cast<int32_t>(w.st.PageText.find(Utf8ToCp1251(utf8))));
  }

  std::string FileBytes() {
    std::string bytes;
    ReadWholeFile(BookmarkPathOf(book), bytes);
    return bytes;
  }
};

TEST_F(BookmarksTest, PutInBookOrderOncePerPlaceAndKeptInTheFile) {
  EXPECT_EQ(Press(kKeyK), "закладок нет");
  EXPECT_EQ(w.windows.bookmark_lists, 0);
  CaretAt("строка в другой");
  EXPECT_EQ(Press(kKeyB), "закладка 1. строка в другой главе.");
  CaretAt("Вторая");
  EXPECT_EQ(Press(kKeyB), "закладка 1. Вторая строка книги тоже. Глава 2");
  CaretAt("строка в другой");
  EXPECT_EQ(Press(kKeyB), "закладка 2. строка в другой главе.");
  EXPECT_NE(FileBytes().find("3\t0\t"), std::string::npos) << FileBytes();
  EXPECT_NE(FileBytes().find("5\t7\t"), std::string::npos) << FileBytes();
  // Read again from the file as after a restart, they are the same.
  const Bookmarks read = LoadBookmarks(book);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(BookmarkRow(w.r, 1), Utf8ToCp1251("2, Глава 2, 80 %, строка в другой главе."));
  Press(kKeyK);
  EXPECT_EQ(w.windows.bookmark_lists, 1);
}

TEST_F(BookmarksTest, GoToAndRemove) {
  CaretAt("строка в другой");
  Press(kKeyB);
  w.form.SetCaretPosition(0);
  w.keys.heard.clear();
  GoToBookmark(w.r, 0);
  EXPECT_EQ(w.st.PageLine, 5);
  EXPECT_EQ(w.form.CaretPosition(), 7);
  ASSERT_FALSE(w.keys.heard.empty());
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard.back()), " закладка 1. строка в другой главе. ");
  EXPECT_EQ(w.StoredAt(book).CurLine, 5);
  w.keys.heard.clear();
  RemoveBookmark(w.r, 0);
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard.back()), "закладка 1 удалена");
  EXPECT_TRUE(LoadBookmarks(book).empty());
}

// A book that lost lines keeps its bookmarks, and going past its end moves
// nothing.
TEST_F(BookmarksTest, ABookmarkPastAShorterBookMovesNothingAndStays) {
  CaretAt("строка в другой");
  Press(kKeyB);
  const std::string before = FileBytes();
  w.WriteBook("book.txt", {Utf8ToCp1251("Одна строка.")});
  w.Load(book);
  w.keys.heard.clear();
  GoToBookmark(w.r, 0);
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard.back()), "закладка за концом книги");
  EXPECT_EQ(w.st.PageLine, 0);
  EXPECT_EQ(FileBytes(), before);
}

// A file that cannot be written: the bookmark is kept for the run and the
// listener hears it was not saved.
TEST_F(BookmarksTest, AFileThatCannotBeWrittenIsSaid) {
  std::filesystem::create_directory(BookmarkPathOf(book));
  CaretAt("Вторая");
  const std::string said = Press(kKeyB);
  EXPECT_NE(said.find("закладки не записаны"), std::string::npos) << said;
  EXPECT_EQ(BookBookmarks(w.r).size(), 1u);
}

TEST_F(BookmarksTest, AHeldKeyPutsOneBookmark) {
  OnKeyDown(w.r, kKeyB, 0);
  OnKeyDown(w.r, kKeyB, 0, /*repeated=*/true);
  EXPECT_EQ(BookBookmarks(w.r).size(), 1u);
}

}  // namespace
}  // namespace chtets::testing
