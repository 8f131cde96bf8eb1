#pragma once

// A reader in a temporary program folder, wired to the recording fakes, with
// the main window's check boxes running their click handlers.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "reading/check_clicks.h"
#include "reading/other_windows.h"
#include "reading/reader.h"
#include "storage/position_file.h"
#include "storage/settings_file.h"

namespace chtets::testing {

// Counts what the main window asked of the other windows.
class RecordingWindows : public OtherWindows {
 public:
  int open_dialogs = 0;
  int settings_dialogs = 0;
  int text_times = 0;
  int black_switches = 0;
  int black_leaves = 0;
  int bookmark_lists = 0;
  int chapter_lists = 0;
  int search_boxes = 0;
  int go_to_boxes = 0;

  void ShowOpenDialog() override { ++open_dialogs; }
  void ShowSettingsDialog() override { ++settings_dialogs; }
  void ShowTextTime() override { ++text_times; }
  void SwitchBlackScreen() override { ++black_switches; }
  void LeaveBlackScreen() override { ++black_leaves; }
  void ShowBookmarks() override { ++bookmark_lists; }
  void ShowChapters() override { ++chapter_lists; }
  void ShowSearch() override { ++search_boxes; }
  void ShowGoTo() override { ++go_to_boxes; }
};

// A folder of its own for each test, removed with it.
class TempFolder {
 public:
  TempFolder() {
    char name[] = "/tmp/chtets-reading-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder's path, ending in '/'.
  std::string path() const { return path_ + "/"; }

 private:
  std::string path_;
};

struct ReadingWorld : FakeWorld {
  TempFolder folder;
  RecordingWindows windows;
  Reader r{st, clipboard, &windows, 0, {}};

  ReadingWorld() {
    form.on_check_click = [this](Check c) { OnCheckClick(r, c); };
    st.AppDir = folder.path();
    DefaultTimings(st);
    st.FontSize = 10;
    clock.now = 36000;  // ten in the morning
  }

  // Writes a CP1251 text of lines ended by CR LF into the folder.
  std::string WriteBook(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    const std::string path = folder.path() + name;
    WriteWholeFile(path, bytes);
    return path;
  }

  // Loads path as the shown text from line, as a reopened text is loaded.
  void Load(const std::string& path, int32_t line = 0) {
    st.TextPath = path;
    st.TextEncoding = kEncodingWin;
    st.CurLine = line;
    st.PageLine = line;
    LoadText(st, path);
  }

  bool Exists(const std::string& path) {
    std::string bytes;
    return ReadWholeFile(path, bytes);
  }

  // The position stored for the text at path.
  StoredPosition StoredAt(const std::string& text_path) {
    std::string bytes;
    ReadWholeFile(PositionPathOf(text_path), bytes);
    return DecodePosition(bytes);
  }

  // Tick-tock: the clock moves on by dt seconds and Timer1 fires if it runs.
  void Tick(float dt);
};

// Numbered sentences of about 60 characters each.
std::vector<std::string> Sentences(int count);

}  // namespace chtets::testing
