// Kills a reader that saves its place and settings as it reads, with SIGKILL
// at random moments, many times over, and checks what each kill left: the
// position file and Kiv.ini whole (their records' size, their tags), the
// place on disk never behind the last save that said it was done, and the
// temporary files of the saves cut short (which the next start removes).
// Not a test: run it as build/bench/kill_saves [KILLS].

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "base/files.h"
#include "core/memory_form.h"
#include "core/text_loader.h"
#include "storage/position_file.h"
#include "storage/record_format.h"
#include "storage/settings_file.h"

namespace fs = std::filesystem;
using namespace chtets;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The reader's side: opens the book and reads it page by page, saving the
// place at every page and the settings at every fifth, as the autosave and
// P do; reports each line whose save said it was done.
[[noreturn]] void ReadAndSave(const std::string& folder, int report) {
  MemoryForm form;
  ReaderState st;
  st.MainForm = &form;
  st.AppDir = folder;
  LoadSettings(st);
  st.TextPath = folder + "book.txt";
  LoadPosition(st);
  LoadText(st, st.TextPath);
  for (int32_t line = st.PageLine + 1;; ++line) {
    if (line > st.LineCount) line = 1;
    const bool placed = SavePosition(st, st.TextPath, line, 3).ok();
    if (line % 5 == 0) SaveSettings(st);
    if (placed) (void)!::write(report, &line, sizeof line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
  char pattern[] = "/tmp/chtets-kill-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = std::string(pattern) + "/";
  {
    std::ofstream book(folder + "book.txt", std::ios::binary);
    for (int i = 1; i <= 5000; ++i) book << "Line " << i << " of the book, read and saved.\r\n";
  }
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> pause_us(0, 20000);
  int damaged = 0, lost = 0, behind = 0, temps = 0, saves = 0;
  int32_t last_done = 0;
  for (int k = 0; k < kills; ++k) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 1;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      ReadAndSave(folder, pipe_fds[1]);
    }
    ::close(pipe_fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(5000 + pause_us(random)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    int32_t line = 0;
    while (::read(pipe_fds[0], &line, sizeof line) == sizeof line) {
      last_done = line;
      ++saves;
    }
    ::close(pipe_fds[0]);

    const std::string place = Slurp(folder + "book.sp");
    const std::string settings = Slurp(folder + "Kiv.ini");
    if (!fs::exists(folder + "book.sp") || (saves > 0 && !fs::exists(folder + "Kiv.ini") && k > 2)) {
      ++lost;
    }
    if (!LooksLikePositionFile(place) ||
        (!settings.empty() && settings.size() != kSettingsRecordCount * kRecordSize)) {
      ++damaged;
    }
    const int32_t stored = DecodePosition(place).CurLine;
    // The place on disk is never behind the last save that said it was done
    // (it may be ahead: a save done just before the kill, not yet reported).
    if (stored < last_done && !(stored < 100 && last_done > 4900)) {
      ++behind;
      std::printf("kill %d: the place on disk is line %d, the last save done line %d\n", k, stored,
                  last_done);
    }
    for (const auto& e : fs::directory_iterator(folder)) {
      if (e.path().filename().string().find(".new-") != std::string::npos) ++temps;
    }
    RemoveStaleSaveFiles(folder);  // as the next start does
  }
  std::printf("kills: %d, saves done: %d\n", kills, saves);
  std::printf("damaged files: %d, lost files: %d, places behind the last save done (pages lost): %d\n",
              damaged, lost, behind);
  std::printf("temporary files left by cut saves (removed at the next start): %d\n", temps);
  fs::remove_all(folder);
  return damaged + lost + behind == 0 ? 0 : 1;
}
