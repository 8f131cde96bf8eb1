// Moving through a book: finding a plain text's chapters beside loading it,
// a search that finds nothing in the whole book, and one step by sentence
// on a full page, each against its figure; and the place said of a page.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "book.h"
#include "core/chapter_finder.h"
#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/text_loader.h"
#include "core/text_search.h"
#include "quiet_platform.h"
#include "ratio_reporter.h"
#include "reading/feedback.h"
#include "reading/reader.h"
#include "reading/sentence_moves.h"
#include "speech/speech_link.h"
#include "storage/settings_file.h"

namespace chtets::bench {
namespace {

constexpr int kBookLines = 99998;
constexpr int kRepetitions = 5;
// A heading every this many lines: a long book of short chapters.
constexpr int kChapterLines = 200;

const std::string& BookPath() {
  static const std::string path = [] {
    std::string book = MakeCp1251Book(kBookLines);
    // Headings in place of some lines, so that the finder keeps some.
    std::string with_headings;
    int line = 1;
    size_t from = 0;
    while (from < book.size()) {
      size_t end = book.find("\r\n", from);
      if (end == std::string::npos) end = book.size();
      if (line % kChapterLines == 0) {
        with_headings += Utf8ToCp1251("Глава " + std::to_string(line / kChapterLines));
      } else {
        with_headings.append(book, from, end - from);
      }
      with_headings += "\r\n";
      from = end + 2;
      ++line;
    }
    return WriteBook("chtets-bench-chapters.txt", with_headings);
  }();
  return path;
}

struct Bench {
  ReaderState st;
  MemoryForm form;
  NullClipboard clipboard;
  NullKeys keys;
  SpeechLink speech{clipboard, keys};
  Reader r{st, clipboard};
  Bench() {
    st.MainForm = &form;
    st.Speech = &speech;
    DefaultTimings(st);
  }
};

// Loading the book, its chapters found as every plain text's are.
void BM_LoadBookWithHeadings(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    b->st.TextPath = BookPath();
    state.ResumeTiming();
    LoadText(b->st, b->st.TextPath);
    benchmark::DoNotOptimize(b->st.Book.chapters.size());
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadBookWithHeadings)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The finder alone over the loaded book.
void BM_FindChapters(benchmark::State& state) {
  Bench b;
  LoadText(b.st, BookPath());
  for (auto _ : state) {
    ChapterList chapters = FindChapters(b.st.Lines, b.st.LineCount);
    benchmark::DoNotOptimize(chapters.data());
  }
  state.counters["chapters"] = static_cast<double>(b.st.Book.chapters.size());
}
BENCHMARK(BM_FindChapters)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// A search through the whole 6 MB book for a text it does not hold.
void BM_SearchNotFound(benchmark::State& state) {
  Bench b;
  LoadText(b.st, BookPath());
  const std::string folded = FoldedNeedle(Utf8ToCp1251("такого слова нет в книге"));
  for (auto _ : state) {
    const SearchHit hit = FindNext(b.st.Lines, b.st.LineCount, {1, 0}, folded);
    benchmark::DoNotOptimize(hit.found);
  }
}
BENCHMARK(BM_SearchNotFound)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Ctrl+Right then Ctrl+Left while stopped, on a page of the largest size the
// settings allow, the place not saved (NoSave), the sentence said to a
// speech link that goes nowhere.
void BM_SentenceStep(benchmark::State& state) {
  Bench b;
  b.st.PageSize = 16000;
  b.st.NoSave = kTrue;
  LoadText(b.st, BookPath());
  const int32_t middle = static_cast<int32_t>(b.st.PageText.size() / 2);
  for (auto _ : state) {
    b.form.SetCaretPosition(middle);
    NextSentence(b.r);
    b.r.back_key = 0;
    PreviousSentence(b.r);
  }
  state.counters["page_chars"] = static_cast<double>(b.st.PageText.size());
}
BENCHMARK(BM_SentenceStep)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

// What Ctrl+PageDown and I say of the place, "страница N из M", in the
// middle of the 99,998-line book at the default page size: every page of the
// book counted as the page keys cut it.
void BM_PagePlace(benchmark::State& state) {
  Bench b;
  LoadText(b.st, BookPath());
  b.st.PageLine = b.st.LineCount / 2;
  for (auto _ : state) {
    const std::string place = PagePlace(b.st);
    benchmark::DoNotOptimize(place.data());
  }
}
BENCHMARK(BM_PagePlace)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  reporter.Compare("BM_FindChapters", "BM_LoadBookWithHeadings");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
