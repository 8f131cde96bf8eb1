// The conversions of a loaded book's bytes to CP1251 alone, at each vector
// level the processor has, beside copying the same bytes: no file, no line
// table, so that a change to a conversion shows in its own figure. Each
// iteration copies the book's bytes into the buffer converted (in place,
// or a piece at a time for UTF-8, as the loader does).
//
// CHTETS_BENCH_BOOK may name a UTF-8 text of a real book, converted beside
// the made-up one (a real book's "ё", dashes and quotes leave the blocks).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/cp1251.h"
#include "base/line_ends.h"
#include "base/vector_level.h"
#include "book.h"
#include "ratio_reporter.h"

namespace chtets::bench {
namespace {

constexpr int kBookLines = 99998;
constexpr int kRepetitions = 5;

// UTF-8 as the loader converts a book of more than a piece: the first piece
// in place, then each piece copied in (where the loader reads it) and
// converted on.
void ConvertUtf8InPieces(std::string& text, LineEnds& ends) {
  constexpr size_t kPiece = Utf8PieceConverter::kPiece;
  const size_t size = text.size();
  std::string head = text.substr(0, kPiece);
  head.reserve(size + 64);
  Utf8PieceConverter utf8(std::move(head), &ends, 3);
  for (size_t at = kPiece; at < size;) {
    const size_t n = std::min(kPiece, size - at);
    std::memcpy(utf8.Room(), text.data() + at, n);
    at += n;
    utf8.Convert(n, at == size);
  }
  text = utf8.Take();
}

struct Encoding {
  const char* name;
  std::string (*make)();
  // Converts text in place as the loader does, its CRs noted in ends.
  void (*convert)(std::string& text, LineEnds& ends);
};

const Encoding kEncodings[] = {
    {"Utf8", [] { return "\xEF\xBB\xBF" + Cp1251ToUtf8(MakeCp1251Book(kBookLines)); },
     ConvertUtf8InPieces},
    {"Utf16", [] { return MakeUtf16Book(kBookLines); },
     [](std::string& t, LineEnds& e) { Utf16BytesToCp1251InPlace(t, 2, false, &e); }},
    {"Cp866", [] { return MakeCp866Book(kBookLines); },
     [](std::string& t, LineEnds&) { OemToAnsiInPlace(t); }},
    {"Koi8r", [] { return MakeKoi8rBook(kBookLines); },
     [](std::string& t, LineEnds&) { Koi8rToAnsiInPlace(t); }},
};

struct Level {
  const char* name;
  VectorLevel level;
};
constexpr Level kLevels[] = {{"None", VectorLevel::kNone},
                             {"Sse2", VectorLevel::kSse2},
                             {"Ssse3", VectorLevel::kSsse3},
                             {"Avx2", VectorLevel::kAvx2},
                             {"Avx512", VectorLevel::kAvx512}};

void Copy(benchmark::State& state, const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + 64);
  for (auto _ : state) {
    text.assign(bytes);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void Convert(benchmark::State& state, const std::string& bytes, const Encoding& e,
             VectorLevel level) {
  std::string text;
  text.reserve(bytes.size() + 64);
  LineEnds ends;
  ends.limit = static_cast<size_t>(kBookLines) + 8;
  ends.crs.reserve(ends.limit);
  LimitVectors(level);
  for (auto _ : state) {
    text.assign(bytes);
    ends.crs.clear();
    e.convert(text, ends);
    benchmark::DoNotOptimize(text.data());
    benchmark::ClobberMemory();
  }
  LimitVectors(VectorLevel::kAvx512);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void Register(RatioReporter& reporter, const std::string& book, const std::string& bytes,
              const Encoding& e) {
  const std::string copy = "BM_Copy_" + book;
  benchmark::RegisterBenchmark(copy.c_str(), [bytes](benchmark::State& s) { Copy(s, bytes); })
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(kRepetitions);
  for (const Level& level : kLevels) {
    // Only the levels this processor has; a wider one would run a narrower.
    LimitVectors(level.level);
    const bool has = VectorsInUse() == level.level;
    LimitVectors(VectorLevel::kAvx512);
    if (!has) continue;
    const std::string name = "BM_Convert_" + book + "/" + level.name;
    const Encoding* enc = &e;
    const VectorLevel l = level.level;
    benchmark::RegisterBenchmark(
        name.c_str(), [bytes, enc, l](benchmark::State& s) { Convert(s, bytes, *enc, l); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
    reporter.Compare(name, copy);
  }
}

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  using namespace chtets::bench;
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  for (const Encoding& e : kEncodings) Register(reporter, e.name, e.make(), e);
  if (const char* path = std::getenv("CHTETS_BENCH_BOOK"); path != nullptr) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Register(reporter, "RealUtf8", bytes, kEncodings[0]);
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
