/*
 * Reads a log of tab-separated lines into fields, and strips from it the announcements that match
 * a fixed Russian phrase, so that the rest reads as if they had never been said. One search over
 * the parsed log finds each announcement spoken to its end, with its lines, text id and piece
 * numbers. The filter then drops those lines and closes the gaps they leave in the numbering of
 * later texts and pieces. Lookups by kind read field 0 unchecked, which parsing guarantees to be
 * there.
 */
#include "support/voice_log.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

namespace chtets::testing {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<LogLine> ReadVoiceLog(const std::filesystem::path& path, const std::string& kind) {
  std::vector<LogLine> lines;
  std::stringstream log(ReadFile(path));
  std::string line;
  // A last line without its newline sets eof and is dropped, so a line still being written is not
  // parsed half done.
  while (std::getline(log, line) && !log.eof()) {
    LogLine fields;
    std::stringstream cut(line);
    for (std::string field; std::getline(cut, field, '\t');) fields.push_back(field);
    if (!fields.empty() && (kind.empty() || fields[0] == kind)) lines.push_back(fields);
  }
  return lines;
}

size_t CountOf(const std::vector<LogLine>& log, const std::string& kind) {
  return static_cast<size_t>(
      std::count_if(log.begin(), log.end(), [&](const LogLine& l) { return l[0] == kind; }));
}

const LogLine* NthOf(const std::vector<LogLine>& log, const std::string& kind, size_t n) {
  for (const LogLine& l : log) {
    // n counts from 0 and goes down only on lines of this kind, as && tests the kind first. The
    // pointer is into log and lasts only as long as its elements stay put.
    if (l[0] == kind && n-- == 0) return &l;
  }
  return nullptr;
}

bool IsReadyPhrase(const std::string& utf8) {
  static const std::regex kReady("^ *Чтец\\. .*, страница [0-9]+ из [0-9]+ *$");
  return std::regex_match(utf8, kReady);
}

namespace {

bool IsLinkText(const LogLine& l) {
  return l[0] == "link" && l.size() > 4 &&
         (l[3] == "speak" || l[3] == "answer" || l[3] == "interrupted");
}

// The ready phrases said whole: which lines are theirs, the (reader, id) of
// each and the pieces they took.
struct ReadyLines {
  std::vector<bool> theirs;
  std::vector<std::pair<std::string, long long>> texts;
  std::vector<long long> pieces;
};

ReadyLines FindReadyPhrases(const std::vector<LogLine>& log) {
  ReadyLines found;
  found.theirs.assign(log.size(), false);
  for (size_t i = 0; i < log.size(); ++i) {
    const LogLine& answer = log[i];
    if (answer[0] != "link" || answer.size() < 5 || answer[3] != "answer") continue;
    const std::string& id = answer[4];
    // Its lines run from its answer to its end; any other text on the way
    // means it was not said whole on its own.
    std::vector<size_t> lines{i};
    std::vector<long long> pieces;
    bool ready = false;
    bool whole = false;
    size_t texts = 0;
    for (size_t j = i + 1; j < log.size(); ++j) {
      const LogLine& l = log[j];
      const std::string& kind = l[0];
      // Must come before the IsLinkText test below, which would take this text's own interruption
      // for another text and give up.
      if (kind == "link" && l.size() > 4 && l[3] == "interrupted" && l[4] == id) {
        lines.push_back(j);
        continue;
      }
      if (IsLinkText(l) || (kind == "text" && ++texts > 1)) break;
      if (kind == "say" && l.size() > 4) {
        // Only the first piece must match the phrase; later ones are taken as its continuation.
        if (!ready && !IsReadyPhrase(l[4])) break;
        ready = true;
      }
      if (kind == "say" || kind == "cut") pieces.push_back(std::stoll(l[1]));
      if (kind == "cutoff" && l[1] == id) break;
      const bool its_word = kind == "word" && l[1] == id;
      if (kind == "text" || kind == "say" || kind == "cut" || its_word || kind == "end") {
        if (kind == "end" && l[1] != id) break;
        lines.push_back(j);
      }
      if (kind == "end") {
        whole = true;
        break;
      }
    }
    // Lines and pieces count only now, so a search that broke off leaves nothing behind.
    if (!ready || !whole) continue;
    for (size_t j : lines) found.theirs[j] = true;
    found.texts.emplace_back(answer[2], std::stoll(id));
    found.pieces.insert(found.pieces.end(), pieces.begin(), pieces.end());
  }
  return found;
}

}  // namespace

std::vector<LogLine> WithoutReadyPhrases(const std::vector<LogLine>& log) {
  const ReadyLines ready = FindReadyPhrases(log);
  std::vector<LogLine> rest;
  std::string reader;  // whose texts the voice is saying
  auto text_id = [&](const std::string& field) {
    const long long id = std::stoll(field);
    long long before = 0;
    // Ids are counted per reader: with ready ids 3 and 6 of this reader, 5 becomes 4 and 8 becomes
    // 6.
    for (const auto& [who, ready_id] : ready.texts) before += who == reader && ready_id < id;
    return std::to_string(id - before);
  };
  for (size_t i = 0; i < log.size(); ++i) {
    LogLine l = log[i];
    // Set even from a line about to be dropped, since word, end and cutoff lines take their reader
    // from the latest link text.
    if (IsLinkText(l)) reader = l[2];
    if (ready.theirs[i]) continue;
    const std::string& kind = l[0];
    if (IsLinkText(l)) {
      l[4] = text_id(l[4]);
    } else if ((kind == "word" || kind == "end" || kind == "cutoff") && l.size() > 1) {
      l[1] = text_id(l[1]);
    } else if ((kind == "say" || kind == "cut") && l.size() > 1) {
      const long long piece = std::stoll(l[1]);
      // Pieces share one count across readers: with ready pieces 4 and 5, piece 7 becomes 5.
      l[1] = std::to_string(
          piece - std::count_if(ready.pieces.begin(), ready.pieces.end(),
                                [&](long long p) { return p < piece; }));
    }
    rest.push_back(std::move(l));
  }
  return rest;
}

size_t ReadyPhrasesSaid(const std::vector<LogLine>& log) {
  return FindReadyPhrases(log).texts.size();
}

}  // namespace chtets::testing
