// The speaking time's float sum counted in whole units: every bit the same
// as adding the costs one float at a time, whatever the costs and the sum.

#include "speech/fixed_cost_sum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace chtets {
namespace {

uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

// Random disjoint masks: each place gets one of the kinds or none, the
// chance of a kind given by density (out of 8).
void RandomBlock(std::mt19937& random, int density, uint64_t (&places)[FixedCostSum::kKinds]) {
  for (uint64_t& m : places) m = 0;
  for (int p = 0; p < 64; ++p) {
    if (static_cast<int>(random() % 8) >= density) continue;
    places[random() % FixedCostSum::kKinds] |= uint64_t{1} << p;
  }
}

float AddOneAtATime(float sum, const float (&costs)[FixedCostSum::kKinds],
                    const uint64_t (&places)[FixedCostSum::kKinds]) {
  for (int p = 0; p < 64; ++p) {
    for (size_t k = 0; k < FixedCostSum::kKinds; ++k) {
      if ((places[k] >> p) & 1) sum += costs[k];
    }
  }
  return sum;
}

TEST(FixedCostSumTest, EveryBlockEndsOnTheSameFloatAsAddingOneAtATime) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  // Costs that fall half-way between units at some power of two (one bit,
  // or one and a half), costs of many units, of less than half a unit, of
  // one unit more or less than a power, 0 and -0, negative, subnormal,
  // huge and not finite ones, and the shipped defaults.
  const float kTables[][FixedCostSum::kKinds] = {
      {0.0328f, 0.25f, 0.1595f, 0.0087f},
      {0x1p-20f, 0x1.8p-20f, 0x1p-18f, 0x1.8p-17f},
      {0x1p-3f, 0x1.8p-1f, 1.0f, 3.0f},
      {0x1.000002p0f, 0x1.fffffep-1f, 0x1.000002p-7f, 0x1.fffffep-9f},
      {0.1f, 0.3f, 0.0f, -0.0f},
      {1e-7f, 1e-30f, 1e-40f, 0x1p-149f},
      {0.0328f, -0.1f, 0.25f, 0.0087f},
      {12345.678f, 1e5f, 1e30f, 3e38f},
      {0.0328f, kInf, 0.1f, 0.1f},
      {0.0328f, 0.1f, kNaN, 0.1f},
      {0.0f, 0.0f, 0.0f, 0.0f},
      {0x1.4p-15f, 0x1.2p-14f, 0x1p-10f, 7.0f},
  };
  // Sums at, just below and just above powers of two, at the ends of the
  // normal floats, and ones of no power (0, negative, not finite).
  const float kStarts[] = {0.0f,    1.0f,      std::nextafter(1.0f, 0.0f), std::nextafter(16.0f, 0.0f),
                           16.0f,   31.99f,    std::nextafter(2.0f, 4.0f), 0x1p-126f,
                           1e-40f,  0x1.fffp23f, 0x1p24f,                  3e38f,
                           -5.0f,   kInf,      kNaN,                       1000.0f};
  std::mt19937 random(20261226);
  for (const auto& costs : kTables) {
    for (float start : kStarts) {
      for (int density : {1, 4, 8}) {
        FixedCostSum sum(costs, start);
        float plain = start;
        for (int block = 0; block < 40; ++block) {
          uint64_t places[FixedCostSum::kKinds];
          RandomBlock(random, density, places);
          sum.AddBlock(places);
          plain = AddOneAtATime(plain, costs, places);
          ASSERT_EQ(Bits(sum.sum()), Bits(plain))
              << "costs " << costs[0] << " " << costs[1] << " " << costs[2] << " " << costs[3]
              << ", start " << start << ", density " << density << ", block " << block;
        }
      }
    }
  }
}

TEST(FixedCostSumTest, OneCostAtATimeUpToAndPastHalfWay) {
  // One place a block, so that each power of two is crossed in a block of
  // its own; each cost is half a unit, or one and a half, from some power of
  // two on, which the start is just below.
  const struct {
    float cost;
    float start;
  } kCases[] = {{0x1p-20f, 15.999f}, {0x1.8p-20f, 7.99f}, {0x1.8p-22f, 1.999f},
                {0.0328f, 0.0f},     {0.75f, 0.0f},       {0x1p-24f, 0.99f}};
  for (const auto& c : kCases) {
    const float costs[FixedCostSum::kKinds] = {0, c.cost, 0, 0};
    FixedCostSum sum(costs, c.start);
    float plain = c.start;
    for (int block = 0; block < 100000; ++block) {
      sum.AddBlock({0, uint64_t{1} << (block % 64), 0, 0});
      plain += c.cost;
      ASSERT_EQ(Bits(sum.sum()), Bits(plain)) << "cost " << c.cost << ", block " << block;
    }
  }
}

}  // namespace
}  // namespace chtets
