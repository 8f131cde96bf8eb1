#include "core/page_assembly.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "core/main_form.h"
#include "core/reading_switch.h"
#include "core/sentence_ends.h"
#include "core/time_left.h"

namespace chtets {

// "{wait 10}.Поздравляю. Вы закончили текст."
const char* const kClosingMessage =
    "{wait 10}.\xCF\xEE\xE7\xE4\xF0\xE0\xE2\xEB\xFF\xFE. \xC2\xFB "
    "\xE7\xE0\xEA\xEE\xED\xF7\xE8\xEB\xE8 \xF2\xE5\xEA\xF1\xF2.";

namespace {

constexpr const char* kStartCaption = "\xCF\xF3\xF1\xEA";    // "Пуск"
constexpr const char* kEndCaption = "\xCA\xCE\xCD\xC5\xD6";  // "КОНЕЦ"
constexpr const char* kPoetryPause = " {wait 1}";
constexpr const char* kLineSeparator = " \r\n";

// Latin letters that look like Cyrillic ones, mapped to those (CP1251);
// every other code maps to itself.
constexpr std::array<unsigned char, 256> MakeLookAlikes() {
  std::array<unsigned char, 256> map{};
  for (int c = 0; c < 256; ++c) map[c] = static_cast<unsigned char>(c);
  constexpr std::pair<char, unsigned char> kPairs[] = {
      {'E', 197}, {'e', 229}, {'H', 205}, {'h', 239}, {'K', 202}, {'k', 234},
      {'Y', 211}, {'y', 243}, {'P', 208}, {'p', 240}, {'C', 209}, {'c', 241},
      {'B', 194}, {'b', 252}, {'X', 213}, {'x', 245}, {'U', 200}, {'u', 232},
  };
  for (const auto& [latin, cyrillic] : kPairs) map[static_cast<unsigned char>(latin)] = cyrillic;
  return map;
}
constexpr std::array<unsigned char, 256> kLookAlikes = MakeLookAlikes();

bool IsBlank(std::string_view line) { return line.find_first_not_of(' ') == std::string::npos; }

// Position in line of a hyphen that only spaces follow, or npos.
size_t TrailingHyphen(std::string_view line) {
  size_t k = line.find_last_not_of(' ');
  return k != std::string::npos && line[k] == '-' ? k : std::string::npos;
}

// The page is full once its count passes PageSize and either passes twice
// PageSize or the line ends a sentence. When twice PageSize does not fit 16
// bits the comparison fails, and a failed test counts as passed.
bool EndsPage(int16_t count, int16_t page_size, std::string_view line) {
  if (count <= page_size) return false;
  const int twice = 2 * page_size;
  if (!FitsInt16(twice) || count > twice) return true;
  return EndsPageLine(line);
}

// The page ends after the line before CurLine, as at the size limit: without
// a separator after it, and with the hyphen (and the pause) that joining the
// next line had taken off.
void EndBeforeLine(ReaderState& st, std::string_view joined, bool poetry) {
  if (!joined.empty()) {
    st.PageText += joined;
    if (poetry) st.PageText += kPoetryPause;
  } else if (st.PageText.ends_with(kLineSeparator)) {
    st.PageText.resize(st.PageText.size() - std::string_view(kLineSeparator).size());
  }
  --st.CurLine;
}

// Joins lines from CurLine into PageText until the page is full or the lines
// run out. Leaves CurLine on the last line taken when the page filled up, or
// on LineCount + 1 when the lines ran out.
void BuildPage(ReaderState& st) {
  const bool poetry = st.MainForm->CheckValue(Check::Check7) == 1;
  const int32_t last = std::min(st.LineCount, kMaxLineIndex);
  const size_t pause = poetry ? std::string_view(kPoetryPause).size() : 0;
  int16_t count = 0;
  // What de-hyphenation took off the line before, given back should the page
  // end there.
  std::string_view joined;
  st.PageLine = st.CurLine;
  st.PageText.clear();
  st.TextEnded = kFalse;
  if (st.CurLine < 0) st.CurLine = 0;
  // Blank lines alone do not make a page: the first line with text is taken
  // whatever its length.
  bool has_text = false;
  for (bool first = true; st.CurLine <= last; first = false) {
    const std::string_view line = st.Lines[st.CurLine];
    const bool blank = IsBlank(line);
    if (!first && (has_text || blank) &&
        st.PageText.size() + line.size() + pause > kMaxPageLength) {
      EndBeforeLine(st, joined, poetry);
      return;
    }
    has_text = has_text || !blank;
    joined = {};
    const size_t line_start = st.PageText.size();
    st.PageText += line;
    if (poetry) st.PageText += kPoetryPause;
    if (!blank) {
      // An addition past 32767 is skipped and the count keeps its value.
      if (FitsInt16(static_cast<long long>(count) + static_cast<long long>(line.size()))) {
        count = static_cast<int16_t>(count + line.size());
      }
      if (EndsPage(count, st.PageSize, line)) return;
      if (st.NoHyphen == 1) {
        size_t hyphen = TrailingHyphen(line);
        if (hyphen != std::string::npos) {
          // Drop the hyphen, what follows it, and the pause of the line, so
          // that the next line goes on with the word.
          st.PageText.resize(line_start + hyphen);
          joined = line.substr(hyphen);
          ++st.CurLine;
          continue;
        }
      }
    }
    st.PageText += kLineSeparator;
    ++st.CurLine;
  }
}

}  // namespace

int32_t PageEndLine(const ReaderState& st, int32_t from) {
  const bool poetry = st.MainForm != nullptr && st.MainForm->CheckValue(Check::Check7) == 1;
  const int32_t last = std::min(st.LineCount, kMaxLineIndex);
  const size_t pause = poetry ? std::string_view(kPoetryPause).size() : 0;
  const size_t separator = std::string_view(kLineSeparator).size();
  // Past the lines AssemblePage reports the end, and moves on by one.
  if (!(st.LineCount > from || (st.LineCount > 0 && from == st.LineCount))) {
    return from < INT32_MAX ? from + 1 : from;
  }
  int16_t count = 0;
  size_t length = 0;
  bool has_text = false;
  int32_t line_at = std::max(from, 0);
  for (bool first = true; line_at <= last; first = false, ++line_at) {
    const std::string_view line = st.Lines[line_at];
    const bool blank = IsBlank(line);
    if (!first && (has_text || blank) && length + line.size() + pause > kMaxPageLength) break;
    has_text = has_text || !blank;
    if (blank) {
      length += line.size() + pause + separator;
      continue;
    }
    if (FitsInt16(static_cast<long long>(count) + static_cast<long long>(line.size()))) {
      count = static_cast<int16_t>(count + line.size());
    }
    if (EndsPage(count, st.PageSize, line)) return line_at + 1;
    // A joined hyphen leaves the line's start only, with no pause or separator.
    const size_t hyphen = st.NoHyphen == 1 ? TrailingHyphen(line) : std::string::npos;
    length += hyphen != std::string::npos ? hyphen : line.size() + pause + separator;
  }
  return line_at > last ? line_at + 1 : line_at;
}

namespace {

// Lines of one page at most are tried back from a page; blank lines are never
// counted, so a run of them is bounded too.
constexpr int32_t kMostLinesTried = 5000;

// PageBefore by halving the lines tried: a page started earlier never ends
// later, so the lines whose page reaches shown are the last ones before it.
// (The 16-bit count can break that only for pages near 32767 characters.)
int32_t PageBeforeByHalves(const ReaderState& st, int32_t shown) {
  int32_t low = std::max(shown - kMostLinesTried, 0);  // may fall short of shown
  int32_t high = shown - 1;                             // reaches it
  if (PageEndLine(st, low) >= shown) return low;
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    (PageEndLine(st, middle) >= shown ? high : low) = middle;
  }
  return high;
}

}  // namespace

int32_t PageBefore(const ReaderState& st, int32_t shown) {
  shown = std::min(std::max(shown, 0), kMaxLineIndex + 1);
  int32_t start = 0;
  for (int32_t line = shown - 1; line >= 0 && shown - line <= kMostLinesTried; --line) {
    if (PageEndLine(st, line) < shown) break;
    start = line;
  }
  return start;
}

PageCount CountPages(const ReaderState& st) {
  const int32_t last = std::min(st.LineCount, kMaxLineIndex);
  int32_t first_text = 0;
  while (first_text <= last && IsBlank(st.Lines[first_text])) ++first_text;
  PageCount count;
  // One step back costs a page's lines times the halvings, not squared.
  for (int32_t line = std::min(std::max(st.PageLine, 0), kMaxLineIndex + 1); line > first_text;
       line = PageBeforeByHalves(st, line)) {
    ++count.page;
  }
  count.pages = count.page - 1;
  for (int32_t line = std::max(st.PageLine, 0); line <= st.LineCount;
       line = PageEndLine(st, line)) {
    ++count.pages;
  }
  count.pages = std::max(count.pages, count.page);
  return count;
}

namespace {

void ReportEnd(ReaderState& st) {
  MainForm& form = *st.MainForm;
  SetReading(st, false);
  form.SetCaption(Caption::Command2, kStartCaption);
  st.PageLine = st.CurLine;
  form.SetCaption(Caption::Label1, "");
  st.TextEnded = kTrue;
}

void ShowPercentage(ReaderState& st) {
  st.MainForm->SetCaption(Caption::Label7, PercentReadCaption(st));
}

}  // namespace

void AssemblePage(ReaderState& st) {
  AssemblePageText(st);
  ShowTimeLeftAndShare(st);
}

void ShowTimeLeftAndShare(ReaderState& st) {
  st.MainForm->SetCaption(Caption::Label5,
                          st.TextEnded != kFalse ? std::string(kEndCaption) : TimeLeftPlain(st));
  ShowPercentage(st);
}

void AssemblePageText(ReaderState& st) {
  // A page may begin on the last line, so that the last line of a book is
  // read too; the closing message then goes on the page that holds it.
  const bool build =
      st.LineCount > st.PageLine || (st.LineCount > 0 && st.PageLine == st.LineCount);
  if (build) {
    BuildPage(st);
  } else {
    ReportEnd(st);
  }
  if (st.CurLine < INT32_MAX) ++st.CurLine;
  st.CaretPos = 0;
  st.PageLen = static_cast<int32_t>(st.PageText.size());
  if (st.EnToRus != kFalse) {
    for (char& c : st.PageText) c = static_cast<char>(kLookAlikes[static_cast<unsigned char>(c)]);
  }
  if (build && st.CurLine > st.LineCount) st.PageText += kClosingMessage;
}

}  // namespace chtets
