// Loading a structured book beside loading the same text as a UTF-8 text
// file: the FictionBook and the EPUB each as a ratio of the text file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "book_texts.h"
#include "books/book_reader.h"
#include "core/memory_form.h"
#include "ratio_reporter.h"

namespace chtets::bench {
namespace {

constexpr int kRepetitions = 5;

struct Reader {
  ReaderState st;
  MemoryForm form;
  Reader() {
    st.MainForm = &form;
    st.PageSize = 2000;
  }
};

// One load of path into a fresh reader per iteration, the reader's making
// and freeing untimed.
void LoadFresh(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    auto r = std::make_unique<Reader>();
    r->st.TextPath = path;
    r->st.TextEncoding = kEncodingDetect;
    state.ResumeTiming();
    LoadBook(r->st, r->st.TextPath);
    benchmark::DoNotOptimize(r->st.LineCount);
    state.PauseTiming();
    if (r->st.LineCount < 100) state.SkipWithError("the book did not load");
    r.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_LoadUtf8TextOfBook(benchmark::State& state) { LoadFresh(state, TextBookPath()); }
BENCHMARK(BM_LoadUtf8TextOfBook)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_LoadFb2(benchmark::State& state) { LoadFresh(state, Fb2BookPath()); }
BENCHMARK(BM_LoadFb2)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_LoadEpub(benchmark::State& state) { LoadFresh(state, EpubBookPath()); }
BENCHMARK(BM_LoadEpub)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  reporter.Compare("BM_LoadFb2", "BM_LoadUtf8TextOfBook");
  reporter.Compare("BM_LoadEpub", "BM_LoadUtf8TextOfBook");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
