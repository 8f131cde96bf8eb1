#include "core/text_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/cp1251.h"
#include "core/main_form.h"
#include "core/page_assembly.h"
#include "core/sec_per_line.h"
#include "platform/files.h"

namespace chtets {

const char* const kTextCutWarning = "{wait 10}.Attention! Text is not completed?";

namespace {

// A first line longer than this comes from a file with LF line ends.
constexpr size_t kSplitLength = 20000;
// Lines of the first 100 whose letters "о" tell the code page.
constexpr int32_t kDetectLines = 100;
// The letter "о" in CP866 and in CP1251.
constexpr unsigned char kDosO = 174;
constexpr unsigned char kWinO = 238;

constexpr const char* kDosCaption = "DOS (ASCII)";
constexpr const char* kWinCaption = "Win (ANSI)";

// OemToAnsi as a table of all 256 codes, so that lines convert in place
// without a copy each.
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

// Converts one line in place. The Cyrillic letters, nearly all of a DOS
// text's upper half, lie in two ranges that move by a constant, so sixteen
// characters go at a time; a block with any other upper-half code goes
// through the table.
void ConvertLine(std::string& line, const std::array<char, 256>& table) {
  using Block = unsigned char __attribute__((vector_size(16)));
  char* p = line.data();
  const size_t n = line.size();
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

void ConvertLines(std::vector<std::string>& lines, int32_t count) {
  const std::array<char, 256>& table = OemTable();
  for (int32_t k = 1; k <= std::min(count, kMaxLineIndex); ++k) ConvertLine(lines[k], table);
}

// Stores the pieces of a first line cut at its LFs as lines 1, 2, ...; the
// LFs themselves are dropped. Stops one short of the store's end when more
// pieces are left, so that the warning still fits; cut tells so.
int32_t SplitFirstLine(std::string_view line, std::vector<std::string>& lines, bool& cut) {
  int32_t n = 0;
  const char* p = line.data();
  const char* const end = p + line.size();
  while (true) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (lf == nullptr) {
      lines[++n].assign(p, end - p);
      return n;
    }
    if (n == kMaxLineIndex - 1) {
      cut = true;
      return n;
    }
    lines[++n].assign(p, lf - p);
    p = lf + 1;
  }
}

// Stores the lines of a file's bytes as lines 1 to n and returns n. A line
// ends at a CR, an LF right after it belonging to the line end; a lone LF
// stays in the line. At most kMaxFileLines lines are taken, unless the first
// line is long and holds LFs (a file with LF line ends): it is split, and the
// rest of the file is not part of the text. A text cut short gets a warning
// line after its last one.
int32_t StoreLines(std::string_view bytes, std::vector<std::string>& lines) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  bool cut = false;
  int32_t n = 0;
  const char* first_end = static_cast<const char*>(std::memchr(p, '\r', end - p));
  const std::string_view first(p, (first_end == nullptr ? end : first_end) - p);
  // A long first line without any LF has nothing to split; taking it as
  // split would drop every line after it.
  if (first.size() > kSplitLength && first.find('\n') != std::string_view::npos) {
    n = SplitFirstLine(first, lines, cut);
  } else {
    while (p < end) {
      if (n == kMaxFileLines) {
        cut = true;
        break;
      }
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
      if (cr == nullptr) {
        lines[++n].assign(p, end - p);
        break;
      }
      lines[++n].assign(p, cr - p);
      p = cr + 1;
      if (p < end && *p == '\n') ++p;
    }
  }
  if (cut) lines[++n] = kTextCutWarning;
  return n;
}

// Counts "о" in both code pages over the first lines, the last character of
// each line left out. A tie is a Windows text.
int16_t DetectEncoding(const std::vector<std::string>& lines, int32_t count) {
  int32_t dos = 0;
  int32_t win = 0;
  for (int32_t k = 1; k <= std::min(count, kDetectLines); ++k) {
    const std::string& line = lines[k];
    if (line.empty()) continue;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      dos += c == kDosO;
      win += c == kWinO;
    }
  }
  return dos > win ? kEncodingDos : kEncodingWin;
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

  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  const int32_t n = StoreLines(bytes, st.Lines);

  if (st.TextEncoding == kEncodingDetect) st.TextEncoding = DetectEncoding(st.Lines, n);
  if (st.TextEncoding == kEncodingDos) ConvertLines(st.Lines, n);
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
  if (st.TextEncoding == kEncodingDos) {
    st.TextEncoding = kEncodingWin;
    // Read the file's own characters again; LineCount stays, no detection.
    std::string bytes;
    if (ReadWholeFile(st.TextPath, bytes)) StoreLines(bytes, st.Lines);
  } else {
    st.TextEncoding = kEncodingDos;
    ConvertLines(st.Lines, st.LineCount);
  }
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
