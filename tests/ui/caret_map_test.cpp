#include "ui/caret_map.h"

#include <gtest/gtest.h>

#include <string>

namespace chtets {
namespace {

struct MapCase {
  int32_t reader;
  int32_t widget;
};

// "ab" CR LF "cd" CR LF CR LF "e": the widget holds "ab|cd||e".
const std::string kText = "ab\r\ncd\r\n\r\ne";

TEST(CaretMapTest, ReaderPositionsLandOnTheWidgetsCharacters) {
  const CaretMap map(kText);
  const MapCase cases[] = {
      {0, 0}, {2, 2},                    // before the first CR: nothing to take off
      {3, 2},                            // between CR and LF: the end of that line
      {4, 3}, {6, 5},  {7, 5},  {8, 6},  // after one pair; the second pair's middle
      {9, 6}, {10, 7}, {11, 8},          // the empty line's middle, then the last line
  };
  for (const MapCase& c : cases) EXPECT_EQ(map.ToWidget(c.reader), c.widget) << c.reader;
}

TEST(CaretMapTest, WidgetPositionsComeBackAfterTheirLineFeed) {
  const CaretMap map(kText);
  const MapCase cases[] = {{0, 0}, {2, 2}, {4, 3}, {6, 5}, {8, 6}, {10, 7}, {11, 8}};
  for (const MapCase& c : cases) {
    EXPECT_EQ(map.FromWidget(c.widget), c.reader) << c.widget;
    EXPECT_EQ(map.ToWidget(map.FromWidget(c.widget)), c.widget) << c.widget;
  }
}

TEST(CaretMapTest, LoneCarriageReturnsAndLineFeedsKeepTheirCount) {
  // Each is one block separator in the widget and one character here.
  const CaretMap map("a\rb\nc\n\rd");
  for (int32_t pos = 0; pos <= 8; ++pos) {
    EXPECT_EQ(map.ToWidget(pos), pos);
    EXPECT_EQ(map.FromWidget(pos), pos);
  }
}

TEST(CaretMapTest, ACarriageReturnBeforeAPairIsItsOwnLineEnd) {
  // CR CR LF: a lone CR, then a pair.
  const CaretMap map("a\r\r\nb");
  EXPECT_EQ(map.ToWidget(2), 2);
  EXPECT_EQ(map.ToWidget(3), 2);
  EXPECT_EQ(map.ToWidget(4), 3);
  EXPECT_EQ(map.FromWidget(3), 4);
}

}  // namespace
}  // namespace chtets
