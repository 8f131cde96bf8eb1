#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chtets {

// The speaking time's costs, in seconds, and where the count starts.
struct SpokenCount {
  float letter = 0;
  float digit = 0;
  float mark = 0;
  float space = 0;
  bool sentence_ended = true;  // a sentence end came just before the text
  bool spaced = true;          // and after it a space
};

// Closes up words printed with a space between their letters ("в м е с т е"
// is spoken "вместе"): the space between two lone Cyrillic letters goes
// (a lone letter has a space before it and a space or the end after it), so
// runs of one-letter words join the same way. Latin letters and digits take
// no part. from holds the origin of each character of s, and goes with it.
void JoinSpacedLetters(std::string& s, std::vector<int32_t>& from);

// Drops the space before a mark (see SpeechCharTable::closes_up), with its
// origin in from (one for each character of s). The character right after a
// mark that was closed up is kept as it is: " . . ." becomes ". ..". The
// closing NUL of s closes up nothing.
//
// Returns the speaking time of what is left: the costs of its characters
// (SpeechCharTable::cost) added in turn in a float, where a run of marks
// costs one mark, a space costs only once in a run and nothing after a
// sentence end, and what comes before the first letter or digit costs as
// if a letter came just before the text, followed by a mark when
// sentence_ended and a space when spaced.
float CloseUpMarksAndCount(std::string& s, std::vector<int32_t>& from, const SpokenCount& count);

}  // namespace chtets
