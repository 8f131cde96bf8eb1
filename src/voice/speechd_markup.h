#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chtets::voice {

// A word of a piece, in characters (code points) of the piece's text from 0.
struct WordSpan {
  size_t offset = 0;
  size_t length = 0;

  bool operator==(const WordSpan&) const = default;
};

// A piece as speech-dispatcher's SSML, with an index mark before each word so
// that the service reports each word as it begins.
struct MarkedText {
  std::string ssml;
  std::vector<WordSpan> words;  // the word the mark of each index stands before
};

// utf8 (well-formed UTF-8) as one <speak> element: its words are the runs of
// characters between white space, less the punctuation at either end (ASCII,
// quotes, dashes, the ellipsis); a run of punctuation alone is no word. The
// mark before the run of word i is named MarkName(i) (after an empty <break/>
// where the run before ends with a full stop), and "<", ">" and "&" are
// escaped, so that no text can change the markup.
MarkedText MarkWords(std::string_view utf8);

std::string MarkName(size_t index);

// The index a mark name made by MarkName stands for; nothing for any other
// name (the service may report marks of its own).
std::optional<size_t> MarkIndex(std::string_view name);

}  // namespace chtets::voice
