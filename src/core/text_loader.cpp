#include "core/text_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/cp1251.h"
#include "core/line_splitter.h"
#include "core/main_form.h"
#include "core/page_assembly.h"
#include "core/sec_per_line.h"
#include "platform/files.h"

namespace chtets {

namespace {

// Lines of the first 100 whose letters "о" tell the code page.
constexpr LineRules kDetectLines = {100, 100};
// The letter "о" in CP866 and in CP1251.
constexpr unsigned char kDosO = 174;
constexpr unsigned char kWinO = 238;

constexpr const char* kDosCaption = "DOS (ASCII)";
constexpr const char* kWinCaption = "Win (ANSI)";

// OemToAnsi as a table of all 256 codes, so that a text converts in place.
const std::array<char, 256>& OemTable() {
  static const std::array<char, 256> table = [] {
    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c) all[c] = static_cast<char>(c);
    const std::string converted = OemToAnsi(all);
    std::array<char, 256> t{};
    std::copy_n(converted.begin(), t.size(), t.begin());
    return t;
  }();
  return table;
}

// Converts a DOS text in place. The Cyrillic letters, nearly all of a DOS
// text's upper half, lie in two ranges that move by a constant, so sixteen
// characters go at a time; a block with any other upper-half code goes
// through the table.
void ConvertDosText(std::string& text) {
  using Block = unsigned char __attribute__((vector_size(16)));
  const std::array<char, 256>& table = OemTable();
  char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (; i + sizeof(Block) <= n; i += sizeof(Block)) {
    Block v;
    std::memcpy(&v, p + i, sizeof v);
    const Block low = (v >= 0x80) & (v <= 0xAF);   // А..п: +0x40
    const Block high = (v >= 0xE0) & (v <= 0xEF);  // р..я: +0x10
    const Block other = (v >= 0x80) & ~low & ~high;
    uint64_t any[2];
    std::memcpy(any, &other, sizeof any);
    if ((any[0] | any[1]) != 0) {
      for (size_t k = i; k < i + sizeof(Block); ++k) {
        p[k] = table[static_cast<unsigned char>(p[k])];
      }
      continue;
    }
    v += (low & 0x40) | (high & 0x10);
    std::memcpy(p + i, &v, sizeof v);
  }
  for (; i < n; ++i) p[i] = table[static_cast<unsigned char>(p[i])];
}

// Counts "о" in both code pages over the first lines, the last character of
// each line left out. A tie is a Windows text.
int16_t DetectEncoding(std::string_view bytes) {
  int32_t dos = 0;
  int32_t win = 0;
  for (const LineStore::Piece& line : CutLines(bytes, kDetectLines)) {
    for (size_t i = 0; i + 1 < line.length; ++i) {
      const auto c = static_cast<unsigned char>(bytes[line.offset + i]);
      dos += c == kDosO;
      win += c == kWinO;
    }
  }
  return dos > win ? kEncodingDos : kEncodingWin;
}

// Reads the text file at path into lines 1 to n of the store, converted as
// TextEncoding says, and returns n; -1 when the file cannot be read.
int32_t ReadLines(ReaderState& st, const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  if (st.TextEncoding == kEncodingDetect) st.TextEncoding = DetectEncoding(bytes);
  if (st.TextEncoding == kEncodingDos) ConvertDosText(bytes);
  return StoreLines(std::move(bytes), st.Lines, kFileLines);
}

void ShowEncoding(ReaderState& st) {
  st.MainForm->SetCaption(Caption::Label6,
                          st.TextEncoding == kEncodingDos ? kDosCaption : kWinCaption);
}

}  // namespace

PathParts SplitPath(const std::string& path) {
  if (path.find_first_not_of(' ') == std::string::npos) return {"/", "/", ""};
  const size_t slash = path.rfind('/');
  const size_t k = slash == std::string::npos ? 0 : slash + 1;
  return {path.substr(0, 1), path.substr(0, k), path.substr(k)};
}

bool LoadText(ReaderState& st, const std::string& path) {
  MainForm& form = *st.MainForm;
  const std::string name = SplitPath(path).name;
  if (name.size() < 3) return false;
  form.SetCaption(Caption::Label2, " " + name.substr(0, name.size() - 3));

  const int32_t n = ReadLines(st, path);
  if (n < 0) return false;
  ShowEncoding(st);

  st.LineCount = n;
  st.PageText.clear();
  st.PageSeconds = 0;
  st.PageStartTime = 0;
  st.Stopped = kTrue;
  if (st.SecPerLine == 0 && st.LineCount > 0) EstimateSecPerLine(st);

  const int16_t caret = st.CaretPos;
  AssemblePage(st);
  st.CaretPos = caret;
  form.ShowText(st.PageText);
  return true;
}

// Errors are ignored statement by statement: a file that cannot be read
// leaves the lines converted while the label says Windows.
void SwitchCodePage(ReaderState& st) {
  MainForm& form = *st.MainForm;
  st.TextEncoding = st.TextEncoding == kEncodingDos ? kEncodingWin : kEncodingDos;
  // The file's own characters, read again in the other code page; LineCount
  // stays, no detection.
  ReadLines(st, st.TextPath);
  ShowEncoding(st);

  st.CurLine = st.PageLine;
  const int32_t caret = form.CaretPosition();
  AssemblePage(st);
  form.ShowText(st.PageText);
  form.FocusText1();
  form.SetCaretPosition(caret);
}

bool ReLoad(ReaderState& st) {
  MainForm& form = *st.MainForm;
  const int32_t caret = form.CaretPosition();
  // A caret past 16 bits cannot become CaretPos, which then keeps its value.
  if (FitsInt16(caret)) st.CaretPos = static_cast<int16_t>(caret);
  st.CurLine = st.PageLine;
  if (!LoadText(st, st.TextPath)) return false;
  st.TextStale = kFalse;
  form.FocusText1();
  form.SetCaretPosition(caret);
  return true;
}

}  // namespace chtets
