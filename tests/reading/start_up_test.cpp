#include "reading/start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/cp1251.h"
#include "core/page_assembly.h"
#include "reading/captions.h"
#include "reading/listener_keys.h"
#include "reading/main_commands.h"
#include "reading/open_text.h"
#include "reading/reading_clock.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

class StartUpTest : public ::testing::Test {
 protected:
  ReadingWorld w;
  std::string book;

  void SetUp() override {
    w.WriteBook("Kiv.def", {"The default text.", "Press Enter to read."});
    book = w.WriteBook("book.txt", Sentences(30));
  }

  // The settings file and the book's position file of an earlier run.
  void WriteEarlierRun() {
    ReaderState earlier;
    earlier.AppDir = w.st.AppDir;
    DefaultTimings(earlier);
    earlier.PageSize = 300;
    earlier.TextPath = book;
    earlier.History[1] = book;
    earlier.WinTop = 9001;
    earlier.WinLeft = -50;
    earlier.FontSize = 14;
    earlier.NoCursor = 1;
    SaveSettings(earlier);
    earlier.NoHyphen = 1;
    earlier.TextEncoding = kEncodingWin;
    earlier.LineCount = 30;  // the book was read in that run
    SavePosition(earlier, book, 12, 7);
  }

  ReaderState SavedSettings() {
    ReaderState saved;
    saved.AppDir = w.st.AppDir;
    LoadSettings(saved);
    return saved;
  }

  std::string SettingsFile() { return w.st.AppDir + "Kiv.ini"; }
};

TEST_F(StartUpTest, FirstStartShowsTheDefaultText) {
  std::string folder = w.folder.path();
  folder.pop_back();  // the '/' is added
  w.st.AppDir.clear();
  w.st.ReplacementsStale = w.st.TextStale = w.st.Activated = kTrue;
  StartUp(w.r, folder);
  EXPECT_EQ(w.st.AppDir, w.folder.path());
  EXPECT_EQ(w.st.TextPath, w.folder.path() + "Kiv.def");
  EXPECT_NE(w.form.text().find("The default text."), std::string::npos);
  EXPECT_EQ(w.form.text(), w.st.PageText);
  EXPECT_EQ(w.form.CaptionOf(Caption::Label6), "Win (ANSI)");
  EXPECT_EQ(w.st.PageSize, 4000);
  EXPECT_EQ(w.form.font_size(), 10);
  EXPECT_EQ(w.form.WindowTop(), 0);
  EXPECT_EQ(w.st.NoSave, kFalse);
  EXPECT_EQ(w.st.ReplacementsStale, kFalse);
  EXPECT_EQ(w.st.TextStale, kFalse);
  EXPECT_EQ(w.st.Activated, kFalse);
  EXPECT_NE(w.st.Stopped, kFalse);
}

TEST_F(StartUpTest, RestoresTheBookItsPlaceTheSwitchesAndTheWindow) {
  WriteEarlierRun();
  StartUp(w.r, w.folder.path());
  EXPECT_EQ(w.st.TextPath, book);
  EXPECT_EQ(w.st.PageLine, 12);
  EXPECT_EQ(w.st.CaretPos, 7);
  EXPECT_EQ(w.form.text(), w.st.PageText);
  EXPECT_EQ(w.form.CheckValue(Check::Check2), 1);
  EXPECT_EQ(w.st.NoCursor, 1);
  EXPECT_EQ(w.form.CheckValue(Check::Check4), 1);
  EXPECT_EQ(w.st.NoHyphen, 1);
  EXPECT_EQ(w.st.WinTop, 0);  // 9001 is off the screen
  EXPECT_EQ(w.form.WindowTop(), 0);
  EXPECT_EQ(w.form.WindowLeft(), -50);
  EXPECT_EQ(w.form.font_size(), 14);
}

// Saves killed part way leave their hidden temporary files; the next start
// removes them, and nothing else.
TEST_F(StartUpTest, RemovesWhatSavesKilledPartWayLeft) {
  WriteEarlierRun();
  const std::string folder = NativePath(w.folder.path());
  for (const char* name : {".book.sp.new-Ab12Cd", ".Kiv.ini.new-xyzXYZ", ".book.sp.new-mine"}) {
    std::ofstream(folder + name) << "half";
  }
  StartUp(w.r, w.folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder + ".book.sp.new-Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(folder + ".Kiv.ini.new-xyzXYZ"));
  EXPECT_TRUE(std::filesystem::exists(folder + ".book.sp.new-mine"));
  EXPECT_EQ(w.st.PageLine, 12);
}

TEST_F(StartUpTest, WindowPlacesJustOffTheScreenGoBackToZero) {
  struct Place {
    int16_t top, left;  // as the settings file holds them
    int32_t want_top, want_left;
  };
  for (const Place p :
       {Place{9000, 12000, 9000, 12000}, Place{9001, 12001, 0, 0}, Place{-300, -1, -300, -1}}) {
    ReaderState earlier;
    earlier.AppDir = w.st.AppDir;
    DefaultTimings(earlier);
    earlier.WinTop = p.top;
    earlier.WinLeft = p.left;
    SaveSettings(earlier);
    StartUp(w.r, w.folder.path());
    EXPECT_EQ(w.form.WindowTop(), p.want_top) << p.top;
    EXPECT_EQ(w.form.WindowLeft(), p.want_left) << p.left;
    EXPECT_EQ(w.st.WinTop, p.want_top);
    EXPECT_EQ(w.st.WinLeft, p.want_left);
  }
}

TEST_F(StartUpTest, ShutDownWhileReadingSilencesThenSavesPositionAndSettings) {
  WriteEarlierRun();
  StartUp(w.r, w.folder.path());
  StartStop(w.r);
  w.form.SetCaretPosition(20);
  w.form.MoveWindow(600, 700);
  ShutDown(w.r);
  EXPECT_EQ(w.keys.heard.back(), " ");
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Utf8ToCp1251("Пуск"));
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_EQ(w.StoredAt(book).CaretPos, 20);
  const ReaderState saved = SavedSettings();
  EXPECT_EQ(saved.TextPath, book);
  EXPECT_EQ(saved.WinTop, 600);
  EXPECT_EQ(saved.WinLeft, 700);
}

TEST_F(StartUpTest, WithNoSaveTickedShutDownWritesNothing) {
  w.form.SetCheckValue(Check::Check1, 1);
  StartUp(w.r, w.folder.path());
  ASSERT_NE(w.st.NoSave, kFalse);
  w.Load(book, 12);
  w.form.SetCaretPosition(20);
  std::string settings_before;
  ReadWholeFile(SettingsFile(), settings_before);  // reading may have created it empty
  ShutDown(w.r);
  std::string settings_after;
  ReadWholeFile(SettingsFile(), settings_after);
  EXPECT_EQ(settings_after, settings_before);
  EXPECT_FALSE(w.Exists(PositionPathOf(book)));
  EXPECT_FALSE(w.Exists(w.st.AppDir + "chtets.ini"));
}

TEST_F(StartUpTest, SavePosWritesBothFilesEvenWithNoSaveTicked) {
  StartUp(w.r, w.folder.path());
  w.form.SetCheckValue(Check::Check1, 1);
  w.Load(book, 12);
  w.form.SetCaretPosition(20);
  SavePos(w.r);
  EXPECT_EQ(w.StoredAt(book).CaretPos, 20);
  EXPECT_EQ(SavedSettings().TextPath, book);
  EXPECT_NE(w.st.NoSave, kFalse);
  EXPECT_EQ(w.form.CheckValue(Check::Check1), 1);
}

// A book that is away at start-up (a stick not plugged in, a name taken by a
// folder or a pipe) keeps its place for when it comes back, whatever the
// listener does meanwhile.
TEST_F(StartUpTest, ABookThatDidNotLoadKeepsItsPositionFileAsItWas) {
  namespace fs = std::filesystem;
  const std::string native = NativePath(book);
  for (const char* stand_in : {"gone", "folder", "pipe"}) {
    SCOPED_TRACE(stand_in);
    WriteEarlierRun();
    fs::remove_all(native);
    if (std::string(stand_in) == "folder") fs::create_directory(native);
    if (std::string(stand_in) == "pipe") {
      ASSERT_EQ(::mkfifo(native.c_str(), 0644), 0);
    }
    std::string before;
    ASSERT_TRUE(ReadWholeFile(PositionPathOf(book), before));

    ReadingWorld run;
    run.st.AppDir = w.st.AppDir;
    StartUp(run.r, w.folder.path());
    ASSERT_EQ(run.st.TextPath, book);
    ASSERT_EQ(run.st.LineCount, 0);
    SavePos(run.r);
    StartStop(run.r);
    run.Tick(5);
    run.Tick(5);
    ShutDown(run.r);

    std::string after;
    EXPECT_TRUE(ReadWholeFile(PositionPathOf(book), after));
    EXPECT_TRUE(after == before) << "the position file changed";
    EXPECT_EQ(SavedSettings().TextPath, book);
    fs::remove_all(native);
  }
}

// A copy cut short, or one of NUL bytes alone: the book opens on its last
// page (empty when it holds nothing to read), and reading on, saving and
// closing leave the place on disk for when the whole book is back.
TEST_F(StartUpTest, APlacePastTheEndOfTheBookAsItIsNowIsKept) {
  const std::string native = NativePath(book);
  for (const char* cut : {"short", "nuls"}) {
    SCOPED_TRACE(cut);
    WriteEarlierRun();
    if (std::string(cut) == "short") {
      w.WriteBook("book.txt", Sentences(5));
    } else {
      std::filesystem::resize_file(native, 0);
      std::filesystem::resize_file(native, 4096);
    }
    std::string before;
    ASSERT_TRUE(ReadWholeFile(PositionPathOf(book), before));

    ReadingWorld run;
    run.st.AppDir = w.st.AppDir;
    StartUp(run.r, w.folder.path());
    ASSERT_EQ(run.st.TextPath, book);
    if (std::string(cut) == "short") {
      EXPECT_LE(run.st.PageLine, run.st.LineCount);
      EXPECT_NE(run.st.PageText.find("Line 5 "), std::string::npos) << run.st.PageText;
    } else {
      EXPECT_EQ(run.st.PageText, "");
    }
    StartStop(run.r);
    run.Tick(1);
    SavePos(run.r);
    ShutDown(run.r);
    for (const std::string& said : run.keys.heard) {
      EXPECT_EQ(said.find(kClosingMessage), std::string::npos) << said;
    }
    std::string after;
    EXPECT_TRUE(ReadWholeFile(PositionPathOf(book), after));
    EXPECT_TRUE(after == before) << "the position file changed";
  }
}

// The same for a book the listener opens that cannot be read: the page of
// the book left stays shown, but it is not this book's place.
TEST_F(StartUpTest, ABookThatCouldNotBeOpenedKeepsItsPositionFileAsItWas) {
  const std::string other = w.folder.path() + "other.txt";
  ReaderState earlier;
  earlier.LineCount = 1;
  earlier.TextEncoding = kEncodingWin;
  SavePosition(earlier, other, 7, 3);
  std::string before;
  ASSERT_TRUE(ReadWholeFile(PositionPathOf(other), before));
  std::filesystem::create_directory(NativePath(other));

  StartUp(w.r, w.folder.path());
  w.Load(book, 12);
  w.form.SetCaretPosition(20);
  EXPECT_FALSE(OpenText(w.r, other));
  SavePos(w.r);
  StartStop(w.r);
  w.Tick(5);
  ShutDown(w.r);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(PositionPathOf(other), after));
  EXPECT_TRUE(after == before) << "the position file changed";
}

// A name taken by a folder stands for a disk that takes no settings: P says
// so, whole and alone (no "saved" after it), every time it is pressed;
// closing says it again; the file read at start-up is not touched.
TEST_F(StartUpTest, SavesThatFailSayWhatWasNotSavedAndWhy) {
  std::filesystem::create_directory(SettingsFile());
  StartUp(w.r, w.folder.path());
  w.Load(book, 3);
  const std::string failed = Phrase(Said::kSettingsUnsaved) + Phrase(Said::kNotAFile);
  OnListenerKey(w.r, kKeyP, 0, false);
  EXPECT_EQ(w.keys.heard, std::vector<std::string>{failed});
  OnListenerKey(w.r, kKeyP, 0, false);
  ShutDown(w.r);
  EXPECT_EQ(w.keys.heard, (std::vector<std::string>{failed, failed, failed}));
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
  EXPECT_EQ(w.StoredAt(book).CurLine, 3);  // the position is saved all the same
}

// The place too: a folder that takes no file (for want of rights) is told
// with the reason, and once both save, P says so.
TEST_F(StartUpTest, PSaysWhichFileCouldNotBeSaved) {
  StartUp(w.r, w.folder.path());
  w.Load(book, 3);
  OnListenerKey(w.r, kKeyP, 0, false);
  ASSERT_EQ(w.keys.heard.back(), Phrase(Said::kPositionSaved));
  const std::string place = PositionPathOf(book);
  std::filesystem::remove(NativePath(place));
  std::filesystem::create_directory(NativePath(place));
  OnListenerKey(w.r, kKeyP, 0, false);
  EXPECT_EQ(w.keys.heard.back(), Phrase(Said::kPlaceNotSaved) + Phrase(Said::kNotAFile));
  std::filesystem::remove(NativePath(SettingsFile()));
  std::filesystem::create_directory(SettingsFile());
  OnListenerKey(w.r, kKeyP, 0, false);
  EXPECT_EQ(w.keys.heard.back(), Phrase(Said::kNeitherSaved) + Phrase(Said::kNotAFile));
}

// "Как написано" is kept in a file of its own beside Kiv.ini, whose layout
// stays; what another version wrote there stays too.
TEST_F(StartUpTest, AsWrittenIsKeptInTheReadersOwnFileBesideTheSettings) {
  const std::string options = w.st.AppDir + "chtets.ini";
  ASSERT_TRUE(WriteWholeFile(options, "voice = x\r\nas_written=1\r\n"));
  StartUp(w.r, w.folder.path());
  EXPECT_EQ(w.st.AsWritten, kTrue);
  w.st.AsWritten = kFalse;
  ShutDown(w.r);
  std::string file;
  ASSERT_TRUE(ReadWholeFile(options, file));
  EXPECT_EQ(file, "voice = x\r\nas_written=0\n");
  ASSERT_TRUE(ReadWholeFile(SettingsFile(), file));
  EXPECT_EQ(file.size(), 35u * 128u);  // every record of Kiv.ini, none more

  ASSERT_TRUE(WriteWholeFile(options, "as_written=maybe\n"));
  ReadingWorld fresh;
  StartUp(fresh.r, w.folder.path());
  EXPECT_EQ(fresh.st.AsWritten, kFalse);  // the rules stay on
}

TEST_F(StartUpTest, ABookWhoseFolderVanishedStillReadsAndShutsDown) {
  std::filesystem::create_directory(w.folder.path() + "shelf");
  const std::string shelved = w.WriteBook("shelf/book.txt", Sentences(30));
  w.st.PageSize = 300;
  w.Load(shelved, 0);
  StartStop(w.r);
  std::filesystem::remove_all(w.folder.path() + "shelf");
  const int32_t next = w.st.CurLine;
  w.Tick(w.st.PageSeconds + 1);
  EXPECT_EQ(w.st.PageLine, next);  // the page turns from memory
  StartStop(w.r);                  // the position cannot be saved: skipped
  EXPECT_NE(w.st.Stopped, kFalse);
  ShutDown(w.r);
  EXPECT_EQ(SavedSettings().TextPath, shelved);
}

}  // namespace
}  // namespace chtets::testing
