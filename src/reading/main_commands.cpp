/*
 * Carries out the main window's buttons and switches on the shared ReaderState, returning the
 * outcome where the listener is to hear of it. Commands that save or leave the text take the caret
 * into CaretPos, since SavePosition is given the state's values and not the caret on screen.
 * EditText and Zamena do not read their file again themselves: they mark it stale and open it in
 * the editor.
 */
#include "reading/main_commands.h"

#include "reading/speech_program.h"
#include "base/files.h"
#include "books/book_reader.h"
#include "core/program_starter.h"
#include "core/reading_switch.h"
#include "core/text_loader.h"
#include "reading/reading_on_off.h"
#include "reading/settings_saving.h"
#include "reading/shared_steps.h"
#include "speech/replacement_table.h"
#include "speech/speech_link.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"

namespace chtets {
namespace {

constexpr uint8_t kSmallestFont = 8;
constexpr uint8_t kLargestFont = 20;

void ShowFontSize(Reader& r) {
  r.st.MainForm->SetFontSize(r.st.FontSize);
  r.st.MainForm->FocusText1();
}

FileStatus SaveShownPosition(ReaderState& st) {
  return SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
}

// The editor gets the file as one argument, never through a shell, so no
// character of the name can change what is run.
bool OpenInEditor(ReaderState& st, const std::string& path) {
  // Having no starter counts as no editor opened.
  return st.Starter != nullptr && st.Starter->OpenInEditor(NativePath(path));
}

}  // namespace

void OnNoSaveClick(Reader& r) {
  r.st.NoSave = r.st.MainForm->CheckValue(Check::Check1) == 1 ? kTrue : kFalse;
  r.st.MainForm->FocusText1();
}

void OnNoCursClick(Reader& r) {
  r.st.NoCursor = r.st.MainForm->CheckValue(Check::Check2);
  if (r.st.NoCursor != 1) r.st.MainForm->FocusText1();
}

void OnNoKeepClick(Reader& r) { r.st.MainForm->FocusText1(); }

void FontUp(Reader& r) {
  // At the limit the size stays as it is, but it is still applied and Text1 focused.
  if (r.st.FontSize < kLargestFont) ++r.st.FontSize;
  ShowFontSize(r);
}

void FontDown(Reader& r) {
  if (r.st.FontSize > kSmallestFont) --r.st.FontSize;
  ShowFontSize(r);
}

// Failing steps are skipped.
std::string SavePos(Reader& r) {
  ReaderState& st = r.st;
  // NoSave is lifted only for the two saves and put back afterwards. The settings are tried even
  // when the position could not be saved, and SaveFailure gets both results.
  const Flag no_save = st.NoSave;
  st.NoSave = kFalse;
  TakeCaretPos(st);
  const FileStatus place = SaveShownPosition(st);
  const FileStatus settings = SaveAllSettings(st);
  st.NoSave = no_save;
  st.MainForm->FocusText1();
  return SaveFailure(place, settings);
}

void LeaveText(Reader& r) {
  ReaderState& st = r.st;
  if (st.Stopped == kFalse) {
    // The caret goes to CaretMark first, so that the TakeCaretPos below picks up the place reached
    // in reading and not where the caret stood.
    st.MainForm->SetCaretPosition(r.CaretMark);
    HaltAndHush(st);
    SaveShownPosition(st);
  }
  TakeCaretPos(st);
  SaveShownPosition(st);
}

void NewText(Reader& r) {
  // The position must be saved while TextPath still names the old text: OpenText replaces the path
  // and saves no position for the text it leaves.
  LeaveText(r);
  // Without an open dialog nothing would enable the window again.
  if (r.windows == nullptr) return;
  r.st.MainForm->SetWindowEnabled(false);
  r.windows->ShowOpenDialog();
}

void Servis(Reader& r) {
  ReaderState& st = r.st;
  if (st.Stopped == kFalse) HaltAndHush(st);
  TakeCaretPos(st);
  if (r.windows == nullptr) return;
  st.MainForm->SetWindowEnabled(false);
  r.windows->ShowSettingsDialog();
}

bool ReloadText(Reader& r) {
  // Loading resets the page's clock: a reading clock left running would turn
  // the page at once.
  if (ReadingOn(r.st)) StopReading(r);
  return ReLoad(r.st, LoadBook);
}

bool EditText(Reader& r) {
  // Set before the editor is tried, so the mark stays even when none opens.
  r.st.TextStale = kTrue;
  return OpenInEditor(r.st, r.st.TextPath);
}

bool Zamena(Reader& r) {
  r.st.ReplacementsStale = kTrue;
  return OpenInEditor(r.st, r.st.AppDir + kReplacementFileName);
}

bool Halvo(Reader& r) {
  if (!StartSpeechProgram(r.st, WindowState::Minimized, false)) return false;
  // The outcome of the link is not looked at: true means that the program started, not that the
  // voice is connected.
  r.st.Speech->ConnectVoice();
  r.st.MainForm->FocusWindow();
  r.st.MainForm->SetWindowState(WindowState::Normal);
  return true;
}

}  // namespace chtets
