#include "support/ssip_transcript.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>

namespace chtets::testing {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
  return Lower(s.substr(0, prefix.size())) == Lower(prefix);
}

// The words of a command line, cut at spaces.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (size_t i = 0; i < line.size();) {
    const size_t space = line.find(' ', i);
    const size_t end = space == std::string::npos ? line.size() : space;
    if (end > i) fields.push_back(line.substr(i, end - i));
    i = end + 1;
  }
  return fields;
}

// What a connection is doing, as the transcript is read.
struct Connection {
  std::string priority = "text";
  bool receiving = false;     // between SPEAK's "230" and its "."
  size_t speaking = 0;        // the message being received
  std::deque<size_t> queued;  // messages waiting for their "225-ID"
  std::vector<std::string> event;  // the lines of a 7xx event so far
};

}  // namespace

std::vector<SsipMessage> MessagesOf(const std::vector<SsipLine>& lines) {
  std::vector<SsipMessage> messages;
  std::map<int, Connection> connections;
  std::map<std::string, size_t> by_id;
  for (const SsipLine& line : lines) {
    Connection& c = connections[line.client];
    if (line.from_client) {
      if (c.receiving) {
        SsipMessage& m = messages[c.speaking];
        if (line.text == ".") {
          c.receiving = false;
          c.queued.push_back(c.speaking);
          continue;
        }
        if (!m.text.empty()) m.text += "\n";
        m.text += line.text.starts_with("..") ? line.text.substr(1) : line.text;
        continue;
      }
      const std::vector<std::string> f = Fields(line.text);
      if (f.empty()) continue;
      const std::string command = Lower(f[0]);
      if (command == "set" && f.size() >= 4 && Lower(f[2]) == "priority") {
        c.priority = Lower(f[3]);
      } else if (command == "cancel" || command == "stop") {
        // Whatever of this client's the service has not yet reported done.
        for (SsipMessage& m : messages) {
          if (m.client == line.client && !m.ended && !m.cancelled) m.cancel_asked = true;
        }
      } else if (command == "speak" || command == "char" || command == "key") {
        SsipMessage m;
        m.client = line.client;
        m.command = Lower(command) == "speak" ? "SPEAK" : command == "char" ? "CHAR" : "KEY";
        m.priority = c.priority;
        m.sent = line.at;
        if (command == "speak") {
          c.receiving = true;
          c.speaking = messages.size();
        } else {
          m.text = line.text.substr(std::min(line.text.size(), f[0].size() + 1));
          c.queued.push_back(messages.size());
        }
        messages.push_back(std::move(m));
      }
      continue;
    }
    // From the service: a reply or an event, each of lines "NNN-..." ending
    // with one "NNN ...".
    if (line.text.size() < 4) continue;
    const std::string code = line.text.substr(0, 3);
    const bool last = line.text[3] == ' ';
    const std::string rest = line.text.substr(4);
    if (code == "225" && !last && !c.queued.empty()) {
      messages[c.queued.front()].id = rest;
      by_id[rest] = c.queued.front();
      c.queued.pop_front();
      continue;
    }
    if (code[0] != '7') continue;
    c.event.push_back(rest);
    if (!last) continue;
    // 7xx-MSG_ID, 7xx-CLIENT_ID, [700-MARK], 7xx TEXT
    const std::vector<std::string> event = std::move(c.event);
    c.event.clear();
    if (event.size() < 3) continue;
    const auto found = by_id.find(event[0]);
    if (found == by_id.end()) continue;
    SsipMessage& m = messages[found->second];
    if (code == "700" && event.size() >= 4) m.marks_reached.push_back(event[2]);
    if (code == "702") m.ended = true;
    if (code == "703") m.cancelled = true;
  }
  return messages;
}

std::map<int, std::string> ClientNames(const std::vector<SsipLine>& lines) {
  std::map<int, std::string> names;
  for (const SsipLine& line : lines) {
    if (!line.from_client || !StartsWith(line.text, "SET self CLIENT_NAME ")) continue;
    const std::vector<std::string> f = Fields(line.text);
    if (f.size() < 4) continue;
    const size_t first = f[3].find(':');
    const size_t second = f[3].find(':', first + 1);
    if (first == std::string::npos) continue;
    names[line.client] = f[3].substr(first + 1, second == std::string::npos ? std::string::npos
                                                                           : second - first - 1);
  }
  return names;
}

std::vector<int> ClientsNamed(const std::vector<SsipLine>& lines, const std::string& name) {
  std::vector<int> clients;
  for (const auto& [client, named] : ClientNames(lines)) {
    if (Lower(named) == Lower(name)) clients.push_back(client);
  }
  return clients;
}

std::string PlainText(const std::string& ssml) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&apos;", "'"}};
  std::string plain;
  for (size_t i = 0; i < ssml.size();) {
    if (ssml[i] == '<') {
      const size_t end = ssml.find('>', i);
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    bool replaced = false;
    if (ssml[i] == '&') {
      for (const auto& [entity, text] : kEntities) {
        if (ssml.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
          plain += text;
          i += std::char_traits<char>::length(entity);
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) plain += ssml[i++];
  }
  return plain;
}

std::vector<MarkedWord> MarkedWords(const std::string& ssml) {
  std::vector<MarkedWord> words;
  const std::string kMark = "<mark name=\"";
  for (size_t at = ssml.find(kMark); at != std::string::npos;) {
    const size_t name_end = ssml.find('"', at + kMark.size());
    const size_t tag_end = ssml.find('>', at);
    if (name_end == std::string::npos || tag_end == std::string::npos) break;
    const size_t next = ssml.find(kMark, tag_end);
    words.push_back({ssml.substr(at + kMark.size(), name_end - at - kMark.size()),
                     PlainText(ssml.substr(tag_end + 1, next == std::string::npos
                                                            ? std::string::npos
                                                            : next - tag_end - 1))});
    at = next;
  }
  return words;
}

bool HeardWhole(const SsipMessage& message) {
  if (!message.ended || message.cancelled) return false;
  const std::set<std::string> reached(message.marks_reached.begin(), message.marks_reached.end());
  for (const MarkedWord& word : MarkedWords(message.text)) {
    if (!reached.contains(word.mark)) return false;
  }
  return true;
}

std::vector<std::string> WordsOf(const std::string& utf8) {
  // Letters are ASCII letters and digits, and every code point of two bytes
  // or more but the few of punctuation that Russian texts use (dashes,
  // quotes, the ellipsis, no-break space). Cyrillic is lowered, and ё taken
  // as е, as the speech text may write it either way.
  std::vector<std::string> words;
  std::string word;
  auto end_word = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      if (std::isalnum(c)) {
        word += static_cast<char>(std::tolower(c));
      } else {
        end_word();
      }
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string cp = utf8.substr(i, length);
    i += length;
    if (length == 2) {
      const unsigned code = ((c & 0x1F) << 6) | (static_cast<unsigned char>(cp[1]) & 0x3F);
      if (code == 0x401 || code == 0x451) cp = "е";
      if (code >= 0x410 && code <= 0x42F) {  // А..Я to а..я
        const unsigned lower = code + 0x20;
        cp = {static_cast<char>(0xC0 | (lower >> 6)), static_cast<char>(0x80 | (lower & 0x3F))};
      }
      if (code == 0xA0 || code == 0xAB || code == 0xBB) {
        end_word();
        continue;
      }
    } else if (length == 3 && c == 0xE2) {
      end_word();  // U+2000..U+2FFF: dashes, quotes, the ellipsis
      continue;
    }
    word += cp;
  }
  end_word();
  return words;
}

BookHearing HearBook(const std::vector<std::string>& book, const std::vector<SsipMessage>& messages) {
  // The words reached, in order: every word of a message heard to its end,
  // else those whose marks were reported.
  std::vector<std::string> stream;
  for (const SsipMessage& m : messages) {
    const std::set<std::string> reached(m.marks_reached.begin(), m.marks_reached.end());
    const bool whole = m.ended && !m.cancelled;
    for (const MarkedWord& word : MarkedWords(m.text)) {
      if (!whole && !reached.contains(word.mark)) continue;
      for (std::string& w : WordsOf(word.text)) stream.push_back(std::move(w));
    }
  }
  // Whether stream from k goes on as book does from q, for a few words.
  auto agrees = [&](size_t k, size_t q) {
    const size_t n = std::min<size_t>(3, stream.size() - k);
    if (q + n > book.size()) return false;
    for (size_t j = 0; j < n; ++j) {
      if (stream[k + j] != book[q + j]) return false;
    }
    return true;
  };
  std::vector<bool> heard(book.size(), false);
  size_t p = 0;  // the next book word expected
  bool begun = false;
  for (size_t k = 0; k < stream.size(); ++k) {
    if (begun && p < book.size() && stream[k] == book[p]) {
      heard[p++] = true;
      continue;
    }
    // Said again: a resumed piece starts a word or a few back.
    bool again = false;
    for (size_t back = 1; begun && back <= std::min<size_t>(p, 12) && !again; ++back) {
      if (agrees(k, p - back)) {
        p = p - back + 1;
        again = true;
      }
    }
    if (again) continue;
    // On: the first word heard, or a jump over words never heard.
    for (size_t q = begun ? p + 1 : 0; q < book.size(); ++q) {
      if (!agrees(k, q)) continue;
      begun = true;
      heard[q] = true;
      p = q + 1;
      break;
    }
  }
  BookHearing hearing;
  const auto first = std::find(heard.begin(), heard.end(), true);
  const auto last = std::find(heard.rbegin(), heard.rend(), true);
  if (first == heard.end()) return hearing;
  const size_t from = static_cast<size_t>(first - heard.begin());
  const size_t to = book.size() - static_cast<size_t>(last - heard.rbegin());
  hearing.last = to - 1;
  for (size_t i = from; i < to; ++i) {
    if (heard[i]) {
      ++hearing.heard;
    } else {
      ++hearing.skipped;
      if (hearing.first_skipped.size() < 12) hearing.first_skipped.push_back(book[i]);
    }
  }
  return hearing;
}

}  // namespace chtets::testing
