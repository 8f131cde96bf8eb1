// Memory of a load: the peak and what stays, over the file's own size, for a
// 6 MB book in every encoding and a 100 MB one (of which only the first
// 99,998 lines can be read), and 2 GB files of which only a line's longest
// can be read (sparse zero bytes; a line of letters without end, its tail
// sparse), with the load's time. Each load runs in a fresh process of its own,
// whose high-water mark starts at what it held before loading.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "book.h"
#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/text_loader.h"
#include "storage/settings_file.h"

namespace chtets::bench {
namespace {

constexpr int kBookLines = 99998;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return -1;
  char line[256];
  long kib = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kib = std::atol(line + n + 1);
  }
  std::fclose(f);
  return kib;
}

struct Figures {
  long peak_kib = -1;  // above what the child held before the load
  long kept_kib = -1;
  double load_ms = -1;
};

const char* g_self = nullptr;  // this program, run again as the child

// The child: loads path and writes its figures to stdout.
int ChildLoad(const char* path) {
  auto* st = new ReaderState;
  MemoryForm form;
  st->MainForm = &form;
  DefaultTimings(*st);
  st->TextEncoding = kEncodingDetect;
  FILE* clear = std::fopen("/proc/self/clear_refs", "w");
  if (clear != nullptr) {
    std::fputs("5", clear);  // the high-water mark starts again here
    std::fclose(clear);
  }
  const long before = StatusKiB("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  if (!LoadText(*st, path)) return 1;
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("%ld %ld %.3f\n", StatusKiB("VmHWM") - before, StatusKiB("VmRSS") - before,
              took.count());
  return 0;
}

// Loads path in a fresh process of its own and returns its figures.
Figures LoadInChild(const std::string& path) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    ::close(fds[1]);
    ::execl(g_self, g_self, "--load-child", path.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  Figures f;
  char out[128] = {};
  if (pid > 0 && ::read(fds[0], out, sizeof out - 1) > 0) {
    std::sscanf(out, "%ld %ld %lf", &f.peak_kib, &f.kept_kib, &f.load_ms);
  }
  ::close(fds[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return f;
}

std::string Utf8Book(int lines) { return Cp1251ToUtf8(MakeCp1251Book(lines)); }

std::string NoBytes(int) { return {}; }
std::string LettersWithoutLineEnd(int megabytes) {
  return std::string(static_cast<size_t>(megabytes) << 20, '\xE0');
}

constexpr uintmax_t kTwoGigabytes = uintmax_t{2} << 30;

struct Book {
  const char* name;
  std::string (*make)(int lines);
  int lines;
  uintmax_t size = 0;  // when larger than what make gives: a sparse tail of zero bytes
};
constexpr Book kBooks[] = {
    {"Cp1251_6MB", MakeCp1251Book, kBookLines},  {"Cp866_6MB", MakeCp866Book, kBookLines},
    {"Koi8r_6MB", MakeKoi8rBook, kBookLines},    {"Utf8_6MB", Utf8Book, kBookLines},
    {"Utf16_6MB", MakeUtf16Book, kBookLines},    {"Cp1251_100MB", MakeCp1251Book, 16 * kBookLines},
    {"Utf8_100MB", Utf8Book, 8 * kBookLines},
    {"Sparse_2GB", NoBytes, 0, kTwoGigabytes},
    {"OneLine_2GB", LettersWithoutLineEnd, 4, kTwoGigabytes},
};

void LoadPeak(benchmark::State& state, const Book& book) {
  const std::string path =
      WriteBook(std::string("chtets-bench-memory-") + book.name + ".txt", book.make(book.lines));
  if (book.size > std::filesystem::file_size(path)) std::filesystem::resize_file(path, book.size);
  const double file_mib = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
  Figures f;
  for (auto _ : state) f = LoadInChild(path);
  std::filesystem::remove(path);
  if (f.peak_kib < 0) {
    state.SkipWithError("the child gave no figures");
    return;
  }
  state.counters["file_MiB"] = file_mib;
  state.counters["peak_MiB"] = static_cast<double>(f.peak_kib) / 1024;
  state.counters["kept_MiB"] = static_cast<double>(f.kept_kib) / 1024;
  state.counters["peak_x_file"] = static_cast<double>(f.peak_kib) / 1024 / file_mib;
  state.counters["load_ms"] = f.load_ms;
}

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load-child") == 0) {
    return chtets::bench::ChildLoad(argv[2]);
  }
  chtets::bench::g_self = argv[0];
  for (const chtets::bench::Book& book : chtets::bench::kBooks) {
    benchmark::RegisterBenchmark((std::string("BM_LoadPeak_") + book.name).c_str(),
                                 [&book](benchmark::State& s) { LoadPeak(s, book); })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
