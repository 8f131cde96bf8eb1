#include "speech/replacement_table.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/cp1251.h"
#include "base/files.h"
#include "support/cp1251_text.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::Cp;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A program folder of its own for every test.
class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { st_.AppDir = dir_ + "/"; }

  void WriteTable(const std::string& name, const std::string& utf8) {
    ASSERT_TRUE(WriteWholeFile(st_.AppDir + name, Cp(utf8)));
  }

  // The pairs in use, in UTF-8.
  Pairs Loaded() const {
    Pairs pairs;
    for (int k = 1; k <= st_.ReplaceCount; ++k) {
      pairs.emplace_back(Cp1251ToUtf8(st_.ReplaceFrom[k]), Cp1251ToUtf8(st_.ReplaceTo[k]));
    }
    return pairs;
  }

  testing::TempDir temp_{"speech"};
  const std::string dir_ = temp_.path().string();
  ReaderState st_;
};

TEST_F(ReplacementFileTest, FileLinesBecomePairs) {
  struct Case {
    const char* file;
    Pairs pairs;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n a \r\n", {}},
      {" ДА \r\n Нет \r\n", {{" да ", " нет "}}},
      // A last empty line is no pair; an empty line in the middle ends the table.
      {" да \r\n нет \r\n\r\n", {{" да ", " нет "}}},
      {" да \r\n нет \r\n\r\n б \r\n в \r\n", {{" да ", " нет "}}},
      // An empty replacement deletes, also when the file ends after the find line.
      {" x \r\n\r\n y \r\n z \r\n", {{" x ", ""}, {" y ", " z "}}},
      {" да \r\n нет \r\n x \r\n", {{" да ", " нет "}, {" x ", ""}}},
      {" да \r\n нет \r\n x ", {{" да ", " нет "}, {" x ", ""}}},
      // A line ends at CR; a lone LF stays in the line; nothing is trimmed.
      {"a\nb\r\nc\rd", {{"a\nb", "c"}, {"d", ""}}},
      {"  Пробелы  \r\n  \r\n", {{"  пробелы  ", "  "}}},
  };
  for (const Case& c : cases) {
    st_.ReplaceTo[2] = "stale";
    WriteTable(kReplacementFileName, c.file);
    LoadReplacementTable(st_);
    EXPECT_EQ(Loaded(), c.pairs) << c.file;
  }
}

TEST_F(ReplacementFileTest, MissingFileGivesAnEmptyTable) {
  st_.ReplaceCount = 5;
  LoadReplacementTable(st_);
  EXPECT_EQ(st_.ReplaceCount, 0);
}

TEST_F(ReplacementFileTest, FileNameMatchesWithoutCase) {
  WriteTable("zamena.TXT", " ДА \r\n Нет \r\n");
  LoadReplacementTable(st_);
  EXPECT_EQ(Loaded(), (Pairs{{" да ", " нет "}}));
}

TEST_F(ReplacementFileTest, PairsAfterTheThousandthAreIgnored) {
  std::string file;
  for (int k = 1; k <= 1005; ++k) file += "f" + std::to_string(k) + "\r\nt\r\n";
  WriteTable(kReplacementFileName, file);
  LoadReplacementTable(st_);
  EXPECT_EQ(st_.ReplaceCount, 1000);
  EXPECT_EQ(st_.ReplaceFrom[1000], "f1000");
}

std::string Apply(const Pairs& pairs, std::string text) {
  ReaderState st;
  for (const auto& [from, to] : pairs) {
    ++st.ReplaceCount;
    st.ReplaceFrom[st.ReplaceCount] = Cp(from);
    st.ReplaceTo[st.ReplaceCount] = Cp(to);
  }
  text = Cp(text);
  ApplyReplacementTable(st, text);
  return Cp1251ToUtf8(text);
}

TEST(ApplyReplacementTableTest, EveryOccurrenceLeftToRight) {
  struct Case {
    Pairs pairs;
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {{}, " да да ", " да да "},
      {{{" очень длинное ", " x "}}, " да ", " да "},
      {{{" да ", " да "}}, " да да ", " да да "},
      // The closing space of one replacement opens the next match.
      {{{" да ", " нет "}}, " да да да ", " нет нет нет "},
      // The scan goes on from the last character put in, or from the one
      // before a deletion, so the result can match again.
      {{{"aba", "a"}}, "ababa", "a"},
      {{{"ab", ""}}, "aabb", ""},
      // Later pairs see what earlier ones made, earlier ones never see later ones.
      {{{"a", "b"}, {"b", "c"}}, "ab", "cc"},
      {{{"b", "c"}, {"a", "b"}}, "ab", "bc"},
      // One character that ends its own replacement is replaced once per
      // occurrence instead of for ever.
      {{{"а", "а"}}, " мама ", " мама "},
      {{{"а", "аа"}}, " мама ", " маамаа "},
      {{{"a", "ba"}, {" ", " "}}, "aa a", "baba ba"},
  };
  for (const Case& c : cases) EXPECT_EQ(Apply(c.pairs, c.text), c.result) << c.text;
}

TEST(ApplyReplacementTableTest, GrowthStopsAtTheLengthLimit) {
  const Pairs doubling(30, {"a", "aa"});
  EXPECT_EQ(Apply(doubling, std::string(100, 'a')).size(), kMaxSpeechLength);

  // A text already past the limit takes no growing replacement, but others.
  const std::string long_text = std::string(40000, 'b') + " да да ";
  EXPECT_EQ(Apply({{" да ", " нет "}}, long_text), long_text);
  EXPECT_EQ(Apply({{" да ", " "}}, long_text), std::string(40000, 'b') + " ");
}

// The scan done the slow way, position by position, 1-based as documented.
std::string ScanSlowly(std::string s, const std::string& from, const std::string& to) {
  long p = 1;
  const long l1 = static_cast<long>(from.size());
  const long l2 = static_cast<long>(to.size());
  while (p <= static_cast<long>(s.size()) - l1 + 1) {
    if (s.compare(p - 1, l1, from) == 0) {
      s.replace(p - 1, l1, to);
      p = std::max(1L, p + l2 - 1);
    } else {
      ++p;
    }
  }
  return s;
}

TEST(ApplyReplacementTableTest, SameResultAsTheSlowScan) {
  struct Mix {
    std::string alphabet;
    size_t longest_text;
    int16_t pairs;
    int rounds;
  };
  // Few characters make many overlapping matches; more characters and pairs
  // make most pairs miss, which a long table's piece index decides without
  // looking everywhere.
  const Mix mixes[] = {{"ab ", 30, 4, 3000}, {"abcdef ", 300, 40, 300}, {"abcdefghijkl ", 200, 90, 200}};
  std::mt19937 random(12345);
  ReaderState st;
  for (const Mix& mix : mixes) {
    auto word = [&](size_t min_len, size_t max_len) {
      std::string w(std::uniform_int_distribution<size_t>(min_len, max_len)(random), ' ');
      for (char& c : w) {
        c = mix.alphabet[std::uniform_int_distribution<size_t>(0, mix.alphabet.size() - 1)(random)];
      }
      return w;
    };
    for (int round = 0; round < mix.rounds; ++round) {
      st.ReplaceCount = 0;
      const std::string text = word(0, mix.longest_text);
      std::string expected = text;
      while (st.ReplaceCount < mix.pairs) {
        std::string from = word(1, 4);
        std::string to = word(0, 5);
        if (from.size() == 1 && !to.empty() && to.back() == from[0]) continue;  // never ends
        ++st.ReplaceCount;
        st.ReplaceFrom[st.ReplaceCount] = from;
        st.ReplaceTo[st.ReplaceCount] = to;
        expected = ScanSlowly(expected, from, to);
      }
      ASSERT_LE(expected.size(), kMaxSpeechLength);  // the slow scan knows no limit
      std::string actual = text;
      ApplyReplacementTable(st, actual);
      ASSERT_EQ(actual, expected) << "text '" << text << "' round " << round;

      // The origins come out the same as from the pairs applied one by one.
      std::vector<int32_t> origins(text.size());
      for (size_t i = 0; i < origins.size(); ++i) origins[i] = static_cast<int32_t>(i);
      std::string one_by_one = text;
      std::vector<int32_t> one_by_one_origins = origins;
      ReaderState single;
      single.ReplaceCount = 1;
      for (int16_t k = 1; k <= st.ReplaceCount; ++k) {
        single.ReplaceFrom[1] = st.ReplaceFrom[k];
        single.ReplaceTo[1] = st.ReplaceTo[k];
        ApplyReplacementTable(single, one_by_one, &one_by_one_origins);
      }
      std::string traced = text;
      ApplyReplacementTable(st, traced, &origins);
      ASSERT_EQ(traced, one_by_one) << "text '" << text << "' round " << round;
      ASSERT_EQ(origins, one_by_one_origins) << "text '" << text << "' round " << round;
    }
  }
}

}  // namespace
}  // namespace chtets
