#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/cost_counts.h"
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

// The speaking cost of stored characters, one at a time, CP1251 codes, each
// priced by its CostKind (cost_counts.h). It remembers the character before
// and the last one that was not a space, CR or LF, across line ends; start a
// new one for each computation. A run such as "?!" or "..." costs one mark.
class CharSeconds {
 public:
  explicit CharSeconds(const TimingCoefficients& k);

  // The cost of c, which then becomes the character before the next one.
  float Cost(unsigned char c) {
    const float cost = cost_[context_ << 8 | c];
    context_ = (context_ & keep_[c]) | set_[c];
    return cost;
  }

  // sum plus the cost of every character of chars in turn, rounded to a float
  // after each addition: the same as adding Cost of each one by one.
  float Add(float sum, std::string_view chars);

 private:
  // Costs are looked up by context (CharKinds) and code, and the next
  // context is (context & keep_) | set_ of the code, so a long text is
  // counted without a branch per character.
  static constexpr int kContexts = CharKinds::kContexts;

  float cost_[kContexts * 256];
  uint8_t keep_[256];
  uint8_t set_[256];
  uint8_t context_ = 0;
};

// Samples at most 100 lines of the text and sets SecPerLine and Label5: a text
// of under 100 lines whole, a longer one from a third of the way in (at most
// from line 100) for a tenth of its lines (at most 100). PageAdd enters the
// sample once. Needs LineCount > 0; with no lines it changes nothing.
void EstimateSecPerLine(ReaderState& st);

}  // namespace chtets
