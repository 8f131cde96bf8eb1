#include "reading/clipboard_reading.h"

#include <string>
#include <utility>

#include "core/line_splitter.h"
#include "core/page_assembly.h"
#include "core/reading_switch.h"
#include "core/sec_per_line.h"
#include "core/text_loader.h"
#include "base/files.h"
#include "reading/captions.h"
#include "reading/reading_on_off.h"
#include "reading/shared_steps.h"
#include "storage/position_file.h"

namespace chtets {
// Any failing step ends the command; the steps before it stay done.
bool FromClip(Reader& r) {
  ReaderState& st = r.st;
  MainForm& form = *st.MainForm;
  // Taken before anything else: silencing the speech program goes through the
  // clipboard and would replace the user's text with a blank.
  const std::string text = r.clipboard.Text();
  if (st.Stopped == kFalse) {
    form.SetCaretPosition(r.CaretMark);
    HaltAndHush(st);
  }
  if (!TakeCaretPos(st)) return false;
  SavePosition(st, st.TextPath, st.PageLine, st.CaretPos);
  form.FocusText1();

  if (text.empty()) return false;
  st.CurLine = 0;
  st.CaretPos = 0;
  st.PageLine = 0;
  form.SetCaption(Caption::Label2, kClipboardTextName);
  st.TextPath = st.AppDir + kClipFileName;
  std::string bytes;
  if (!WriteWholeFile(st.TextPath, text + "\r\n") || !ReadWholeFile(st.TextPath, bytes)) {
    return false;
  }
  st.LineCount = StoreLines(std::move(bytes), st.Lines, kClipboardLines);

  st.PageText.clear();
  st.PageSeconds = 0;
  st.PageStartTime = 0;
  SetReading(st, false);
  if (st.LineCount > 0) EstimateSecPerLine(st);
  AssemblePage(st);
  form.ShowText(st.PageText);

  SwitchReadingOn(r);
  ShowReadingStart(r, true);
  return true;
}

}  // namespace chtets
