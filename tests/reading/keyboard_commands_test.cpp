/*
 * Checks which command each key runs, and what those commands leave behind in the reader state,
 * the form, the saved positions and the speech heard. A table of keys goes through OnKeyDown one
 * row at a time, and the state before and after is boiled down to a short list of effects. The
 * tests after it look closer at single commands: window moves, the history digits, clicks in the
 * text and the caret keys of Text1, which have a handler of their own. KeyboardTest sets the
 * window place and the clipboard that the table relies on.
 */
#include "reading/keyboard_commands.h"

#include <gtest/gtest.h>

#include <set>

#include "base/cp1251.h"
#include "reading/feedback.h"
#include "reading/reading_clock.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

// In CP1251, as the speech program hears it. It follows a name that keeps the dot of its file
// extension, so the full phrase has two dots in a row: "other.. Загружено."
const std::string kLoaded = Utf8ToCp1251(". Загружено.");

class KeyboardTest : public BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    // Top 1500 and left 3000: two different numbers, so a mix-up of the two would show.
    // EffectsOfKey compares with these same numbers, so change them together.
    w.form.MoveWindow(1500, 3000);
    w.clipboard.text = "Clip text.";
  }
};

struct KeyCase {
  int key;
  int modifiers;
  bool reading;
  const char* effects;  // what can be seen afterwards, in alphabetical order
};

// The set is already sorted, so the order in which effects are noticed does not matter, but the
// rows of the table must be written in that sorted order, with commas and no spaces. No effects
// give "".
std::string Join(const std::set<std::string>& parts) {
  std::string all;
  for (const std::string& p : parts) all += (all.empty() ? "" : ",") + p;
  return all;
}

class KeyMapTest : public KeyboardTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  // Runs the key and names everything it changed that a listener or the
  // windows would notice.
  std::string EffectsOfKey() {
    const KeyCase& c = GetParam();
    // Gives digit 1 a real file to open, so that Ctrl+1 can be told from a digit whose entry is
    // empty.
    w.st.History[1] = w.WriteBook("other.txt", Sentences(3));
    if (c.reading) StartReading();
    // The copies are taken after StartReading, or the start's own speech and state changes would
    // be counted as the key's.
    const Flag stopped = w.st.Stopped;
    const int32_t page = w.st.PageLine;
    const uint8_t font = w.st.FontSize;
    const std::string path = w.st.TextPath;
    const float seconds = w.st.PageSeconds;
    const size_t heard = w.keys.heard.size();
    const RecordingWindows windows = w.windows;

    OnKeyDown(w.r, c.key, c.modifiers);

    std::set<std::string> seen;
    if (w.windows.open_dialogs != windows.open_dialogs) seen.insert("open dialog");
    if (w.windows.settings_dialogs != windows.settings_dialogs) seen.insert("settings");
    if (w.windows.text_times != windows.text_times) seen.insert("text time");
    if (w.windows.black_switches != windows.black_switches) seen.insert("black");
    if (w.windows.black_leaves != windows.black_leaves) seen.insert("leave black");
    // Compared with empty rather than with a copy, because each row runs on a fresh fixture.
    if (!w.starter.started.empty()) seen.insert("speech program");
    if (w.st.FontSize != font) seen.insert("font " + std::to_string(w.st.FontSize));
    if (w.st.TextPath != path) seen.insert("opened " + SplitPath(w.st.TextPath).name);
    // Opening another text moves PageLine as well, so a page change is named only when the path
    // stayed the same.
    if (w.st.TextPath == path && w.st.PageLine != page) seen.insert("page");
    if (w.form.WindowTop() != 1500 || w.form.WindowLeft() != 3000) seen.insert("moved");
    if (w.st.Stopped != stopped) seen.insert(w.st.Stopped == kFalse ? "started" : "stopped");
    // A jump shows as PageSeconds dropping to 0 while reading goes on. It needs a page time that
    // was not 0 before, or any key pressed while reading could look like a jump.
    if (w.st.Stopped == kFalse && seconds != 0 && w.st.PageSeconds == 0) seen.insert("jumped");
    if (w.keys.heard.size() != heard) seen.insert("spoke");
    return Join(seen);
  }
};

TEST_P(KeyMapTest, RunsTheCommandOfTheKey) {
  EXPECT_EQ(EffectsOfKey(), GetParam().effects)
      << "key " << GetParam().key << " modifiers " << GetParam().modifiers
      << (GetParam().reading ? " reading" : " stopped");
}

// Each row is a test of its own, and "" means the key must change nothing that is watched. Only
// the states before and after are compared: Ctrl+V while reading ends still reading, in the new
// text, so its row has neither "started" nor "stopped", while Shift+Insert from a stop has
// "started".
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    ::testing::Values(
        // N, T, O and S act with any modifiers, none included.
        KeyCase{kKeyN, 0, false, "open dialog"}, KeyCase{kKeyN, kShift, false, "open dialog"},
        KeyCase{kKeyN, kCtrl | kAlt, true, "open dialog,spoke,stopped"},
        KeyCase{kKeyT, 0, false, "text time"}, KeyCase{kKeyT, kAlt, true, "text time"},
        KeyCase{kKeyO, kCtrl, false, "settings"}, KeyCase{kKeyO, 0, true, "settings,spoke,stopped"},
        // S: what it says waits for the voice it started to listen.
        KeyCase{kKeyS, 0, false, "speech program"},
        KeyCase{kKeyS, kShift, true, "speech program"},
        // History keys: alone they announce, with Ctrl they open, else nothing.
        KeyCase{kKey0 + 1, 0, false, "spoke"}, KeyCase{kKey0 + 1, kShift, false, ""},
        KeyCase{kKey0 + 1, kAlt, false, ""}, KeyCase{kKey0 + 1, kCtrl | kAlt, false, ""},
        KeyCase{kKey0 + 1, kCtrl, false, "opened other.txt,spoke"},
        KeyCase{kKey0, kShift, false, "spoke"},
        // Enter toggles reading; Ctrl+Enter jumps, which while stopped does nothing.
        KeyCase{kKeyEnter, 0, false, "spoke,started"},
        KeyCase{kKeyEnter, kShift, true, "spoke,stopped"}, KeyCase{kKeyEnter, kCtrl, false, ""},
        KeyCase{kKeyEnter, kCtrl, true, "jumped,spoke"},
        // Ctrl+Home and Ctrl+End only while stopped.
        KeyCase{kKeyHome, kCtrl, false, "page,spoke"}, KeyCase{kKeyHome, kCtrl, true, ""},
        KeyCase{kKeyHome, 0, false, ""}, KeyCase{kKeyEnd, kCtrl, false, "page,spoke"},
        KeyCase{kKeyEnd, kCtrl, true, ""},
        // PageUp and PageDown turn the page at once only with Ctrl.
        KeyCase{kKeyPageUp, kCtrl, false, "page,spoke"},
        KeyCase{kKeyPageDown, kCtrl, true, "page,spoke,stopped"},
        KeyCase{kKeyPageDown, 0, false, ""}, KeyCase{kKeyPageUp, kShift, true, ""},
        // The window moves only with Alt; Ctrl+Up and Ctrl+Down are Text1's.
        KeyCase{kKeyLeft, kAlt, false, "moved"}, KeyCase{kKeyDown, kAlt, true, "moved"},
        KeyCase{kKeyUp, kCtrl, false, ""}, KeyCase{kKeyRight, 0, false, ""},
        KeyCase{kKeyAdd, kCtrl, false, "font 11"}, KeyCase{kKeyAdd, 0, false, ""},
        KeyCase{kKeySubtract, kCtrl, false, "font 9"},
        KeyCase{kKeyInsert, kShift, false, "opened clip.txt,spoke,started"},
        KeyCase{kKeyInsert, 0, false, ""}, KeyCase{kKeyV, kCtrl, true, "opened clip.txt,spoke"},
        KeyCase{kKeyV, 0, false, "spoke"}, KeyCase{kKeySpace, 0, true, "black"},
        KeyCase{kKeySpace, kCtrl, false, "black"}, KeyCase{kKeyEsc, kShift, false, "leave black"},
        KeyCase{'A', 0, false, ""}));

// The place recorded is the one before the move. The first key stores left 3000 and moves the
// window to 2900; the second stores that 2900 while it moves the top from 1500 to 1400.
TEST_F(KeyboardTest, EveryKeyRecordsTheWindowPlaceBeforeActing) {
  OnKeyDown(w.r, kKeyLeft, kAlt);
  EXPECT_EQ(w.st.WinLeft, 3000);
  EXPECT_EQ(w.st.WinTop, 1500);
  EXPECT_EQ(w.form.WindowLeft(), 2900);
  OnKeyDown(w.r, kKeyUp, kAlt);
  EXPECT_EQ(w.st.WinLeft, 2900);
  EXPECT_EQ(w.form.WindowTop(), 1400);
}

TEST_F(KeyboardTest, ZeroAnnouncesTheShownText) {
  OnKeyDown(w.r, kKey0, 0);
  EXPECT_EQ(w.keys.heard.back(), " book." + kLoaded);
}

TEST_F(KeyboardTest, DigitAnnouncesTheNameOfAHistoryEntry) {
  // The name is cut from the path alone, so a digit by itself can announce a book whose file is
  // not there.
  w.st.History[2] = "/books/War and Peace.txt";
  OnKeyDown(w.r, kKey0 + 2, 0);
  EXPECT_EQ(w.keys.heard.back(), "War and Peace.");
  EXPECT_EQ(w.st.TextPath, book);
}

TEST_F(KeyboardTest, CtrlDigitLeavesTheBookSavedAndOpensTheEntryAtItsOwnPosition) {
  const std::string other = w.WriteBook("other.txt", Sentences(40));
  // The state names the other book just while its position is written, and is set back so that the
  // key press leaves the first book.
  w.st.TextPath = other;
  SavePosition(w.st, other, 20, 0);  // where reading stood in the other book
  w.st.TextPath = book;
  w.st.History[1] = book;
  w.st.History[2] = other;
  StartReading();
  // Stands for the word the voice has reached. Leaving the book while reading must save this mark
  // as its CaretPos.
  w.r.CaretMark = 5;

  OnKeyDown(w.r, kKey0 + 2, kCtrl);

  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer2));
  EXPECT_EQ(w.form.CaptionOf(Caption::Command2), Utf8ToCp1251("Пуск"));
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_EQ(w.StoredAt(book).CaretPos, 5);
  ASSERT_GE(w.keys.heard.size(), 2u);
  EXPECT_EQ(w.keys.heard[w.keys.heard.size() - 2], " ");  // the page falls silent first
  EXPECT_EQ(w.keys.heard.back(), "other." + kLoaded);
  EXPECT_EQ(w.st.TextPath, other);
  // The entry opened moves to the top and the book left slides down to its place: book, other
  // becomes other, book.
  EXPECT_EQ(w.st.History[1], other);
  EXPECT_EQ(w.st.History[2], book);
  EXPECT_EQ(w.st.PageLine, 20);
  EXPECT_EQ(w.form.text(), w.st.PageText);
}

// Unlike an entry whose file has vanished, an empty one must not interrupt: reading is neither
// stopped nor silenced for good.
TEST_F(KeyboardTest, CtrlDigitOnAnEmptyEntryOnlySaysItIsEmpty) {
  StartReading();
  OnKeyDown(w.r, kKey0 + 3, kCtrl);
  EXPECT_EQ(w.keys.heard.back(), Utf8ToCp1251("пусто"));
  EXPECT_EQ(w.st.TextPath, book);
  EXPECT_EQ(w.st.Stopped, kFalse);
  EXPECT_TRUE(w.form.TimerEnabled(Timer::Timer1));
}

TEST_F(KeyboardTest, CtrlDigitOnAVanishedBookKeepsThePageAndThePlace) {
  w.st.History[1] = w.folder.path() + "gone.txt";
  StartReading();
  const std::string page = w.form.text();
  OnKeyDown(w.r, kKey0 + 1, kCtrl);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_EQ(w.form.text(), page);
}

// A book that did not load is never announced as loaded: not when Ctrl and
// its digit open it, nor when 0 names the shown text afterwards.
TEST_F(KeyboardTest, ABookThatDidNotLoadIsNotSaidToBeLoaded) {
  w.st.History[1] = w.folder.path() + "gone.txt";
  StartReading();
  OnKeyDown(w.r, kKey0 + 1, kCtrl);
  OnKeyDown(w.r, kKey0, 0);
  ASSERT_FALSE(w.keys.heard.empty());
  for (const std::string& said : w.keys.heard) {
    EXPECT_EQ(said.find(kLoaded), std::string::npos) << said;
  }
  // Key 0 speaks last. The old page is still shown, yet what it says is the failure of the file
  // asked for, not the name of the old book.
  EXPECT_EQ(w.keys.heard.back(), OpenFailure(w.folder.path() + "gone.txt"));
}

TEST_F(KeyboardTest, ClickTakesTheCaretOnlyWhileStopped) {
  w.form.SetCaretPosition(30);
  OnText1Click(w.r);
  EXPECT_EQ(w.st.CaretPos, 30);
  StartReading();
  // Copied after the start, which may set CaretPos itself, so that only the click is tested.
  const int16_t caret = w.st.CaretPos;
  w.form.SetCaretPosition(60);
  OnText1Click(w.r);
  EXPECT_EQ(w.st.CaretPos, caret);
}

TEST_F(KeyboardTest, DoubleClickedWordGoesToTheReplacementFileWhileStopped) {
  w.form.ShowText("one story  two");
  // Start 4 and length 7 take in the two spaces after the word. They are cut off and one space is
  // put in front, giving " story".
  w.form.SetSelection(4, 7);  // "story  "
  OnText1DoubleClick(w.r);
  EXPECT_EQ(w.clipboard.text, " story");
  EXPECT_NE(w.st.ReplacementsStale, kFalse);
  ASSERT_EQ(w.starter.edited.size(), 1u);
  EXPECT_EQ(w.starter.edited[0], w.st.AppDir + "Zamena.txt");
}

TEST_F(KeyboardTest, DoubleClickWhileReadingDoesNothing) {
  StartReading();
  w.form.SetSelection(4, 7);
  const std::string clip = w.clipboard.text;
  OnText1DoubleClick(w.r);
  EXPECT_EQ(w.clipboard.text, clip);
  EXPECT_TRUE(w.starter.edited.empty());
  EXPECT_EQ(w.st.ReplacementsStale, kFalse);
}

TEST_F(KeyboardTest, CtrlUpAndDownMoveTheCaretToTheEdgesOfText1) {
  w.form.SetCaretPosition(50);
  OnText1KeyDown(w.r, kKeyUp, kCtrl);
  // Ctrl+Up goes to position 1, not 0. The last press adds Shift and must do nothing, so the caret
  // stays at the end where Ctrl+Down left it.
  EXPECT_EQ(w.form.CaretPosition(), 1);
  OnText1KeyDown(w.r, kKeyDown, kCtrl);
  EXPECT_EQ(w.form.CaretPosition(), w.form.TextLength());
  OnText1KeyDown(w.r, kKeyUp, kCtrl | kShift);
  EXPECT_EQ(w.form.CaretPosition(), w.form.TextLength());
}

}  // namespace
}  // namespace chtets::testing
