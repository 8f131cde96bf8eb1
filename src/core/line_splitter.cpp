#include "core/line_splitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/noted_lines.h"

namespace chtets {

const char* const kTextCutWarning = "{wait 10}.Attention! Text is not completed?";

namespace {

using Piece = LineStore::Piece;

// A first line longer than this comes from a file with LF line ends.
constexpr size_t kSplitLength = 20000;

// Where the next `sep` lies in text from `from` on, or text.size().
size_t Find(std::string_view text, size_t from, char sep) {
  const void* at = std::memchr(text.data() + from, sep, text.size() - from);
  return at == nullptr ? text.size()
                       : static_cast<size_t>(static_cast<const char*>(at) - text.data());
}

// Where the next CR lies from `from` on, or text.size(): taken from the CRs
// a conversion noted while they last, searched for after them.
class CrFinder {
 public:
  CrFinder(std::string_view text, const LineEnds* ends) : text_(text), ends_(ends) {}

  size_t Next(size_t from) {
    if (ends_ != nullptr) {
      const std::vector<size_t>& crs = ends_->crs;
      while (next_ < crs.size() && crs[next_] < from) ++next_;
      if (next_ < crs.size()) return crs[next_];
      if (ends_->Complete()) return text_.size();
    }
    return Find(text_, from, '\r');
  }

  // The noted CRs not yet passed, from `from` on.
  std::vector<size_t>::const_iterator NotedFrom(size_t from) {
    if (ends_ == nullptr) return {};
    Next(from);
    return ends_->crs.begin() + static_cast<ptrdiff_t>(next_);
  }
  std::vector<size_t>::const_iterator NotedEnd() const {
    return ends_ == nullptr ? std::vector<size_t>::const_iterator{} : ends_->crs.end();
  }
  void Passed(std::vector<size_t>::const_iterator at) {
    if (ends_ != nullptr) next_ = static_cast<size_t>(at - ends_->crs.begin());
  }

 private:
  std::string_view text_;
  const LineEnds* ends_;
  size_t next_ = 0;  // the first noted CR not yet passed
};

// The pieces of the first line (the whole of line) between its LFs, after
// the first `first` entries of lines.
bool SplitAtLf(std::string_view line, size_t max_pieces, std::vector<Piece>& lines) {
  size_t start = 0;
  while (true) {
    const size_t lf = Find(line, start, '\n');
    if (lf == line.size()) {
      lines.push_back({start, line.size() - start});
      return false;
    }
    if (lines.size() == max_pieces) return true;
    lines.push_back({start, lf - start});
    start = lf + 1;
  }
}

// The lines of text cut at its CRs, after the entries lines has, until it
// has max_lines entries; the first byte of each (the CR of an empty one) goes
// to firsts when it is given.
bool SplitAtCr(std::string_view text, size_t max_lines, CrFinder& crs, std::vector<Piece>& lines,
               std::string* firsts) {
  const char* const data = text.data();
  const size_t size = text.size();
  // The CRs noted go by without a search.
  const auto noted = crs.NotedFrom(0);
  const auto noted_end = crs.NotedEnd();
  const auto n = static_cast<size_t>(noted_end - noted);
  NextLine after_noted;
  const size_t before = lines.size();
  if (n > 0) AddNotedLines(&*noted, n, data, after_noted, lines, firsts, max_lines);
  crs.Passed(noted + static_cast<ptrdiff_t>(lines.size() - before));
  size_t start = after_noted.start;
  if (after_noted.after_cr && start < size && data[start] == '\n') ++start;
  while (start < size) {
    if (lines.size() >= max_lines) return true;
    const size_t next = crs.Next(start);
    lines.push_back({start, next - start});
    if (firsts != nullptr) firsts->push_back(data[start]);
    start = next + 1;
    if (start < size && data[start] == '\n') ++start;
  }
  return false;
}

// CutLines, the pieces put after the entries lines has (each counted as a
// line taken); lines has room reserved for them all. firsts, when given,
// gets the first byte of each line cut at CRs, none for a first line cut at
// its LFs.
bool CutInto(std::string_view text, const LineRules& rules, const LineEnds* ends,
             std::vector<Piece>& lines, std::string* firsts = nullptr) {
  const size_t before = lines.size();
  CrFinder crs(text, ends);
  const std::string_view first = text.substr(0, crs.Next(0));
  // A long first line without any LF has nothing to split; taking it as
  // split would drop every line after it.
  if (rules.max_split_pieces > 0 && first.size() > kSplitLength &&
      first.find('\n') != std::string_view::npos) {
    return SplitAtLf(first, before + static_cast<size_t>(rules.max_split_pieces), lines);
  }
  lines.reserve(before + std::min(text.size() / 32, static_cast<size_t>(rules.max_lines)) + 1);
  return SplitAtCr(text, before + static_cast<size_t>(rules.max_lines), crs, lines, firsts);
}

// Ends the table of text's lines that LineReach noted (every line a CR
// ends, up to kFileLines) as CutInto would end it; false when CutInto must
// cut the text itself, for rules of other limits or a first line it splits.
bool EndFoundLines(std::string_view text, const LineRules& rules, std::vector<Piece>& table,
                   bool& cut) {
  if (rules.max_lines != kFileLines.max_lines || table.empty()) return false;
  const size_t noted = table.size() - 1;
  const size_t first_end = noted > 0 ? table[1].offset + table[1].length : text.size();
  if (rules.max_split_pieces > 0 && first_end > kSplitLength &&
      text.substr(0, first_end).find('\n') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  if (noted > 0) {
    start = table.back().offset + table.back().length + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  cut = start < text.size() && noted == static_cast<size_t>(rules.max_lines);
  // Past the last CR noted there is none: what is left is the last line.
  if (start < text.size() && !cut) table.push_back({start, text.size() - start});
  return true;
}

}  // namespace

std::vector<Piece> CutLines(std::string_view text, const LineRules& rules, bool* cut,
                            const LineEnds* ends) {
  std::vector<Piece> lines;
  const bool more = CutInto(text, rules, ends, lines);
  if (cut != nullptr) *cut = more;
  return lines;
}

int32_t StoreLines(std::string text, LineStore& store, const LineRules& rules,
                   const LineEnds* ends, bool cut_short, std::vector<Piece>* found,
                   std::string* first_bytes) {
  // Laid out as the store keeps its lines (entry 0 the empty line), with
  // room for the warning, so that the store takes it over as it is.
  std::vector<Piece> table;
  bool cut = false;
  if (found != nullptr && EndFoundLines(text, rules, *found, cut)) {
    table = std::move(*found);
    found->clear();
  } else {
    const size_t most = static_cast<size_t>(std::max(rules.max_lines, rules.max_split_pieces)) + 2;
    const size_t expected =
        ends != nullptr && ends->Complete() ? ends->crs.size() + 3 : text.size() / 32 + 3;
    table.reserve(std::min(most, expected));
    table.push_back({0, 0});
    if (first_bytes != nullptr) {
      first_bytes->clear();
      first_bytes->reserve(std::min(most, expected));
    }
    cut = CutInto(text, rules, ends, table, first_bytes);
  }
  if (cut || cut_short) {
    // What lies past the last line can never be read: it is let go, and the
    // reachable text moves to a buffer of its own size when that is much
    // smaller than the text read (so that the copy never makes the peak more
    // than a fifth larger).
    const size_t end = table.size() == 1 ? 0 : table.back().offset + table.back().length;
    const size_t warning = std::strlen(kTextCutWarning);
    if (end <= text.size() / 5) {
      std::string reachable;
      reachable.reserve(end + warning);
      reachable.append(text, 0, end);
      text = std::move(reachable);
    } else {
      text.resize(end);
    }
    table.push_back({text.size(), warning});
    text += kTextCutWarning;
  }
  const auto n = static_cast<int32_t>(table.size() - 1);
  store.Fill(std::move(text), std::move(table));
  return n;
}

}  // namespace chtets
