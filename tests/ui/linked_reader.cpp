/*
 * Runs the reader's main window in the test process against a chtets-voice child process, and
 * reads the voice's log to tell what was said and when. Start brings the parts up in order: the
 * voice, its socket or ready line, the link, then the window. The waits that follow pump Qt
 * events, since the link and the window live on this thread. The free functions at the end pick
 * words, counts and gaps out of log lines.
 */
#include "ui/linked_reader.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "base/cp1251.h"
#include "core/reader_state.h"
#include "storage/settings_file.h"
#include "ui/qt_test_app.h"

namespace chtets::testing {

namespace fs = std::filesystem;

// The book is renamed to book.txt whatever its own name, and overwriting lets a test prepare the
// same folder twice. AppDir needs its closing slash.
void WriteProgramFolder(const fs::path& folder, const fs::path& bin_dir, const fs::path& book,
                        int16_t page_size) {
  fs::copy_file(bin_dir / "Kiv.def", folder / "Kiv.def", fs::copy_options::overwrite_existing);
  fs::copy_file(book, folder / "book.txt", fs::copy_options::overwrite_existing);
  ReaderState st;
  st.AppDir = folder.string() + "/";
  st.TextPath = folder.string() + "/book.txt";
  DefaultTimings(st);
  st.PageSize = page_size;
  st.FontSize = 10;
  SaveSettings(st);
}

// The window holds a plain pointer to the link, so it goes first; the voice is killed once nothing
// talks to it.
LinkedReader::~LinkedReader() {
  window_.reset();
  link_.reset();
  voice_.Kill();
}

bool LinkedReader::Start(const fs::path& folder, int rate) {
  TestApp();
  ::chmod(runtime_.path().c_str(), 0700);
  log_ = runtime_ / "voice.log";
  const std::string socket = (runtime_ / "voice.sock").string();
  std::map<std::string, std::string> variables = {
      {"CHTETS_VOICE_SOCKET", socket},
      {"XDG_RUNTIME_DIR", runtime_.path().string()},
      // The voice chosen and the speed stay with this test.
      {"XDG_CONFIG_HOME", (runtime_ / "config").string()}};
  // setpriv makes this process's death the voice's SIGKILL: a test program
  // that crashes leaves no voice behind.
  std::vector<std::string> argv = {"setpriv", "--pdeathsig", "KILL",
                                   (bin_dir_ / "chtets-voice").string(), "-o"};
  if (desktop_) {
    // The desktop's variables win over the defaults set above.
    for (const auto& [name, value] : *desktop_) variables.insert_or_assign(name, value);
  } else {
    argv.insert(argv.end(), {"--log", log_.string(), "--rate", std::to_string(rate)});
  }
  if (!voice_.Spawn(argv, EnvironmentWith(variables, {"DISPLAY"}),
                    (runtime_ / "voice.err").string())) {
    return false;
  }
  // With the desktop's voice there is no log to read, so the socket's appearance has to serve as
  // the sign of readiness.
  const bool ready = desktop_ ? Eventually([&] { return fs::exists(socket); })
                              : Eventually([&] { return CountOf(Log(), "ready") > 0; });
  if (!ready) return false;
  link_ = std::make_unique<QtVoiceLink>(socket);
  window_ = std::make_unique<MainWindow>(
      folder.string() + "/", PlatformParts{clipboard_, keys_, starter_, clock_, link_.get()});
  window_->StartUp();
  window_->show();
  // Connecting comes last, so the window is already started when the link comes up.
  link_->Connect();
  // The desktop's voice keeps no log to tell the ready phrase by.
  return PumpUntil(
      [&] { return link_->Up() && (desktop_ || ReadyPhrasesSaid(ReadVoiceLog(log_)) > 0); });
}

bool LinkedReader::PumpUntil(const std::function<bool()>& ready,
                             std::chrono::steady_clock::duration patience) {
  return PumpEventsUntil(ready, patience);
}

bool PumpEventsUntil(const std::function<bool()>& ready,
                     std::chrono::steady_clock::duration patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (ready() || std::chrono::steady_clock::now() >= deadline) loop.quit();
  });
  look.start(20);
  // Skips the loop when the condition already holds. ready() is called repeatedly, so it must bear
  // that, and its last answer counts even after the deadline.
  if (!ready()) loop.exec();
  return ready();
}

std::vector<LogLine> LinesOf(const std::vector<LogLine>& log, const std::string& kind, size_t index,
                             const std::string& value) {
  std::vector<LogLine> lines;
  for (const LogLine& l : log) {
    if (l[0] == kind && l.size() > index && l[index] == value) lines.push_back(l);
  }
  return lines;
}

namespace {

// The code points from..from+length of a UTF-8 text.
std::string Utf8Piece(const std::string& text, size_t from, size_t length) {
  size_t begin = 0;
  size_t count = 0;
  // Runs one step past the last byte so that a piece ending with the text is found too.
  // Continuation bytes are skipped: in "кот", from 1 and length 1 begin at byte 2 and stop at byte
  // 4, giving "о".
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == from) begin = i;
    if (count == from + length) return text.substr(begin, i - begin);
    ++count;
  }
  return from < count ? text.substr(begin) : "";
}

}  // namespace

std::string WordOf(const std::string& piece, const LogLine& word) {
  const size_t offset = std::stoul(word[2]);
  // Offset 0 is the leading space, which is no word; offset 1 is the piece's first character.
  return offset == 0 ? "" : Utf8Piece(piece, offset - 1, std::stoul(word[3]));
}

size_t TextsOverLink(const std::vector<LogLine>& log) {
  size_t n = 0;
  for (const LogLine& l : log) n += l[0] == "link" && l.size() > 3 && l[3].rfind("speak", 0) == 0;
  return n;
}

std::vector<double> GapsAfterEnds(const std::vector<LogLine>& log) {
  std::vector<double> gaps;
  std::vector<LogLine> texts;
  for (const LogLine& l : log) {
    if (l[0] == "text") texts.push_back(l);
  }
  // Ends are numbered from 1 but texts is indexed from 0, so texts[id] is the text after the one
  // that ended. If end 1 is at 4.0 and the second text arrives at 4.3, the gap is 0.3. A text
  // without an end line adds no gap.
  for (size_t id = 1; id < texts.size(); ++id) {
    const std::vector<LogLine> end = LinesOf(log, "end", 1, std::to_string(id));
    if (end.empty()) continue;
    gaps.push_back(std::stod(texts[id][1]) - std::stod(end.front()[2]));
  }
  return gaps;
}

}  // namespace chtets::testing
