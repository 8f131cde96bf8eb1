// Loading a book, turning a page and timing a whole book, each beside a
// baseline that does the least work the same input allows.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "book.h"
#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "quiet_platform.h"
#include "ratio_reporter.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"
#include "speech/text_time.h"
#include "storage/settings_file.h"

namespace chtets::bench {
namespace {

constexpr int kBookLines = 99998;
// Enough repetitions for a median that a busy machine does not sway.
constexpr int kRepetitions = 5;

// The same made-up book of 6 MB (in characters) in three encodings.
const std::string& Cp866BookPath() {
  static const std::string path = WriteBook("chtets-bench-book.txt", MakeCp866Book(kBookLines));
  return path;
}
const std::string& Cp1251BookPath() {
  static const std::string path =
      WriteBook("chtets-bench-book-cp1251.txt", MakeCp1251Book(kBookLines));
  return path;
}
const std::string& Utf8BookPath() {
  static const std::string path =
      WriteBook("chtets-bench-book-utf8.txt", Cp1251ToUtf8(MakeCp1251Book(kBookLines)));
  return path;
}

// 20 MB of CP1251 words with no line end anywhere.
const std::string& NoLineEndsBookPath() {
  static const std::string path = [] {
    const std::string word = "\xea\xed\xe8\xe3\xe0 ";  // "книга "
    std::string text;
    text.reserve(20u << 20);
    while (text.size() + word.size() <= (20u << 20)) text += word;
    return WriteBook("chtets-bench-book-one-line.txt", text);
  }();
  return path;
}

// The CRs found as the loader finds line ends: memchr from one to the next.
size_t CountCRs(const char* p, size_t n) {
  size_t crs = 0;
  const char* end = p + n;
  while ((p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)))) !=
         nullptr) {
    ++crs;
    ++p;
  }
  return crs;
}

struct NullBoxes : TextTimeBoxes {
  void SetBox(int, const std::string&) override {}
  void Repaint() override {}
};

// A reader with a form in memory and a speech link that goes nowhere.
struct Bench {
  ReaderState st;
  MemoryForm form;
  NullClipboard clipboard;
  NullKeys keys;
  SpeechLink speech{clipboard, keys};
  Bench() {
    st.MainForm = &form;
    st.Speech = &speech;
    DefaultTimings(st);
  }
};

// The same made-up book of 6 MB (in characters) in every encoding.
struct EncodedBook {
  const char* name;
  std::string (*make)(int lines);
};
std::string MakeUtf8Book(int lines) { return Cp1251ToUtf8(MakeCp1251Book(lines)); }
constexpr EncodedBook kEncodedBooks[] = {
    {"Cp1251", MakeCp1251Book}, {"Cp866", MakeCp866Book}, {"Koi8r", MakeKoi8rBook},
    {"Utf8", MakeUtf8Book},     {"Utf16", MakeUtf16Book},
};

const std::string& EncodedBookPath(const EncodedBook& book) {
  static std::map<std::string, std::string> paths;
  std::string& path = paths[book.name];
  if (path.empty()) {
    path = WriteBook(std::string("chtets-bench-book-") + book.name + ".txt", book.make(kBookLines));
  }
  return path;
}

// Baseline of loading: the file into memory, its CR bytes counted. The
// buffer is made the file's size at once, as the loader makes it.
void ReadAndCountCR(benchmark::State& state, const std::string& path) {
  const auto size = static_cast<size_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::string bytes;
    bytes.reserve(size);
    FILE* f = std::fopen(path.c_str(), "rb");
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    benchmark::DoNotOptimize(CountCRs(bytes.data(), bytes.size()));
  }
  state.counters["bytes"] = static_cast<double>(size);
}

// The least a load can do: the file read() straight into a buffer of its
// size, not filled first, and its CR bytes counted.
void ReadDirectAndCountCR(benchmark::State& state, const std::string& path) {
  const auto size = static_cast<size_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    size_t done = 0;
    ptrdiff_t n;
    while ((n = ::read(fd, bytes.get() + done, size + 1 - done)) > 0) {
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    benchmark::DoNotOptimize(CountCRs(bytes.get(), done));
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void BM_ReadAndCountCR(benchmark::State& state) { ReadAndCountCR(state, Cp866BookPath()); }
BENCHMARK(BM_ReadAndCountCR)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
// A load into a reader that has held no text yet, as at start-up: every
// iteration gets a fresh state, made and dropped outside the timing. The
// encoding is detected.
void LoadFresh(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Bench>();
    b->st.TextPath = path;
    b->st.TextEncoding = kEncodingDetect;
    state.ResumeTiming();
    LoadText(b->st, b->st.TextPath);
    benchmark::DoNotOptimize(b->st.LineCount);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

void BM_LoadText(benchmark::State& state) { LoadFresh(state, Cp866BookPath()); }
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_LoadTextCp1251(benchmark::State& state) { LoadFresh(state, Cp1251BookPath()); }
BENCHMARK(BM_LoadTextCp1251)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

void BM_LoadTextUtf8(benchmark::State& state) { LoadFresh(state, Utf8BookPath()); }
BENCHMARK(BM_LoadTextUtf8)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// A book of 20 MB with no line end: the time until its first page is shown.
void BM_LoadTextWithoutLineEnds(benchmark::State& state) { LoadFresh(state, NoLineEndsBookPath()); }
BENCHMARK(BM_LoadTextWithoutLineEnds)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Loads into the same reader again and again, as "ReLoad" and the code page
// switch do: the state's buffers are there already.
void LoadWarm(benchmark::State& state, const std::string& path) {
  Bench b;
  b.st.TextPath = path;
  for (auto _ : state) {
    b.st.TextEncoding = kEncodingDetect;
    LoadText(b.st, b.st.TextPath);
    benchmark::DoNotOptimize(b.st.LineCount);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

// Each encoding's loads, fresh and warm, beside the reading of its own file
// (through stdio, and read() straight into the buffer).
void RegisterEncodedLoads(RatioReporter& reporter) {
  for (const EncodedBook& book : kEncodedBooks) {
    const std::string read = std::string("BM_ReadAndCountCR_") + book.name;
    const std::string direct = std::string("BM_ReadDirectAndCountCR_") + book.name;
    const std::string fresh = std::string("BM_LoadFresh_") + book.name;
    const std::string warm = std::string("BM_LoadWarm_") + book.name;
    const EncodedBook* b = &book;
    benchmark::RegisterBenchmark(read.c_str(), [b](benchmark::State& s) {
      ReadAndCountCR(s, EncodedBookPath(*b));
    })->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(direct.c_str(), [b](benchmark::State& s) {
      ReadDirectAndCountCR(s, EncodedBookPath(*b));
    })->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(fresh.c_str(), [b](benchmark::State& s) {
      LoadFresh(s, EncodedBookPath(*b));
    })->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(warm.c_str(), [b](benchmark::State& s) {
      LoadWarm(s, EncodedBookPath(*b));
    })->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
    reporter.Compare(fresh, read);
    reporter.Compare(warm, read);
    reporter.Compare(fresh, direct);
    reporter.Compare(warm, direct);
  }
}

// A page of more than 8000 letters (no sentence end until twice the page
// size) spoken with a table of 1000 pairs, a few of which match.
void BM_PageTurn(benchmark::State& state) {
  Bench b;
  const std::string line = Utf8ToCp1251("слово за словом идет медленно и верно т.е. дальше");
  b.st.LineCount = 1000;
  for (int i = 1; i <= b.st.LineCount; ++i) b.st.Lines.Set(i, line);
  for (int k = 1; k <= kMaxReplacements; ++k) {
    b.st.ReplaceFrom[k] = Utf8ToCp1251(" замена" + std::to_string(k) + " ");
    b.st.ReplaceTo[k] = Utf8ToCp1251(" вот ");
  }
  b.st.ReplaceFrom[1] = Utf8ToCp1251(" т . е . ");
  b.st.ReplaceTo[1] = Utf8ToCp1251(" то есть ");
  b.st.ReplaceCount = kMaxReplacements;
  for (auto _ : state) {
    b.st.CurLine = b.st.PageLine = 1;
    AssemblePage(b.st);
    SpeakPageText(b.st, b.st.PageText);
  }
  state.counters["page_chars"] = static_cast<double>(b.st.PageLen);
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond);

// Baseline of timing: one table value added per byte of the book's lines.
void BM_TableSumPerByte(benchmark::State& state) {
  Bench b;
  b.st.TextPath = Cp866BookPath();
  b.st.TextEncoding = kEncodingDetect;
  LoadText(b.st, b.st.TextPath);
  float table[256];
  for (int c = 0; c < 256; ++c) table[c] = static_cast<float>(c % 7) * 0.01f;
  for (auto _ : state) {
    float sum = 0;
    for (int i = 1; i <= b.st.LineCount; ++i) {
      for (char c : b.st.Lines[i]) sum += table[static_cast<unsigned char>(c)];
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TableSumPerByte)->Unit(benchmark::kMillisecond);

void BM_ComputeTextTime(benchmark::State& state) {
  Bench b;
  b.st.TextPath = Cp866BookPath();
  b.st.TextEncoding = kEncodingDetect;
  LoadText(b.st, b.st.TextPath);
  b.st.Stopped = kFalse;  // reading: nothing is spoken
  NullBoxes boxes;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeTextTime(b.st, boxes));
}
BENCHMARK(BM_ComputeTextTime)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  chtets::bench::RegisterEncodedLoads(reporter);
  reporter.Compare("BM_LoadText", "BM_ReadAndCountCR");
  reporter.Compare("BM_LoadTextUtf8", "BM_LoadTextCp1251");
  reporter.Compare("BM_ComputeTextTime", "BM_TableSumPerByte");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
