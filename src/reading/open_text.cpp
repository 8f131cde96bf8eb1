#include "reading/open_text.h"

#include <utility>

#include "core/main_form.h"
#include "books/book_reader.h"
#include "core/text_loader.h"
#include "reading/settings_saving.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"

namespace chtets {

void PutOnTopOfHistory(ReaderState& st, const std::string& path) {
  auto& h = st.History;
  for (int k = 1; k <= kHistorySize; ++k) {
    if (h[k] != path) continue;
    for (int j = k; j < kHistorySize; ++j) h[j] = std::move(h[j + 1]);
    h[kHistorySize].clear();
    break;
  }
  for (int k = kHistorySize; k > 1; --k) h[k] = std::move(h[k - 1]);
  h[1] = path;
}

bool OpenText(Reader& r, const std::string& path) {
  ReaderState& st = r.st;
  st.TextPath = path;
  st.TextEnded = kFalse;
  PutOnTopOfHistory(st, st.TextPath);
  st.CurLine = 0;
  st.MainForm->SetWindowEnabled(true);
  SaveSettingsOrTell(r);
  LoadPosition(st);
  st.PageLine = st.CurLine;
  r.text_not_loaded = !LoadBook(st, st.TextPath);
  if (!r.text_not_loaded) return true;
  // The lines still held are the text left before; taken for this one's
  // they would become its place on disk. None of this text is held.
  st.LineCount = 0;
  return false;
}

}  // namespace chtets
