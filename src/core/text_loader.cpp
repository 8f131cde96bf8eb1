#include "core/text_loader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "core/chapter_finder.h"
#include "core/book_names.h"
#include "core/code_page.h"
#include "core/line_splitter.h"
#include "core/main_form.h"
#include "core/page_assembly.h"
#include "core/reading_switch.h"
#include "core/sec_per_line.h"
#include "base/files.h"
#include "base/paths.h"

namespace chtets {
namespace {

// Stores the lines of decoded as a file's lines 1 to n of lines and returns
// n; first_bytes gets the first bytes of the lines stored, as StoreLines
// gives them (for FindChapters).
int32_t StoreDecoded(DecodedText& decoded, LineStore& lines, std::string& first_bytes) {
  first_bytes = std::move(decoded.first_bytes);
  return StoreLines(std::move(decoded.text), lines, kFileLines, &decoded.ends, decoded.line_cut,
                    &decoded.lines, &first_bytes);
}

// Reads the text file at path into lines 1 to n of the store, converted to
// CP1251 from TextEncoding (detected first when it is not yet known), and
// returns n; -1 when the file cannot be read.
// A text given already converted is stored as it is, in its encoding.
// first_bytes gets the first bytes of the lines stored, as StoreLines gives
// them (for FindChapters).
int32_t ReadLines(ReaderState& st, const std::string& path, DecodedText* given,
                  std::string& first_bytes) {
  DecodedText decoded;
  if (given != nullptr) {
    decoded = std::move(*given);
  } else if (!ReadDecodedText(path, st.TextEncoding, decoded)) {
    return -1;
  }
  st.TextEncoding = decoded.encoding;
  return StoreDecoded(decoded, st.Lines, first_bytes);
}

// True when the lines hold NUL bytes and nothing else (what a copy that
// failed or a sparse file leaves), the warning of a text cut short aside:
// nothing to read.
bool OnlyNulBytes(const ReaderState& st) {
  bool any = false;
  const int32_t last = st.LineCount > 0 && st.Lines[st.LineCount] == kTextCutWarning
                           ? st.LineCount - 1
                           : st.LineCount;
  for (int32_t i = 0; i <= last; ++i) {
    for (char c : st.Lines[i]) {
      if (c != '\0') return false;
      any = true;
    }
  }
  return any;
}

// The line the text's last page begins on: as many lines back from the end
// as a page of PageSize characters holds, at least the last one.
int32_t LastPageLine(const ReaderState& st) {
  int32_t line = st.LineCount;
  size_t count = st.Lines[line].size();
  while (line > 0 && count + st.Lines[line - 1].size() <= static_cast<size_t>(std::max<int16_t>(st.PageSize, 1))) {
    --line;
    count += st.Lines[line].size();
  }
  return line;
}

void ShowEncoding(ReaderState& st) {
  st.MainForm->SetCaption(Caption::Label6, EncodingCaption(st.TextEncoding));
}

bool LoadTextFrom(ReaderState& st, const std::string& path, DecodedText* given, bool plain);

}  // namespace

PathParts SplitPath(const std::string& path) {
  if (path.find_first_not_of(' ') == std::string::npos) return {"/", "/", ""};
  return {path.substr(0, 1), FolderOf(path), NameOf(path)};
}

bool LoadText(ReaderState& st, const std::string& path) {
  st.BookKind = kBookText;
  st.Book = {};
  return LoadTextFrom(st, path, nullptr, true);
}

bool LoadConvertedText(ReaderState& st, const std::string& path, DecodedText text,
                       bool plain_text) {
  return LoadTextFrom(st, path, &text, plain_text);
}

namespace {

// LoadText of the file at path, or of the text given already converted.
bool LoadTextFrom(ReaderState& st, const std::string& path, DecodedText* given, bool plain) {
  MainForm& form = *st.MainForm;
  const std::string name = SplitPath(path).name;
  if (name.size() < 3) return false;
  form.SetCaption(Caption::Label2, " " + ShownName(BookStem(name)));

  std::string first_bytes;
  const int32_t n = ReadLines(st, path, given, first_bytes);
  if (n < 0) return false;
  ShowEncoding(st);

  st.LineCount = n;
  // A plain text's chapters are its lines that look like headings.
  // (A structured book's come from its reader.)
  st.Book = BookInfo{};
  if (plain) st.Book.chapters = FindChapters(st.Lines, n, first_bytes);
  // Nothing to read: shown empty, and its place kept as if it had not been
  // read.
  if (st.LineCount > 0 && OnlyNulBytes(st)) st.LineCount = 0;
  st.KeptPlace = 0;
  if (st.LineCount > 0 && st.CurLine > st.LineCount) {
    // The place lies past the end: the text starts on its last page, and the
    // place stays on disk for when the whole text is back.
    st.KeptPlace = st.CurLine;
    st.CurLine = st.PageLine = LastPageLine(st);
    st.CaretPos = 0;
  }
  st.PageText.clear();
  st.PageSeconds = 0;
  st.PageStartTime = 0;
  SetReading(st, false);
  if (st.SecPerLine == 0 && st.LineCount > 0) EstimateSecPerLine(st);

  const int16_t caret = st.CaretPos;
  AssemblePage(st);
  st.CaretPos = caret;
  form.ShowText(st.PageText);
  return true;
}

}  // namespace

// Errors are ignored statement by statement: a file that cannot be read
// leaves the lines converted while the label says Windows.
void SwitchCodePage(ReaderState& st, BytesReader read_bytes) {
  MainForm& form = *st.MainForm;
  // A structured book's encoding is its own to say.
  if (st.BookKind == kBookFb2 || st.BookKind == kBookEpub) {
    ShowEncoding(st);
    return;
  }
  // The file's own bytes, read again in the next encoding; LineCount stays,
  // no detection.
  std::string bytes;
  const bool read = read_bytes(st.TextPath, bytes);
  st.TextEncoding = NextEncoding(st.TextEncoding, bytes);
  if (read) {
    DecodedText decoded = DecodeReachable(std::move(bytes), st.TextEncoding);
    std::string first_bytes;
    StoreDecoded(decoded, st.Lines, first_bytes);
    // Headings read in the wrong encoding were none.
    st.Book.chapters = FindChapters(st.Lines, st.LineCount, first_bytes);
  }
  ShowEncoding(st);

  st.CurLine = st.PageLine;
  const int32_t caret = form.CaretPosition();
  AssemblePage(st);
  form.ShowText(st.PageText);
  form.FocusText1();
  form.SetCaretPosition(caret);
}

bool ReLoad(ReaderState& st, TextLoader load) {
  MainForm& form = *st.MainForm;
  const int32_t caret = form.CaretPosition();
  // A caret past 16 bits cannot become CaretPos, which then keeps its value.
  if (FitsInt16(caret)) st.CaretPos = static_cast<int16_t>(caret);
  st.CurLine = st.PageLine;
  if (!load(st, st.TextPath)) return false;
  st.TextStale = kFalse;
  form.FocusText1();
  form.SetCaretPosition(caret);
  return true;
}

}  // namespace chtets
