#pragma once

#include <cstdint>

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
class CharSeconds {
 public:
  explicit CharSeconds(const TimingCoefficients& k);
  float Cost(unsigned char c);

 private:
  float table_[256];  // cost of each code where it depends on nothing before
  const TimingCoefficients k_;
  unsigned char prev_ = 0;
  unsigned char last_mark_ = 0;
};

// Samples at most 100 lines of the text and sets SecPerLine and Label5.
// Needs LineCount > 0.
void EstimateSecPerLine(ReaderState& st);

}  // namespace chtets
