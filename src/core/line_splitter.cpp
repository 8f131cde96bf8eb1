#include "core/line_splitter.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
      // The byte after a CR is looked at for an LF; a text converted a while
      // ago has left the cache, so it is asked for some lines ahead.
      if (next_ + kAhead < crs.size()) __builtin_prefetch(text_.data() + crs[next_ + kAhead]);
      if (next_ < crs.size()) return crs[next_];
      if (ends_->Complete()) return text_.size();
    }
    return Find(text_, from, '\r');
  }

 private:
  static constexpr size_t kAhead = 16;

  std::string_view text_;
  const LineEnds* ends_;
  size_t next_ = 0;  // the first noted CR not yet passed
};

// The pieces of the first line (the whole of line) between its LFs.
bool SplitAtLf(std::string_view line, int32_t max_pieces, std::vector<Piece>& lines) {
  size_t start = 0;
  while (true) {
    const size_t lf = Find(line, start, '\n');
    if (lf == line.size()) {
      lines.push_back({start, line.size() - start});
      return false;
    }
    if (lines.size() == static_cast<size_t>(max_pieces)) return true;
    lines.push_back({start, lf - start});
    start = lf + 1;
  }
}

bool SplitAtCr(std::string_view text, int32_t max_lines, CrFinder& crs, std::vector<Piece>& lines) {
  size_t start = 0;
  while (start < text.size()) {
    if (lines.size() == static_cast<size_t>(max_lines)) return true;
    const size_t cr = crs.Next(start);
    lines.push_back({start, cr - start});
    start = cr + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return false;
}

}  // namespace

std::vector<Piece> CutLines(std::string_view text, const LineRules& rules, bool* cut,
                            const LineEnds* ends) {
  std::vector<Piece> lines;
  CrFinder crs(text, ends);
  const std::string_view first = text.substr(0, crs.Next(0));
  bool more = false;
  // A long first line without any LF has nothing to split; taking it as
  // split would drop every line after it.
  if (rules.max_split_pieces > 0 && first.size() > kSplitLength &&
      first.find('\n') != std::string_view::npos) {
    more = SplitAtLf(first, rules.max_split_pieces, lines);
  } else {
    lines.reserve(std::min(text.size() / 32, static_cast<size_t>(rules.max_lines)) + 1);
    more = SplitAtCr(text, rules.max_lines, crs, lines);
  }
  if (cut != nullptr) *cut = more;
  return lines;
}

int32_t StoreLines(std::string text, LineStore& store, const LineRules& rules,
                   const LineEnds* ends, bool cut_short) {
  bool cut = false;
  std::vector<Piece> lines = CutLines(text, rules, &cut, ends);
  if (cut || cut_short) {
    // What lies past the last line can never be read: it is let go, and the
    // reachable text moves to a buffer of its own size when that is much
    // smaller than the text read (so that the copy never makes the peak more
    // than a fifth larger).
    const size_t end = lines.empty() ? 0 : lines.back().offset + lines.back().length;
    const size_t warning = std::strlen(kTextCutWarning);
    if (end <= text.size() / 5) {
      std::string reachable;
      reachable.reserve(end + warning);
      reachable.append(text, 0, end);
      text = std::move(reachable);
    } else {
      text.resize(end);
    }
    lines.push_back({text.size(), warning});
    text += kTextCutWarning;
  }
  const auto n = static_cast<int32_t>(lines.size());
  store.Fill(std::move(text), lines);
  return n;
}

}  // namespace chtets
