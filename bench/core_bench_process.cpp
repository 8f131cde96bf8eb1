// Loading a book in a fresh process, as at the reader's start: a process
// that starts, loads the book and exits, beside one that starts, read()s the
// same file whole and counts its CRs, and exits. Both are this program run
// again, so that they start alike; nothing the loader made is warm in them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "book.h"
#include "base/cp1251.h"
#include "core/memory_form.h"
#include "core/text_loader.h"
#include "ratio_reporter.h"
#include "storage/settings_file.h"

extern char** environ;

namespace chtets::bench {
namespace {

constexpr int kBookLines = 99998;
constexpr int kRepetitions = 5;
// Processes started for one repetition's time.
constexpr int kProcesses = 20;

std::string MakeUtf8Book(int lines) { return Cp1251ToUtf8(MakeCp1251Book(lines)); }

struct EncodedBook {
  const char* name;
  std::string (*make)(int lines);
};
constexpr EncodedBook kEncodedBooks[] = {
    {"Cp1251", MakeCp1251Book}, {"Cp866", MakeCp866Book}, {"Koi8r", MakeKoi8rBook},
    {"Utf8", MakeUtf8Book},     {"Utf16", MakeUtf16Book},
};

// The child that loads: a reader as the program makes it, the book loaded
// with its encoding detected. Exits 0 when the book gave lines.
int LoadChild(const char* path) {
  auto st = std::make_unique<ReaderState>();
  MemoryForm form;
  st->MainForm = &form;
  DefaultTimings(*st);
  st->TextEncoding = kEncodingDetect;
  return LoadText(*st, path) && st->LineCount > 0 ? 0 : 1;
}

// The child that reads: the file straight into a buffer of its size, with
// read(), and its CR bytes counted with memchr from one to the next.
int ReadChild(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return 1;
  const auto size = static_cast<size_t>(info.st_size);
  std::unique_ptr<char[]> bytes(new char[size + 1]);
  size_t done = 0;
  ptrdiff_t n;
  while ((n = ::read(fd, bytes.get() + done, size + 1 - done)) > 0) done += static_cast<size_t>(n);
  ::close(fd);
  size_t crs = 0;
  const char* end = bytes.get() + done;
  for (const char* p = bytes.get();
       (p = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)))) !=
       nullptr;
       ++p) {
    ++crs;
  }
  return n == 0 && crs > 0 ? 0 : 1;
}

const char* g_self = nullptr;

// Runs this program as a child with mode and path; true when it exited 0.
bool RunChild(const char* mode, const std::string& path) {
  const char* argv[] = {g_self, mode, path.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, g_self, nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    return false;
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Processes(benchmark::State& state, const char* mode, const std::string& path) {
  for (auto _ : state) {
    if (!RunChild(mode, path)) {
      state.SkipWithError("the child failed");
      return;
    }
  }
}

void Register(RatioReporter& reporter) {
  for (const EncodedBook& book : kEncodedBooks) {
    const std::string path =
        WriteBook(std::string("chtets-bench-process-") + book.name + ".txt", book.make(kBookLines));
    const std::string read = std::string("BM_ProcessReadAndCountCR_") + book.name;
    const std::string load = std::string("BM_ProcessLoad_") + book.name;
    benchmark::RegisterBenchmark(read.c_str(), [path](benchmark::State& s) {
      Processes(s, "--read", path);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kProcesses)->Repetitions(kRepetitions);
    benchmark::RegisterBenchmark(load.c_str(), [path](benchmark::State& s) {
      Processes(s, "--load", path);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kProcesses)->Repetitions(kRepetitions);
    reporter.Compare(load, read);
  }
}

}  // namespace
}  // namespace chtets::bench

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load") == 0) return chtets::bench::LoadChild(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return chtets::bench::ReadChild(argv[2]);
  chtets::bench::g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  chtets::bench::RatioReporter reporter;
  chtets::bench::Register(reporter);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
