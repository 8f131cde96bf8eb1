// Soak: the real reader and chtets-voice (its test engine, which logs what it
// says without a sound device) under an X server of their own read a book of
// 99998 lines from its first page to its last, the reader's coefficients so
// small that every page turns in a moment. Reports the pages the reader
// turned, the pages the voice never received, and the memory (RSS) and open
// files of both programs at the start, halfway and at the end. Not a test: run it
// through scripts/soak.sh.
//
// The reader speaks through the clipboard and Scroll Lock here, as with any
// speech program: over the link it would wait for the voice to finish every
// page, and the book would take hours.

#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "book.h"
#include "core/main_form.h"
#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "storage/settings_file.h"
#include "support/child_process.h"
#include "support/speech_stand_in.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "support/x_server.h"

namespace fs = std::filesystem;
using namespace chtets;
using namespace chtets::testing;

namespace {

constexpr int kBookLines = 99998;
constexpr auto kLongestRead = std::chrono::minutes(40);

struct Usage {
  long rss_kb = -1;
  int open_files = -1;
};

Usage UsageOf(pid_t pid) {
  Usage u;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) u.rss_kb = std::stol(line.substr(6));
  }
  std::error_code ec;
  u.open_files = 0;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    ++u.open_files;
  }
  return u;
}

// The pages the reader makes of the book with these settings, counted by
// the same procedures over a window in memory.
int PagesOf(const std::string& app_dir) {
  static ReaderState st;
  MemoryForm form;
  st.MainForm = &form;
  st.AppDir = app_dir;
  LoadSettings(st);
  st.TextEncoding = kEncodingDetect;
  st.CurLine = st.PageLine = 0;
  if (!LoadText(st, st.TextPath)) return -1;
  int pages = 1;
  while (true) {
    st.PageLine = st.CurLine;
    AssemblePage(st);
    if (st.TextEnded != kFalse) return pages;
    ++pages;
  }
}

// Pages the voice read from the clipboard: every text but the silences.
int TextsReceived(const fs::path& log) {
  int texts = 0;
  for (const LogLine& line : ReadVoiceLog(log, "text")) {
    if (line.size() >= 3 && line[2] != "1") ++texts;
  }
  return texts;
}

void Report(const char* when, const Child& reader, const Child& voice) {
  const Usage r = UsageOf(reader.pid());
  const Usage v = UsageOf(voice.pid());
  std::printf("%-6s reader: RSS %ld kB, %d open files; voice: RSS %ld kB, %d open files\n", when,
              r.rss_kb, r.open_files, v.rss_kb, v.open_files);
}

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const TempDir folder("soak");
  const TempDir runtime("soak-runtime");
  fs::permissions(runtime.path(), fs::perms::owner_all);
  for (const char* file : {"chtets", "chtets-voice", "Kiv.def", "Zamena.txt"}) {
    fs::copy_file(fs::path(CHTETS_BIN_DIR) / file, folder / file);
  }
  const std::string app_dir = folder.path().string() + "/";
  std::ofstream(folder / "book.txt", std::ios::binary) << bench::MakeCp1251Book(kBookLines);
  ReaderState settings;
  settings.AppDir = app_dir;
  DefaultTimings(settings);
  settings.TextPath = app_dir + "book.txt";
  settings.SecPerLetter = settings.SecPerDigit = settings.SecPerPunct = 0.00001f;
  settings.SecPerSpace = 0.00001f;
  settings.PageMul = 1;
  settings.PageAdd = 0.05f;
  settings.FontSize = 10;
  SaveSettings(settings);
  const int pages = PagesOf(app_dir);
  std::printf("book: %d lines, %d pages of at most %d characters\n", kBookLines, pages,
              settings.PageSize * 2);

  XServer server;
  SpeechStandIn keys;
  if (!server.Start() || !keys.Open(server.display(), /*grab=*/false)) {
    std::fprintf(stderr, "soak: no X server\n");
    return 1;
  }
  auto env = EnvironmentWith({{"DISPLAY", server.display()},
                              {"QT_QPA_PLATFORM", "xcb"},
                              {"XDG_RUNTIME_DIR", runtime.path().string()},
                              {"HOME", folder.path().string()}});
  const fs::path log = folder / "voice.log";
  Child voice;
  voice.Spawn({(folder / "chtets-voice").string(), "-o", "--log", log.string()}, env,
              (folder / "voice.err").string());
  if (!keys.PumpUntil([&] { return CountOf(ReadVoiceLog(log), "ready") == 1; })) {
    std::fprintf(stderr, "soak: the voice did not start\n");
    return 1;
  }
  env.push_back("CHTETS_VOICE_SOCKET=" + (runtime / "elsewhere.sock").string());
  Child reader;
  reader.Spawn({(folder / "chtets").string()}, env, (folder / "reader.err").string());
  const auto window = keys.FindWindow("chtets");
  if (window == 0) {
    std::fprintf(stderr, "soak: the reader did not show\n");
    return 1;
  }
  keys.Focus(window);
  keys.Press(XK_Return);
  const auto start = std::chrono::steady_clock::now();
  keys.PumpUntil([&] { return TextsReceived(log) >= 1 && fs::exists(folder / "book.sp"); });
  Report("start", reader, voice);

  // Halfway, to tell growth from what is made once.
  keys.PumpUntil([&] { return TextsReceived(log) >= pages / 2; }, kLongestRead);
  Report("middle", reader, voice);
  // A book read to its end needs no place: its position file goes.
  const bool ended = keys.PumpUntil([&] { return !fs::exists(folder / "book.sp"); }, kLongestRead);
  // The last page's way to the voice.
  keys.PumpUntil([] { return false; }, std::chrono::seconds(2));
  const double minutes =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60;
  Report("end", reader, voice);
  const int received = TextsReceived(log);
  std::printf("%s after %.1f minutes: %d pages turned, %d received by the voice, %d skipped\n",
              ended ? "read to the end" : "NOT read to the end", minutes, pages, received,
              pages - received);
  std::printf("reader still running: %s\n", ::kill(reader.pid(), 0) == 0 ? "yes" : "no");
  keys.RequestClose(window);
  reader.WaitForExit();
  return ended ? 0 : 1;
}
