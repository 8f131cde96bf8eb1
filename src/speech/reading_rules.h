#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chtets {

// Writes out in Russian words what a voice misreads in a speech text:
// - Roman numerals after "глава", "часть", "том", ... as the ordinal agreeing
//   with that word, before "век" as the ordinal in its case, after a name as
//   the ordinal ("пётр первый"), alone on a line as the cardinal;
// - a year before "год", "года", "г.", ... as the ordinal in that word's case
//   (the preposition before it deciding for "г."), a day before a month,
//   numbers with a case ending ("2-я" as "вторая");
// - common abbreviations ("т. е.", "ул.", "км", ...), a number before a unit
//   in the unit's form ("пять километров", "один рубль").
// Everything else, other numbers and Latin words included, stays as it is,
// and so does whatever the rules cannot say (a number too long for words).
//
// speech is a speech text as the builder holds it once the replacement table
// has run: lower case, every mark a word of its own between spaces. page is
// the text it was made from; origins holds, for each character of speech,
// the offset in page of the character it came from. The rules look at page
// for what the speech text has lost (letter case, hyphens, commas, line
// breaks) and only rewrite words written there as the speech text has them,
// so what a replacement made stays. origins is kept in step: the words a
// number or an abbreviation became take the origin of its first character.
void ApplyReadingRules(std::string_view page, std::string& speech, std::vector<int32_t>& origins);

}  // namespace chtets
