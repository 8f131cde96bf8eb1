/*
 * Calls the command handlers directly on a simulated reader and checks what they leave behind:
 * reading state, timers, texts sent to speech, files, dialogs and started programs. Tests plant
 * values in the shared `w` first, so that a later match has to come from the handler. Opening a
 * dialog leaves the window disabled, and OpenText enables it again. The stale flags set by the
 * edit commands are acted on at the next start of reading.
 */
#include "reading/main_commands.h"

#include <gtest/gtest.h>

#include "reading/check_clicks.h"
#include "reading/open_text.h"
#include "reading/reading_clock.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

class MainCommandsTest : public BookTest {};

TEST_F(MainCommandsTest, NewTextWhileReadingSilencesSavesAndOpensTheDialog) {
  StartReading();
  // NewText is expected to save this mark as the caret: the 33 comes back below as CaretPos in the
  // position file.
  w.r.CaretMark = 33;
  NewText(w.r);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer1));
  // A single space is the text that silences speech, and it must be the last one sent.
  EXPECT_EQ(w.keys.heard.back(), " ");
  EXPECT_EQ(w.StoredAt(book).CurLine, 12);
  EXPECT_EQ(w.StoredAt(book).CaretPos, 33);
  EXPECT_FALSE(w.form.window_enabled());
  EXPECT_EQ(w.windows.open_dialogs, 1);
}

TEST_F(MainCommandsTest, WithoutADialogToShowTheWindowStaysUsable) {
  // With no dialog to open, nothing would enable the window again afterwards, so both handlers
  // must leave it enabled.
  w.r.windows = nullptr;
  NewText(w.r);
  Servis(w.r);
  EXPECT_TRUE(w.form.window_enabled());
}

TEST_F(MainCommandsTest, ServisWhileReadingSilencesWithoutSaving) {
  StartReading();
  // Here the caret is taken from the text box, so 44 must reach the state in memory while no
  // position file appears.
  w.form.SetCaretPosition(44);
  Servis(w.r);
  EXPECT_NE(w.st.Stopped, kFalse);
  EXPECT_FALSE(w.form.TimerEnabled(Timer::Timer2));
  EXPECT_EQ(w.keys.heard.back(), " ");
  EXPECT_EQ(w.st.CaretPos, 44);
  EXPECT_FALSE(w.Exists(PositionPathOf(book)));
  EXPECT_FALSE(w.form.window_enabled());
  EXPECT_EQ(w.windows.settings_dialogs, 1);
}

TEST_F(MainCommandsTest, TheEditorGetsAStrangeBookNameAsOneArgument) {
  // A shell would act on the spaces, quotes, semicolon, ampersand and $(...) in this name. Getting
  // the identical string back shows that the path is passed on whole.
  const std::string odd = w.WriteBook("my book; \"x\" 'y' $(rm -rf ~) & z.txt", Sentences(3));
  w.Load(odd);
  EditText(w.r);
  EXPECT_NE(w.st.TextStale, kFalse);
  ASSERT_EQ(w.starter.edited.size(), 1u);
  EXPECT_EQ(w.starter.edited[0], odd);
  EXPECT_TRUE(w.starter.started.empty());  // no shell, no command line
}

TEST_F(MainCommandsTest, ZamenaOpensTheReplacementFileBesideTheProgram) {
  Zamena(w.r);
  EXPECT_NE(w.st.ReplacementsStale, kFalse);
  ASSERT_EQ(w.starter.edited.size(), 1u);
  EXPECT_EQ(w.starter.edited[0], w.st.AppDir + "Zamena.txt");
}

TEST_F(MainCommandsTest, MissingEditorLeavesTheWindowUsable) {
  w.starter.fail = true;
  EditText(w.r);
  Zamena(w.r);
  EXPECT_TRUE(w.form.window_enabled());
  StartReading();  // the stale text and table are read again: harmless
}

TEST_F(MainCommandsTest, HalvoStartsTheSpeechProgramMinimisedThenRestoresTheWindow) {
  // Minimised beforehand, so the normal state at the end must come from Halvo.
  w.form.SetWindowState(WindowState::Minimized);
  Halvo(w.r);
  ASSERT_EQ(w.starter.started.size(), 1u);
  EXPECT_EQ(w.starter.started[0].program, w.st.AppDir + "chtets-voice");
  EXPECT_EQ(w.starter.started[0].args, std::vector<std::string>{"-o"});
  EXPECT_EQ(w.starter.started[0].state, WindowState::Minimized);
  EXPECT_FALSE(w.starter.started[0].take_focus);
  EXPECT_EQ(w.form.window_state(), WindowState::Normal);
}

TEST_F(MainCommandsTest, HalvoThatCannotStartChangesNothing) {
  w.starter.fail = true;
  w.form.SetWindowState(WindowState::Minimized);
  Halvo(w.r);
  EXPECT_EQ(w.form.window_state(), WindowState::Minimized);
}

TEST_F(MainCommandsTest, FontButtonsStayWithinEightToTwenty) {
  struct Case {
    uint8_t from;
    void (*button)(Reader&);
    uint8_t want;
  };
  for (const Case& c :
       {Case{10, FontUp, 11}, Case{20, FontUp, 20}, Case{10, FontDown, 9}, Case{8, FontDown, 8}}) {
    w.st.FontSize = c.from;
    // Zero is outside the range, so the size check below also proves that the handler sets the
    // form's font at the limits, where FontSize itself stays at 20 or 8.
    w.form.SetFontSize(0);
    const int focus = w.form.text1_focus_count;
    c.button(w.r);
    EXPECT_EQ(w.st.FontSize, c.want);
    EXPECT_EQ(w.form.font_size(), c.want);
    EXPECT_EQ(w.form.text1_focus_count, focus + 1);
  }
}

TEST_F(MainCommandsTest, SwitchesRunTheirHandlersWhenSetFromCode) {
  w.form.SetCheckValue(Check::Check1, 1);
  EXPECT_NE(w.st.NoSave, kFalse);
  w.form.SetCheckValue(Check::Check1, 0);
  EXPECT_EQ(w.st.NoSave, kFalse);

  int focus = w.form.text1_focus_count;
  w.form.SetCheckValue(Check::Check2, 1);
  EXPECT_EQ(w.st.NoCursor, 1);
  EXPECT_EQ(w.form.text1_focus_count, focus);  // the ticked switch keeps the focus
  w.form.SetCheckValue(Check::Check2, 0);
  EXPECT_EQ(w.st.NoCursor, 0);
  EXPECT_EQ(w.form.text1_focus_count, focus + 1);

  focus = w.form.text1_focus_count;
  w.form.SetCheckValue(Check::Check3, 1);
  EXPECT_EQ(w.form.text1_focus_count, focus + 1);

  w.form.SetCheckValue(Check::Check7, 1);  // poetry: the shown page is rebuilt
  EXPECT_EQ(w.st.PageLine, 12);
  EXPECT_NE(w.form.text().find(" {wait 1}"), std::string::npos);
}

TEST_F(MainCommandsTest, OpenTextTakesTheBooksOwnPositionAndPutsItFirst) {
  const std::string other = w.WriteBook("other.txt", Sentences(40));
  w.st.TextPath = other;
  SavePosition(w.st, other, 20, 5);
  for (int k = 1; k <= kHistorySize; ++k) w.st.History[k] = "/old/" + std::to_string(k) + ".txt";
  // The opened path already sits in slot 5, so it moves instead of being added: slots 1 to 4 shift
  // down by one and slot 6 keeps its path.
  w.st.History[5] = other;
  w.st.TextEnded = kTrue;
  w.form.SetWindowEnabled(false);

  EXPECT_TRUE(OpenText(w.r, other));
  EXPECT_EQ(w.st.TextPath, other);
  EXPECT_EQ(w.st.TextEnded, kFalse);
  EXPECT_EQ(w.st.History[1], other);
  EXPECT_EQ(w.st.History[2], "/old/1.txt");
  EXPECT_EQ(w.st.History[5], "/old/4.txt");
  EXPECT_EQ(w.st.History[6], "/old/6.txt");
  EXPECT_TRUE(w.form.window_enabled());
  EXPECT_EQ(w.st.PageLine, 20);
  EXPECT_EQ(w.st.CaretPos, 5);
  EXPECT_EQ(w.form.text(), w.st.PageText);
  // A fresh state given only AppDir can get the path and history from nowhere but the settings on
  // disk, so OpenText must have written them.
  ReaderState saved;
  saved.AppDir = w.st.AppDir;
  LoadSettings(saved);
  EXPECT_EQ(saved.TextPath, other);
  EXPECT_EQ(saved.History[1], other);
}

TEST_F(MainCommandsTest, HistoryKeepsEachPathOnceAndDropsTheOldest) {
  for (int k = 1; k <= kHistorySize; ++k) w.st.History[k] = "/b/" + std::to_string(k) + ".txt";
  PutOnTopOfHistory(w.st, "/b/new.txt");
  EXPECT_EQ(w.st.History[1], "/b/new.txt");
  EXPECT_EQ(w.st.History[2], "/b/1.txt");
  EXPECT_EQ(w.st.History[kHistorySize], "/b/19.txt");
  // This path is in slot 2, so only slots 1 and 2 change and /b/2.txt stays in slot 3.
  PutOnTopOfHistory(w.st, "/b/1.txt");
  EXPECT_EQ(w.st.History[1], "/b/1.txt");
  EXPECT_EQ(w.st.History[2], "/b/new.txt");
  EXPECT_EQ(w.st.History[3], "/b/2.txt");
  PutOnTopOfHistory(w.st, "/B/1.TXT");  // letter case counts
  EXPECT_EQ(w.st.History[2], "/b/1.txt");
}

TEST_F(MainCommandsTest, OpenTextOfAVanishedFileReportsFailure) {
  const std::string page = w.form.text();
  EXPECT_FALSE(OpenText(w.r, w.folder.path() + "gone.txt"));
  EXPECT_EQ(w.form.text(), page);
  EXPECT_TRUE(w.form.window_enabled());
}

}  // namespace
}  // namespace chtets::testing
