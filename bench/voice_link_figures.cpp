// Figures of reading in step with chtets-voice, from its test engine's log:
// a book read to its end over the link at one rate, with no X server.
//
//   voice_link_figures RATE [BOOK [PAGE_SIZE]]
//
// Prints pages read, pages cut, the largest gap between a page's end and the
// next page's start, the caret's distance from the word being said, and the
// error of the time left after five pages. Not a test: it takes as long as
// the voice takes to say the book.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "core/time_left.h"
#include "reading/reading_clock.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"
#include "support/temp_dir.h"
#include "support/voice_log.h"
#include "ui/linked_reader.h"

namespace {

namespace fs = std::filesystem;
using chtets::testing::CountOf;
using chtets::testing::LogLine;

std::string Lower(std::string text) {
  chtets::LowerCp1251InPlace(text);
  return text;
}

// True when the letters from the caret on spell word, spaces between them
// skipped (one-letter words said as one, "и в" as "ив").
bool SpelledAt(const std::string& lower, size_t caret, const std::string& word) {
  size_t i = caret;
  for (const char c : word) {
    while (i < lower.size() && lower[i] == ' ' && c != ' ') ++i;
    if (i == lower.size() || lower[i] != c) return false;
    ++i;
  }
  return true;
}

// Characters between the caret and the nearest place of word in page.
int Distance(const std::string& page, int caret, const std::string& word) {
  const std::string lower = Lower(page);
  if (caret >= 0 && SpelledAt(lower, static_cast<size_t>(caret), word)) return 0;
  int best = -1;
  for (size_t at = lower.find(word); at != std::string::npos; at = lower.find(word, at + 1)) {
    const int d = std::abs(static_cast<int>(at) - caret);
    if (best < 0 || d < best) best = d;
  }
  return best;
}

double Seconds(const LogLine& l, size_t field) { return std::stod(l[field]); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: voice_link_figures RATE [BOOK [PAGE_SIZE]]\n");
    return 2;
  }
  const int rate = std::atoi(argv[1]);
  const fs::path book =
      argc > 2 ? fs::path(argv[2]) : fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";
  const int16_t page_size = static_cast<int16_t>(argc > 3 ? std::atoi(argv[3]) : 800);
  chtets::testing::TempDir folder("figures");
  chtets::testing::WriteProgramFolder(folder.path(), CHTETS_BIN_DIR, book, page_size);
  chtets::testing::LinkedReader linked(CHTETS_BIN_DIR);
  if (!linked.Start(folder.path(), rate)) {
    std::fprintf(stderr, "the reader and the voice did not link\n%s", linked.VoiceErrors().c_str());
    return 1;
  }
  chtets::Reader& r = linked.reader();
  // Each word report is measured as the reader takes it: the word is cut
  // from the speech text the reader sent (the same procedure made again).
  std::vector<int> distances;
  std::string sent;  // the speech text of the page being said
  int64_t sent_id = 0;
  auto take = r.st.Speech->on_report;
  r.st.Speech->on_report = [&](const chtets::link::Message& m) {
    take(m);
    if (m.kind != chtets::link::Kind::kWord || m.id != r.voice.page_id) return;
    if (sent_id != m.id) {
      sent = chtets::MakeSpeechText(r.st, r.st.PageText.substr(r.voice.base)).text;
      sent_id = m.id;
    }
    if (static_cast<size_t>(m.offset + m.length) > sent.size()) return;  // the closing message
    const std::string word = sent.substr(m.offset, m.length);
    if (word.find_first_not_of(" .,;:!?-") == std::string::npos) return;  // a pause
    const int d = Distance(r.st.PageText, r.st.MainForm->CaretPosition(), word);
    if (d >= 0) distances.push_back(d);
  };
  chtets::StartStop(r);

  double left_after_five = -1;  // seconds the reader counts after the fifth page's end
  int64_t fifth_next = 0;       // the page the reader sent at the fifth end
  linked.PumpUntil(
      [&] {
        // Once the fifth page has ended, the reader has sent the sixth.
        if (left_after_five < 0 && r.voice.page_id >= 6) {
          left_after_five = chtets::HoursLeft(r.st) * 3600;
          fifth_next = r.voice.page_id;
        }
        return r.st.Stopped != chtets::kFalse;
      },
      std::chrono::hours(3));

  const std::vector<LogLine> log = linked.Log();
  const std::vector<double> gaps = chtets::testing::GapsAfterEnds(log);
  const std::vector<LogLine> ends = chtets::testing::LinesOf(log, "end", 0, "end");
  double error = NAN;
  // The count after the fifth end is of the lines after the page then sent.
  const auto after = chtets::testing::LinesOf(log, "end", 1, std::to_string(fifth_next));
  if (!after.empty() && !ends.empty()) {
    const double real = Seconds(ends.back(), 2) - Seconds(after.front(), 2);
    error = (left_after_five - real) / real * 100;
  }
  std::sort(distances.begin(), distances.end());
  auto at = [&](double share) {
    return distances.empty() ? 0 : distances[static_cast<size_t>(share * (distances.size() - 1))];
  };
  const auto exact = std::count(distances.begin(), distances.end(), 0);
  std::printf("rate %d wpm, page size %d\n", rate, page_size);
  std::printf("pages read       %zu\n", ends.size());
  std::printf("pages cut        %zu (cut pieces %zu)\n", CountOf(log, "cutoff"),
              CountOf(log, "cut"));
  std::printf("largest gap      %.3f s\n",
              gaps.empty() ? 0 : *std::max_element(gaps.begin(), gaps.end()));
  std::printf("caret distance   on the word for %td of %zu words; median %d, 99th %d, max %d\n",
              exact, distances.size(), at(0.5), at(0.99), distances.empty() ? 0 : distances.back());
  std::printf("time left error  %+.2f %% after five pages\n", error);
  return 0;
}
