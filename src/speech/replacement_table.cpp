#include "speech/replacement_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/cp1251.h"
#include "platform/files.h"
#include "speech/piece_index.h"

namespace chtets {
namespace {

// Reads the lines of a CP1251 text file: each ends at CR, an LF right after
// the CR belongs to the line end, a lone LF stays in the line.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }

  // The next line; false at the end of the file.
  bool Read(std::string& line) {
    if (AtEnd()) return false;
    size_t end = bytes_.find('\r', pos_);
    if (end == std::string_view::npos) end = bytes_.size();
    line.assign(bytes_.substr(pos_, end - pos_));
    pos_ = end + 1;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

// Applies one pair to every occurrence in text (see ApplyReplacementTable)
// and tells index what changed.
//
// Rather than splicing in place, the result is built in one pass: out holds
// the text before the scan position, pending (when held) the one character at
// the scan position that a replacement left behind, and src from j on the
// text after it that no replacement has touched yet.
void ApplyPair(std::string& text, std::string_view from, std::string_view to, PieceIndex& index) {
  // A text replaced by itself changes nothing, wherever the scan goes on.
  if (from.empty() || from == to || !index.MayContain(from)) return;
  const size_t anchor = index.RarestOffset(from);
  if (FindFrom(text, from, 0, anchor) == std::string::npos) return;
  const bool recreates = from.size() == 1 && !to.empty() && to.back() == from[0];
  const bool grows = to.size() > from.size();
  const std::string src = std::move(text);
  std::string out;
  out.reserve(src.size());
  std::vector<size_t> changed;  // where replacements were put in out
  size_t j = 0;
  bool has_pending = false;
  char pending = 0;
  while (true) {
    const size_t ahead = (has_pending ? 1 : 0) + (src.size() - j);
    if (ahead < from.size()) break;
    if (has_pending) {
      if (pending != from[0] || src.compare(j, from.size() - 1, from.substr(1)) != 0) {
        out += pending;  // no match here: go on with the untouched text
        has_pending = false;
        continue;
      }
    } else {
      const size_t m = FindFrom(src, from, j, anchor);
      if (m == std::string::npos) break;
      out.append(src, j, m - j);
      j = m;
    }
    // A match at the scan position.
    if (grows && out.size() + ahead - from.size() + to.size() > kMaxSpeechLength) {
      if (has_pending) {
        out += pending;
      } else {
        out += src[j++];
      }
      has_pending = false;
      continue;
    }
    j += from.size() - (has_pending ? 1 : 0);
    has_pending = false;
    index.Replaced(from, to);
    if (recreates) {
      changed.push_back(out.size());
      out += to;
    } else if (!to.empty()) {
      changed.push_back(out.size());
      out.append(to.substr(0, to.size() - 1));
      pending = to.back();
      has_pending = true;
    } else if (!out.empty()) {
      pending = out.back();
      out.pop_back();
      has_pending = true;
      changed.push_back(out.size());
    }
  }
  if (has_pending) out += pending;
  out.append(src, j);
  text = std::move(out);
  // New pieces overlap what was put in, or join what a deletion brought together.
  for (size_t at : changed) index.AddPieces(text, at >= 3 ? at - 3 : 0, at + to.size() + 1);
}

}  // namespace

void LoadReplacementTable(ReaderState& st) {
  LoadReplacementTableFrom(st, st.AppDir + kReplacementFileName);
}

void LoadReplacementTableFrom(ReaderState& st, const std::string& path) {
  // A file that cannot be read in full still gives the pairs read before the
  // failure.
  std::string bytes;
  ReadWholeFile(path, bytes);
  LineReader lines(bytes);
  int16_t k = 0;
  while (!lines.AtEnd() && k < kMaxReplacements) {
    ++k;
    lines.Read(st.ReplaceFrom[k]);
    if (!lines.Read(st.ReplaceTo[k])) st.ReplaceTo[k].clear();
    if (st.ReplaceFrom[k].empty()) {
      --k;
      break;
    }
  }
  st.ReplaceCount = k;
  for (int16_t i = 1; i <= st.ReplaceCount; ++i) {
    LowerCp1251InPlace(st.ReplaceFrom[i]);
    LowerCp1251InPlace(st.ReplaceTo[i]);
  }
}

void ApplyReplacementTable(const ReaderState& st, std::string& text) {
  const int16_t count = std::min<int16_t>(st.ReplaceCount, kMaxReplacements);
  if (count <= 0) return;
  PieceIndex index(text);
  for (int16_t k = 1; k <= count; ++k) {
    ApplyPair(text, st.ReplaceFrom[k], st.ReplaceTo[k], index);
  }
}

}  // namespace chtets
