// With the reading rules off, every page of every corpus book gives the
// speech text it gave before the rules existed, byte for byte: the hashes in
// tests/data/speech/as_written_pages.txt were taken from that build.
//
// CHTETS_RECORD_GOLDEN=1 writes the file anew from this build instead.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "speech/speak_page_text.h"
#include "storage/settings_file.h"

namespace chtets {
namespace {

using testing::FakeWorld;

const std::string kGoldenPath = std::string(CHTETS_TEST_DATA) + "/speech/as_written_pages.txt";

uint64_t Fnv1a(const std::string& s) {
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// One line per page: "book page-size page-number hash"; size 0 is verse
// (Стихи) at the built-in size.
std::vector<std::string> PageHashes() {
  std::vector<std::string> lines;
  for (int book = 1; book <= 12; ++book) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d.txt", book);
    for (int16_t size : {4000, 500, 0}) {
      FakeWorld w;
      DefaultTimings(w.st);
      w.st.AsWritten = kTrue;
      if (size != 0) w.st.PageSize = size;
      w.form.SetCheckValue(Check::Check7, size == 0 ? 1 : 0);
      w.st.SecPerLine = 1;  // known, so no estimate runs
      w.st.TextEncoding = kEncodingDetect;
      EXPECT_TRUE(LoadText(w.st, std::string(CHTETS_TEST_DATA) + "/corpus/" + name)) << name;
      for (int page = 0; w.st.TextEnded == kFalse; ++page) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %d %d %016llx", name, size, page,
                      static_cast<unsigned long long>(
                          Fnv1a(MakeSpeechText(w.st, w.st.PageText).text)));
        lines.emplace_back(line);
        w.st.PageLine = w.st.CurLine;
        AssemblePage(w.st);
      }
    }
  }
  return lines;
}

TEST(AsWrittenGoldenTest, EveryCorpusPageSpeaksAsItDidBeforeTheRules) {
  const std::vector<std::string> now = PageHashes();
  if (std::getenv("CHTETS_RECORD_GOLDEN") != nullptr) {
    std::ofstream out(kGoldenPath, std::ios::binary);
    for (const std::string& line : now) out << line << '\n';
    GTEST_SKIP() << "recorded " << now.size() << " pages into " << kGoldenPath;
  }
  std::ifstream in(kGoldenPath, std::ios::binary);
  ASSERT_TRUE(in) << kGoldenPath;
  std::vector<std::string> before;
  for (std::string line; std::getline(in, line);) before.push_back(line);
  ASSERT_EQ(now.size(), before.size()) << "the books were cut into other pages";
  int differing = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    if (now[i] != before[i] && ++differing <= 5) ADD_FAILURE() << now[i] << " was " << before[i];
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace chtets
