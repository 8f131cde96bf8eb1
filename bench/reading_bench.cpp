// One tick of the reading clock that does not turn the page, as it runs
// twenty times a second for hours: what it costs, how many allocations it
// makes and how many files it opens (both must be 0).

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "quiet_platform.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"
#include "storage/settings_file.h"

// Every allocation of the program, counted.
namespace {
long long g_allocations = 0;
long long g_file_opens = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// The next definition of a libc function, the one this program hides.
template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// Every way a file gets opened, counted and passed on.
extern "C" {
FILE* fopen(const char* path, const char* mode) {
  ++g_file_opens;
  return Next<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  ++g_file_opens;
  return Next<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}
int open(const char* path, int flags, ...) {
  ++g_file_opens;
  va_list args;
  va_start(args, flags);
  const int mode = va_arg(args, int);
  va_end(args);
  return Next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  ++g_file_opens;
  va_list args;
  va_start(args, flags);
  const int mode = va_arg(args, int);
  va_end(args);
  return Next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}
DIR* opendir(const char* path) {
  ++g_file_opens;
  return Next<DIR* (*)(const char*)>("opendir")(path);
}
}

namespace chtets::bench {
namespace {

constexpr float kPageStart = 36000;  // ten in the morning
constexpr float kTick = 0.05f;       // Timer1's interval

// A reader 0 to 50 s into a page of 60 s: every tick moves the caret, every
// twentieth changes Label1, none turns the page.
struct Reading {
  ReaderState st;
  MemoryForm form;
  NullClipboard clipboard;
  NullKeys keys;
  SpeechLink speech{clipboard, keys};
  SetClock clock;
  Reader r{st, clipboard, nullptr, 0, {}};

  Reading() {
    st.MainForm = &form;
    st.Speech = &speech;
    st.Clock = &clock;
    DefaultTimings(st);
    for (int i = 1; i <= 200; ++i) {
      st.Lines.Set(i, "Line " + std::to_string(i) + " tells a short story about the reader.");
    }
    st.LineCount = 200;
    st.PageSize = 4000;
    AssemblePage(st);
    form.ShowText(st.PageText);
    st.Stopped = kFalse;
    form.SetTimerEnabled(Timer::Timer1, true);
    st.PageSeconds = 60;
    st.CaretSpeed = static_cast<float>(st.PageLen) / 60;
    st.PageStartTime = kPageStart;
    clock.now = kPageStart;
    ReadingTick(r);  // the first tick writes Label1 for the first time
  }
};

void BM_ReadingTick(benchmark::State& state) {
  Reading reading;
  const int32_t page = reading.st.PageLine;
  long long ticks = 0;
  const long long allocations = g_allocations;
  const long long opens = g_file_opens;
  for (auto _ : state) {
    reading.clock.now = kPageStart + std::fmod(static_cast<float>(ticks) * kTick, 50.0f);
    ReadingTick(reading.r);
    ++ticks;
  }
  const long long allocated = g_allocations - allocations;
  const long long opened = g_file_opens - opens;
  if (reading.st.PageLine != page) state.SkipWithError("the page turned");
  state.counters["allocations"] = static_cast<double>(allocated);
  state.counters["file_opens"] = static_cast<double>(opened);
  std::printf("# %lld ticks: %lld allocations, %lld file opens\n", ticks, allocated, opened);
}
BENCHMARK(BM_ReadingTick);

}  // namespace
}  // namespace chtets::bench

BENCHMARK_MAIN();
