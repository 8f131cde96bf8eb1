// Spoken times: the nouns agree with their numbers as Russian has it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/cp1251.h"
#include "core/time_left.h"

namespace chtets {
namespace {

TEST(SpokenHoursAndMinutesTest, NounsAgreeWithTheirNumbers) {
  // The last two digits decide before the last one: 21 takes "час", but 11 and 111 take "часов". A
  // fraction such as 1/60 is not exact in binary, so 1e-9 keeps it from falling just below a whole
  // minute.
  const struct {
    double hours;
    const char* said;
  } kCases[] = {
      {1, "1 час"},
      {2, "2 часа"},
      {4, "4 часа"},
      {5, "5 часов"},
      {11, "11 часов"},
      {12, "12 часов"},
      {14, "14 часов"},
      {21, "21 час"},
      {22, "22 часа"},
      {25, "25 часов"},
      {111, "111 часов"},
      {1 + 1.0 / 60 + 1e-9, "1 час 1 минута"},
      {2 + 3.0 / 60 + 1e-9, "2 часа 3 минуты"},
      {5.0 / 60 + 1e-9, "5 минут"},
      {11.0 / 60 + 1e-9, "11 минут"},
      {21.0 / 60 + 1e-9, "21 минута"},
      {25 + 28.0 / 60 + 1e-9, "25 часов 28 минут"},
      {0, "0 минут"},
      {-3, "0 минут"},
      {std::numeric_limits<double>::quiet_NaN(), "0 минут"},
  };
  for (const auto& c : kCases) {
    // The function returns CP1251 while the expected words are UTF-8 literals.
    EXPECT_EQ(Cp1251ToUtf8(SpokenHoursAndMinutes(c.hours)), c.said) << c.hours;
  }
}

}  // namespace
}  // namespace chtets
