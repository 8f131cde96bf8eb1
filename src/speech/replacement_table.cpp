#include "speech/replacement_table.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "base/cp1251.h"
#include "base/files.h"
#include "speech/piece_index.h"
#include "speech/speech_chars.h"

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

// One pass of a pair over a text, left to right (see ApplyReplacementTable).
//
// Rather than splicing the text at every match, the pass builds the result as
// it goes: out_ holds the text before the scan position, pending_ (when held)
// the one character at the scan position that a replacement left behind, and
// src_ from j_ on the text after it that no replacement has touched.
class PairScan {
 public:
  // src_origins, when given, holds where each character of src came from;
  // the pass then keeps the same for its result.
  PairScan(const std::string& src, std::string_view from, std::string_view to, size_t anchor,
           const std::vector<int32_t>* src_origins)
      : src_(src),
        from_(from),
        to_(to),
        anchor_(anchor),
        recreates_(from.size() == 1 && !to.empty() && to.back() == from[0]),
        src_origins_(src_origins) {
    out_.reserve(src.size());
    if (src_origins_ != nullptr) out_origins_.reserve(src.size());
  }

  // Moves the scan position to the next match; false when there is none.
  bool FindNext() {
    while (Ahead() >= from_.size()) {
      if (!has_pending_) {
        const size_t m = FindFrom(src_, from_, j_, anchor_);
        if (m == std::string::npos) return false;
        Copy(m - j_);
        return true;
      }
      if (pending_ == from_[0] && src_.compare(j_, from_.size() - 1, from_.substr(1)) == 0) {
        return true;
      }
      CommitPending();
    }
    return false;
  }

  // The replacement of the match would make the text longer than the limit.
  bool PassesLimit() const {
    return to_.size() > from_.size() &&
           out_.size() + Ahead() - from_.size() + to_.size() > kMaxSpeechLength;
  }

  // Leaves the match as it is and goes on at the next character.
  void StepOver() {
    if (has_pending_) {
      CommitPending();
    } else {
      Copy(1);
    }
  }

  // Replaces the match and goes on at the last character put in, or at the one
  // before the match when nothing is put in. A pair that would find itself
  // there again goes on after what it put in.
  // What is put in comes from where the match began.
  void Replace() {
    const int32_t origin = !Traced() ? 0 : has_pending_ ? pending_origin_ : (*src_origins_)[j_];
    j_ += from_.size() - (has_pending_ ? 1 : 0);
    has_pending_ = false;
    if (recreates_) {
      changed_.push_back(out_.size());
      PutIn(to_, origin);
    } else if (!to_.empty()) {
      changed_.push_back(out_.size());
      PutIn(to_.substr(0, to_.size() - 1), origin);
      Hold(to_.back(), origin);
    } else if (!out_.empty()) {
      Hold(out_.back(), Traced() ? out_origins_.back() : 0);
      out_.pop_back();
      if (Traced()) out_origins_.pop_back();
      changed_.push_back(out_.size());
    }
  }

  // The text as the pass left it.
  std::string Finish() {
    if (has_pending_) CommitPending();
    Copy(src_.size() - j_);
    return std::move(out_);
  }

  // Where each character of the result came from, after Finish.
  std::vector<int32_t> TakeOrigins() { return std::move(out_origins_); }

  // Where replacements went into the result (a deletion: where it closed up).
  const std::vector<size_t>& changed() const { return changed_; }

 private:
  size_t Ahead() const { return (has_pending_ ? 1 : 0) + (src_.size() - j_); }
  bool Traced() const { return src_origins_ != nullptr; }
  // Moves n characters of src from j_ on into the result.
  void Copy(size_t n) {
    out_.append(src_, j_, n);
    if (Traced()) {
      const auto from = src_origins_->begin() + static_cast<std::ptrdiff_t>(j_);
      out_origins_.insert(out_origins_.end(), from, from + static_cast<std::ptrdiff_t>(n));
    }
    j_ += n;
  }
  void PutIn(std::string_view text, int32_t origin) {
    out_ += text;
    if (Traced()) out_origins_.insert(out_origins_.end(), text.size(), origin);
  }
  void Hold(char c, int32_t origin) {
    pending_ = c;
    pending_origin_ = origin;
    has_pending_ = true;
  }
  void CommitPending() {
    out_ += pending_;
    if (Traced()) out_origins_.push_back(pending_origin_);
    has_pending_ = false;
  }

  const std::string& src_;
  const std::string_view from_;
  const std::string_view to_;
  const size_t anchor_;
  const bool recreates_;
  std::string out_;
  size_t j_ = 0;
  bool has_pending_ = false;
  char pending_ = 0;
  int32_t pending_origin_ = 0;
  std::vector<size_t> changed_;
  const std::vector<int32_t>* src_origins_;
  std::vector<int32_t> out_origins_;
};

// Below this many pairs a scan of the text per pair costs less than building
// the piece index that would spare most of the scans.
constexpr int16_t kIndexedFrom = 64;

// Without the index, the character of from the scan looks for besides its
// ends: the middle one, unless a letter or digit is to be had. A table's
// pairs are mostly words between spaces (" т . е . "), whose ends and middle
// are spaces, which the text has at every word.
size_t AnchorOf(std::string_view from) {
  const SpeechCharTable& chars = SpeechChars();
  const size_t middle = from.size() / 2;
  if (chars.kind[static_cast<unsigned char>(from[middle])] == kWord) return middle;
  for (size_t k = 0; k < from.size(); ++k)
    if (chars.kind[static_cast<unsigned char>(from[k])] == kWord) return k;
  return middle;
}

// Applies one pair to every occurrence in text and tells index, when there is
// one, what changed.
void ApplyPair(std::string& text, std::string_view from, std::string_view to, PieceIndex* index,
               std::vector<int32_t>* origins) {
  // A text replaced by itself changes nothing, wherever the scan goes on.
  if (from.empty() || from == to) return;
  if (index != nullptr && !index->MayContain(from)) return;
  const size_t anchor = index != nullptr ? index->RarestOffset(from) : AnchorOf(from);
  if (FindFrom(text, from, 0, anchor) == std::string::npos) return;
  const std::string src = std::move(text);
  std::vector<int32_t> src_origins;
  if (origins != nullptr) src_origins = std::move(*origins);
  PairScan scan(src, from, to, anchor, origins != nullptr ? &src_origins : nullptr);
  while (scan.FindNext()) {
    if (scan.PassesLimit()) {
      scan.StepOver();
    } else {
      scan.Replace();
      if (index != nullptr) index->Replaced(from, to);
    }
  }
  text = scan.Finish();
  if (origins != nullptr) *origins = scan.TakeOrigins();
  if (index == nullptr) return;
  for (size_t at : scan.changed()) index->PutIn(text, at, to.size());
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

void ApplyReplacementTable(const ReaderState& st, std::string& text,
                           std::vector<int32_t>* origins) {
  const int16_t count = std::min<int16_t>(st.ReplaceCount, kMaxReplacements);
  if (count <= 0) return;
  std::optional<PieceIndex> index;
  if (count >= kIndexedFrom) index.emplace(text);
  for (int16_t k = 1; k <= count; ++k) {
    ApplyPair(text, st.ReplaceFrom[k], st.ReplaceTo[k], index ? &*index : nullptr, origins);
  }
}

}  // namespace chtets
