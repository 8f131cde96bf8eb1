#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/reader_state.h"

namespace chtets {

// The timing coefficients a cost is counted with.
struct TimingCoefficients {
  float SecPerLetter = 0;
  float SecPerDigit = 0;
  float SecPerPunct = 0;
  float SecPerSpace = 0;
  float PageMul = 0;
  float PageAdd = 0;
};
TimingCoefficients CoefficientsOf(const ReaderState& st);

// The speaking cost of stored characters, one at a time, CP1251 codes. It
// remembers the character before and the last one that was not a space, CR
// or LF, across line ends; start a new one for each computation.
//
// A space costs SecPerSpace only after a letter, a comma or a hyphen; ".",
// "!" and "?" cost SecPerPunct only when the last mark was none of them, so a
// run such as "?!" or "..." costs one mark. Every other code has a fixed cost.
class CharSeconds {
 public:
  explicit CharSeconds(const TimingCoefficients& k);

  // The cost of c, which then becomes the character before the next one.
  float Cost(unsigned char c) {
    float cost = table_[c];
    if (c == ' ') {
      cost = kSpaceCounts[prev_] ? k_.SecPerSpace : 0.0f;
    } else if (kStop[c]) {
      cost = kStop[last_mark_] ? 0.0f : k_.SecPerPunct;
    }
    prev_ = c;
    if (c != ' ' && c != '\r' && c != '\n') last_mark_ = c;
    return cost;
  }

 private:
  // Codes after which a space is spoken as a pause: letters, "," and "-".
  static constexpr std::array<bool, 256> kSpaceCounts = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c) {
      t[c] = c >= 192 || (c >= 65 && c <= 122) || c == ',' || c == '-' || c == 184 || c == 168;
    }
    return t;
  }();
  // ".", "!" and "?": a run of them is spoken as one mark.
  static constexpr std::array<bool, 256> kStop = [] {
    std::array<bool, 256> t{};
    t['.'] = t['!'] = t['?'] = true;
    return t;
  }();

  float table_[256];  // cost of each code where it depends on nothing before
  const TimingCoefficients k_;
  unsigned char prev_ = 0;
  unsigned char last_mark_ = 0;
};

// The caption of Label5 for the time left: SecPerLine x (LineCount - CurLine)
// as " " H " час" " " M " мин", H and M each with one leading space when not
// negative. CP1251.
std::string TimeLeftCaption(const ReaderState& st);

// Samples at most 100 lines of the text and sets SecPerLine and Label5: a text
// of under 100 lines whole, a longer one from a third of the way in (at most
// from line 100) for a tenth of its lines (at most 100). PageAdd enters the
// sample once. Needs LineCount > 0; with no lines it changes nothing.
void EstimateSecPerLine(ReaderState& st);

}  // namespace chtets
