#include "reading/start_up.h"

#include "base/files.h"
#include "base/paths.h"
#include "core/code_page.h"
#include "books/book_reader.h"
#include "core/text_loader.h"
#include "reading/reading_on_off.h"
#include "reading/feedback.h"
#include "reading/settings_saving.h"
#include "reading/shared_steps.h"
#include "speech/replacement_table.h"
#include "speech/speech_link.h"
#include "storage/position_file.h"
#include "storage/reader_options.h"
#include "storage/settings_file.h"

namespace chtets {
namespace {

constexpr int16_t kHighestTop = 9000;    // twips
constexpr int16_t kHighestLeft = 12000;  // twips

// A check box holds 0 or 1; any other stored value cannot be set.
void SetSwitch(MainForm& form, Check which, uint8_t value) {
  if (value <= 1) form.SetCheckValue(which, value);
}

void TakeWindowPlace(ReaderState& st) {
  const int32_t top = st.MainForm->WindowTop();
  const int32_t left = st.MainForm->WindowLeft();
  if (FitsInt16(top)) st.WinTop = static_cast<int16_t>(top);
  if (FitsInt16(left)) st.WinLeft = static_cast<int16_t>(left);
}

}  // namespace

// A step that fails is skipped and the next one runs.
void StartUp(Reader& r, const std::string& program_folder) {
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  st.AppDir = program_folder;
  st.AppDir = st.AppDir.empty() ? "/" : WithTrailingSlash(st.AppDir);
  st.NoSave = form.CheckValue(Check::Check1) == 1 ? kTrue : kFalse;
  LoadReplacementTable(st);
  // What saves of an earlier run left half done (one copy runs at a time).
  RemoveStaleSaveFiles(st.AppDir);
  LoadSettings(st);
  if (!FolderOf(st.TextPath).empty()) RemoveStaleSaveFiles(FolderOf(st.TextPath));
  LoadReaderOptions(st);
  LoadPosition(st);
  r.text_not_loaded = !LoadBook(st, st.TextPath);
  form.ShowText(st.PageText);
  SetSwitch(form, Check::Check2, st.NoCursor);
  SetSwitch(form, Check::Check4, st.NoHyphen);
  form.SetCaption(Caption::Label6, EncodingCaption(st.TextEncoding));
  if (st.WinTop > kHighestTop) st.WinTop = 0;
  if (st.WinLeft > kHighestLeft) st.WinLeft = 0;
  form.MoveWindow(st.WinTop, st.WinLeft);
  form.SetFontSize(st.FontSize);
  st.ReplacementsStale = kFalse;
  st.TextStale = kFalse;
  st.Activated = kFalse;
}

// A step that fails is skipped and the next one runs.
void ShutDown(Reader& r) {
  ReaderState& st = r.st;
  TakeWindowPlace(st);
  TakeCaretPos(st);
  if (st.Stopped == kFalse) HaltAndSilence(r);
  TakeCaretPos(st);
  const FileStatus place = SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
  const FileStatus settings = SaveAllSettings(st);
  // Closing tells of what it could not save, whatever was told before.
  const std::string failed = SaveFailure(place, settings);
  if (!failed.empty()) Say(r, failed);
}

}  // namespace chtets
