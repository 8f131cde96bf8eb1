// The two readers over random and damaged bytes: they never crash, never
// read outside a record (the sanitizer build watches that), and give only
// values the reader can work with.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fakes/fakes.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"
#include "storage/storage_test_util.h"

namespace chtets {
namespace {

using testing::Fixture;

// Random files: pure noise of any length, and fixtures with bytes changed,
// which keep most tags intact and so reach deeper into the decoders.
class RandomFiles {
 public:
  explicit RandomFiles(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

  std::string Next() {
    std::string file;
    if (rng_() % 2 == 0) {
      file.resize(rng_() % 6000);
      for (char& c : file) c = static_cast<char>(rng_());
    } else {
      file = seeds_[rng_() % seeds_.size()];
      const int changes = 1 + static_cast<int>(rng_() % 8);
      for (int i = 0; i < changes && !file.empty(); ++i) {
        file[rng_() % file.size()] = static_cast<char>(rng_());
      }
      if (rng_() % 4 == 0) file.resize(rng_() % (file.size() + 1));
    }
    return file;
  }

 private:
  std::mt19937 rng_{20240601};  // the same files in every run
  std::vector<std::string> seeds_;
};

constexpr int kRounds = 20000;

TEST(SettingsReader, RandomBytesGiveUsableValues) {
  RandomFiles files({Fixture("complete.ini"), Fixture("long.ini"), Fixture("short.ini")});
  ReaderState st;  // every field the file holds is written on each round
  for (int i = 0; i < kRounds; ++i) {
    DecodeSettings(files.Next(), st);
    ASSERT_LE(st.TextPath.size(), 124u) << i;
    for (int k = 1; k <= kHistorySize; ++k) ASSERT_LE(st.History[k].size(), 126u) << i;
    for (float v : {st.SecPerLetter, st.SecPerDigit, st.SecPerPunct, st.PageMul, st.PageAdd,
                    st.SecPerSpace}) {
      ASSERT_TRUE(std::isfinite(v)) << i;
    }
    ASSERT_LE(st.NoCursor, 1) << i;
    ASSERT_TRUE(st.AutoStart == kTrue || st.AutoStart == kFalse) << i;
    ASSERT_TRUE(st.Quiet == kTrue || st.Quiet == kFalse) << i;
    ASSERT_NE(st.FontSize, 0) << i;
  }
}

TEST(PositionReader, RandomBytesGiveUsableValues) {
  RandomFiles files({Fixture("complete.sp"), Fixture("short.sp")});
  for (int i = 0; i < kRounds; ++i) {
    const StoredPosition p = DecodePosition(files.Next());
    ASSERT_TRUE(p.EnToRus == kTrue || p.EnToRus == kFalse) << i;
    ASSERT_TRUE(std::isfinite(p.SecPerLine)) << i;
    ASSERT_LE(p.NoHyphen, 1) << i;
    ASSERT_GE(p.TextEncoding, kEncodingDetect) << i;
    ASSERT_LE(p.TextEncoding, kEncodingKoi8r) << i;
  }
}

// The same through the files themselves, fewer rounds: what is on disk is
// read as the decoders read it, and loading never changes the file.
TEST(RecordReaders, RandomFilesOnDiskAreReadAndLeftAlone) {
  testing::TempFolder dir;
  RandomFiles files({Fixture("complete.ini"), Fixture("complete.sp")});
  testing::FakeWorld w;
  w.st.AppDir = dir.path();
  ReaderState decoded;
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = files.Next();
    testing::Put(dir / "Kiv.ini", bytes);
    testing::Put(dir / "book.sp", bytes);
    LoadSettings(w.st);
    w.st.TextPath = dir / "book.txt";
    LoadPosition(w.st);
    DecodeSettings(bytes, decoded);
    ASSERT_EQ(w.st.History, decoded.History) << i;
    ASSERT_EQ(w.st.CurLine, DecodePosition(bytes).CurLine) << i;
    ASSERT_EQ(testing::Slurp(dir / "Kiv.ini"), bytes) << i;
    ASSERT_EQ(testing::Slurp(dir / "book.sp"), bytes) << i;
  }
}

}  // namespace
}  // namespace chtets
