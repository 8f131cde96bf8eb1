// The speech text of a 4000-character page with the reading rules on, beside
// the same page as written (the rules off): what the rules add to a page.
// Both run with the replacement table the program ships, as a reader has it,
// and both are set beside one pass that copies the page and its origins one
// character at a time: what building any speech text must cost at least.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "ratio_reporter.h"
#include "speech/replacement_table.h"
#include "speech/speak_page_text.h"
#include "storage/settings_file.h"

namespace chtets::bench {
namespace {

constexpr int kRepetitions = 9;

struct Page {
  ReaderState st;
  MemoryForm form;
  std::string text;
};

// Page number `turns` + 1 of a corpus book, at the built-in page size.
void LoadPage(Page& p, const char* book, int turns) {
  p.st.MainForm = &p.form;
  DefaultTimings(p.st);
  LoadReplacementTableFrom(p.st, CHTETS_SHIPPED_TABLE);
  p.st.SecPerLine = 1;
  p.st.TextEncoding = kEncodingDetect;
  LoadText(p.st, std::string(CHTETS_TEST_DATA) + "/corpus/" + book);
  for (int k = 0; k < turns; ++k) {
    p.st.PageLine = p.st.CurLine;
    AssemblePage(p.st);
  }
  p.text = p.st.PageText;
}

// The third page of the verse novel: stanzas and their numbers.
Page& VersePage() {
  static Page page = [] {
    Page p;
    LoadPage(p, "08.txt", 2);
    return p;
  }();
  return page;
}

// The first page of a novel whose dates and years the rules say.
Page& ProsePage() {
  static Page page = [] {
    Page p;
    LoadPage(p, "10.txt", 0);
    return p;
  }();
  return page;
}

// 4000 characters of prose dense with what the rules write out.
Page& DensePage() {
  static Page page = [] {
    Page p;
    DefaultTimings(p.st);
    LoadReplacementTableFrom(p.st, CHTETS_SHIPPED_TABLE);
    const std::string sentence = Utf8ToCp1251(
        "Глава XIX. В 1812 г. Пётр I прошёл 5 км, т. е. до 21 марта, в XIX веке и т. д. ");
    while (p.text.size() < 4000) p.text += sentence;
    p.text.resize(4000);
    return p;
  }();
  return page;
}

void Speak(benchmark::State& state, Page& page, bool as_written) {
  page.st.AsWritten = as_written ? kTrue : kFalse;
  for (auto _ : state) benchmark::DoNotOptimize(MakeSpeechText(page.st, page.text));
  state.counters["page_chars"] = static_cast<double>(page.text.size());
}

// The page and, for each character, its offset, copied a character at a time.
void CopyPass(benchmark::State& state, const Page& page) {
  for (auto _ : state) {
    std::string s;
    std::vector<int32_t> from;
    s.reserve(page.text.size());
    from.reserve(page.text.size());
    for (size_t i = 0; i < page.text.size(); ++i) {
      s += page.text[i];
      from.push_back(static_cast<int32_t>(i));
    }
    benchmark::DoNotOptimize(s.data());
    benchmark::DoNotOptimize(from.data());
    benchmark::ClobberMemory();
  }
  state.counters["page_chars"] = static_cast<double>(page.text.size());
}

void BM_VersePageCopy(benchmark::State& state) { CopyPass(state, VersePage()); }
void BM_ProsePageCopy(benchmark::State& state) { CopyPass(state, ProsePage()); }
void BM_DensePageCopy(benchmark::State& state) { CopyPass(state, DensePage()); }
BENCHMARK(BM_VersePageCopy)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ProsePageCopy)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_DensePageCopy)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

void BM_VersePageAsWritten(benchmark::State& state) { Speak(state, VersePage(), true); }
void BM_VersePageRules(benchmark::State& state) { Speak(state, VersePage(), false); }
void BM_ProsePageAsWritten(benchmark::State& state) { Speak(state, ProsePage(), true); }
void BM_ProsePageRules(benchmark::State& state) { Speak(state, ProsePage(), false); }
void BM_DensePageAsWritten(benchmark::State& state) { Speak(state, DensePage(), true); }
void BM_DensePageRules(benchmark::State& state) { Speak(state, DensePage(), false); }
BENCHMARK(BM_VersePageAsWritten)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_VersePageRules)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ProsePageAsWritten)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_ProsePageRules)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_DensePageAsWritten)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);
BENCHMARK(BM_DensePageRules)->Unit(benchmark::kMicrosecond)->Repetitions(kRepetitions);

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  reporter.Compare("BM_VersePageRules", "BM_VersePageAsWritten");
  reporter.Compare("BM_ProsePageRules", "BM_ProsePageAsWritten");
  reporter.Compare("BM_DensePageRules", "BM_DensePageAsWritten");
  for (const char* page : {"Verse", "Prose", "Dense"}) {
    const std::string name = std::string("BM_") + page + "Page";
    reporter.Compare(name + "AsWritten", name + "Copy");
    reporter.Compare(name + "Rules", name + "Copy");
  }
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
