#pragma once

#include <string>

#include "reading/reader.h"

namespace chtets {

// Moves by sentence (Ctrl+Left, Ctrl+Right; also what a media player's
// Previous and Next call). Sentences are those of sentence_ends.h, with
// verse as the "Стихи" switch has it. While reading, reading goes on from
// the sentence reached; while stopped, that sentence is said. The place is
// saved as a page turn saves it.

// Back to the start of the sentence being heard (or the caret's while
// stopped); called again within kRepeatSeconds of the last call, one more
// sentence back each time. A sentence that begins on an earlier line than
// the shown page's first is reached on a page assembled from that line.
// At the start of the book: "начало книги" is said, and the first sentence
// taken.
void PreviousSentence(Reader& r);

// The sentence from offset at of the shown page to the next sentence start
// (or the page's end), CP1251.
std::string SentenceFrom(const ReaderState& st, size_t at);

// On to the next sentence, on the next page when none follows on this one;
// at the end of the book "конец книги" is said and nothing moves.
void NextSentence(Reader& r);

}  // namespace chtets
