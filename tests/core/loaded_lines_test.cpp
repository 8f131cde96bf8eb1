// Every book of the corpus and every fixture, read in each encoding whether
// it is in it or not (so that damaged UTF-16, stray bytes and the single-byte
// tables are all gone through), loads to the very lines it always did: each
// load's lines are compared by a hash with the table below.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/chapter_finder.h"
#include "core/code_page.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"

namespace chtets {
namespace {

using testing::FakeWorld;

// FNV-1a over the line count and every line with an end after it.
uint64_t LinesHash(const ReaderState& st) {
  uint64_t h = 14695981039346656037ull;
  const auto add = [&h](std::string_view bytes) {
    for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  };
  add(std::to_string(st.LineCount));
  for (int32_t i = 1; i <= st.LineCount; ++i) {
    add(st.Lines[i]);
    add("\n");
  }
  return h;
}

struct Golden {
  const char* file;
  // For kEncodingDetect, Dos, Win, Utf8, Utf16, Koi8r in turn.
  uint64_t hash[6];
};

constexpr int16_t kEncodings[6] = {kEncodingDetect, kEncodingDos,   kEncodingWin,
                                   kEncodingUtf8,   kEncodingUtf16, kEncodingKoi8r};

// The lines as the loader gave them before its conversions were made faster.
constexpr Golden kGolden[] = {
#include "loaded_lines_golden.inc"
};

TEST(LoadedLinesTest, EveryBookInEveryEncodingLoadsTheLinesItAlwaysDid) {
  for (const Golden& g : kGolden) {
    for (int e = 0; e < 6; ++e) {
      FakeWorld w;
      w.st.TextEncoding = kEncodings[e];
      const std::string path = std::string(CHTETS_TEST_DATA) + "/" + g.file;
      ASSERT_TRUE(LoadText(w.st, path)) << path;
      const uint64_t hash = LinesHash(w.st);
      EXPECT_EQ(hash, g.hash[e]) << g.file << " read as encoding " << kEncodings[e];
      // The chapters found on loading are those its lines hold.
      const ChapterList chapters = FindChapters(w.st.Lines, w.st.LineCount);
      ASSERT_EQ(w.st.Book.chapters.size(), chapters.size()) << g.file << " as " << kEncodings[e];
      for (size_t c = 0; c < chapters.size(); ++c) {
        EXPECT_EQ(w.st.Book.chapters[c].title, chapters[c].title);
        EXPECT_EQ(w.st.Book.chapters[c].level, chapters[c].level);
        EXPECT_EQ(w.st.Book.chapters[c].line, chapters[c].line);
      }
      if (std::getenv("CHTETS_PRINT_LINES_HASHES") != nullptr) {
        std::printf("%s %d 0x%016llxull\n", g.file, e, static_cast<unsigned long long>(hash));
      }
    }
  }
}

}  // namespace
}  // namespace chtets
