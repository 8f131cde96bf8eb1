#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/line_store.h"

namespace chtets {

// Where sentences end, in lines and in page text (CP1251). One rule serves
// the page's end and the listener's moves by sentence: a sentence ends at
// ".", "?" or "!" followed by a space, a line end or nothing. Inside a line a
// mark followed by a lower-case word ("т. е. так") ends none; at a line's end
// every mark does, as a page ends there. With verse on, every line end ends a
// sentence too.

// True for ".", "?", "!" and "…" (0x85).
bool IsSentenceMark(char c);

// The last character of line that is not a space, CR or LF is a sentence
// mark (IsSentenceMark, "…" included): a sentence ends with the line.
bool EndsSentence(std::string_view line);

// The last character of line that is not a space, CR or LF is ".", "?" or
// "!": a page may end after this line. An ellipsis ends a sentence but not a
// page, so that pages stay where they have always been for every book.
bool EndsPageLine(std::string_view line);

// The offset of the first sentence start in text after offset from, or npos
// when none follows. A start is the first character of a word after a
// sentence end; spaces, CR, LF and speech commands in braces ("{wait 1}")
// between them are skipped. Offset 0 is never a start: whether a sentence
// begins there depends on what comes before the text.
size_t NextSentenceStart(std::string_view text, size_t from, bool verse);

// The offset of the last sentence start in text at or before offset at, or
// npos when no sentence starts in text up to there (offset 0 not counted).
size_t SentenceStartAtOrBefore(std::string_view text, size_t at, bool verse);

// True when a sentence begins at the start of line `line` of lines: the last
// line before it that holds more than spaces ends a sentence (EndsSentence),
// verse is on, or there is no such line within the 1000 lines before it.
bool SentenceBeginsAtLine(const LineStore& lines, int32_t line, bool verse);

}  // namespace chtets
