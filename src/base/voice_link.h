#pragma once

// The link between the reader and chtets-voice: a Unix stream socket of the
// user's, one line per message. Both programs include this header and nothing
// else of each other's; it depends on the standard library only.
//
// A line is fields separated by one tab and ends with LF. The first field
// names the message. A text field has its backslashes, tabs, CRs and LFs
// written as \\, \t, \r and \n; every other byte goes as it is. Texts are
// UTF-8; offsets and lengths count characters (code points) of the text as
// the reader sent it, from 0, which for the reader's single-byte texts are
// its byte offsets.
//
// reader -> voice
//   hello VERSION                 first line; the voice answers with its own
//   speak ID TEXT                 end what is being said and say TEXT from
//                                 its start ("{wait N}" and the other brace
//                                 commands as on the clipboard); ID > 0, each
//                                 one larger than the reader's last
//   stop                          end what is being said, when it is this
//                                 reader's text (another reader's, or one
//                                 from a Scroll Lock press, goes on)
//   rate STEP                     STEP +1 faster, -1 slower (about 10 % a
//                                 step), 0 only asks; the voice answers rate
//   voices                        asks for the voices the voice can speak in;
//                                 it answers voice lines, then voices-end
//   sample ID NAME TEXT           as speak, said in voice NAME; the voice
//                                 chosen is used again from the next text on
//   choose NAME                   NAME (one of its voice lines; empty: the
//                                 default) is kept and used for all speech
//                                 from now on; the voice answers chosen
// voice -> reader
//   hello VERSION NAME            NAME is "chtets-voice"
//   started ID                    text ID has begun
//   word ID OFFSET LENGTH         the voice begins the word at OFFSET of ID
//   end ID                        text ID has been said to its end
//   cut ID                        text ID was ended before its end (by a
//                                 newer text, stop, or another reader)
//   rate PERCENT                  the voice's speed, 100 its normal one
//   voice NAME LANGUAGE           one voice, Russian ones first; LANGUAGE as
//                                 "ru", empty when not known
//   voices-end                    the last voice line has been sent
//   chosen NAME                   the voice used from now on (empty: the
//                                 default, also for a NAME it does not have)
//
// A reader ignores reports for any ID but its latest: an answer may be on its
// way while a newer text is sent. Either side drops a link whose first line
// is not a hello of the version it speaks, and ignores a later line it cannot
// parse or does not know (a newer peer may send more).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/own_folder.h"

namespace chtets::link {

inline constexpr int kVersion = 1;
inline constexpr std::string_view kVoiceName = "chtets-voice";

// A line longer than this, LF included, is not a message: the side that reads
// it drops the link. Big enough for the whole clipboard text of a book.
inline constexpr size_t kMaxLineBytes = 64u * 1024 * 1024;

// The voice's reports are short: a longer line from the voice is not one of
// them, and the reader need not take in megabytes to find that out.
inline constexpr size_t kMaxReportBytes = 4096;

enum class Kind {
  kHello,
  kSpeak,
  kStop,
  kRate,
  kStarted,
  kWord,
  kEnd,
  kCut,
  kVoices,
  kVoice,
  kVoicesEnd,
  kSample,
  kChoose,
  kChosen
};

struct Message {
  Kind kind = Kind::kHello;
  int64_t id = 0;      // speak, started, word, end, cut
  int64_t offset = 0;  // word
  int64_t length = 0;  // word
  int64_t number = 0;  // hello: the version; rate: the step or the percent
  std::string text;    // speak, sample: the text; hello from the voice: its
                       // name; voice: the language
  std::string name;    // voice, sample, choose, chosen: the voice's name

  bool operator==(const Message&) const = default;
};

// The socket's path: override when set and not empty (tests), else under the
// user's runtime folder, else under /tmp by user id; display (DISPLAY, may be
// empty) keeps the voices of two X displays apart.
inline std::string SocketPath(const char* override_path, const char* runtime_dir, unsigned uid,
                              const char* display) {
  if (override_path != nullptr && *override_path != '\0') return override_path;
  std::string dir = RuntimeFolderFor(runtime_dir, uid);
  std::string name = "chtets-voice";
  if (display != nullptr && *display != '\0') {
    name += '-';
    for (const char* p = display; *p != '\0'; ++p) {
      const char c = *p;
      const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                         (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '_';
      name += plain ? c : '_';
    }
  }
  return dir + "/" + name + ".sock";
}

inline std::string EscapeField(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The escapes undone; nullopt for a backslash before anything else or at the
// end.
inline std::optional<std::string> UnescapeField(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// The line of a message, LF included.
inline std::string Encode(const Message& m) {
  auto n = [](int64_t v) { return std::to_string(v); };
  switch (m.kind) {
    case Kind::kHello:
      return "hello\t" + n(m.number) + (m.text.empty() ? "" : "\t" + EscapeField(m.text)) + "\n";
    case Kind::kSpeak:
      return "speak\t" + n(m.id) + "\t" + EscapeField(m.text) + "\n";
    case Kind::kStop:
      return "stop\n";
    case Kind::kRate:
      return "rate\t" + n(m.number) + "\n";
    case Kind::kStarted:
      return "started\t" + n(m.id) + "\n";
    case Kind::kWord:
      return "word\t" + n(m.id) + "\t" + n(m.offset) + "\t" + n(m.length) + "\n";
    case Kind::kEnd:
      return "end\t" + n(m.id) + "\n";
    case Kind::kCut:
      return "cut\t" + n(m.id) + "\n";
    case Kind::kVoices:
      return "voices\n";
    case Kind::kVoice:
      return "voice\t" + EscapeField(m.name) + "\t" + EscapeField(m.text) + "\n";
    case Kind::kVoicesEnd:
      return "voices-end\n";
    case Kind::kSample:
      return "sample\t" + n(m.id) + "\t" + EscapeField(m.name) + "\t" + EscapeField(m.text) + "\n";
    case Kind::kChoose:
      return "choose\t" + EscapeField(m.name) + "\n";
    case Kind::kChosen:
      return "chosen\t" + EscapeField(m.name) + "\n";
  }
  return {};
}

namespace detail {

inline std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t from = 0;
  for (;;) {
    const size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

// A decimal integer, optionally signed, with nothing around it.
inline std::optional<int64_t> Number(std::string_view field) {
  if (field.empty() || field.size() > 19) return std::nullopt;
  int64_t v = 0;
  const char* begin = field.data();
  if (*begin == '+') ++begin;
  const char* end = field.data() + field.size();
  if (begin == end) return std::nullopt;
  auto [p, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

// The messages of the voice menu (fields f, f[0] naming it); nullopt when
// name is not one of them or the line is malformed.
inline std::optional<Message> ParseVoiceChoice(const std::vector<std::string_view>& f) {
  Message m;
  auto text_at = [&](size_t i, std::string* out) {
    auto text = UnescapeField(f[i]);
    if (!text) return false;
    *out = std::move(*text);
    return true;
  };
  const std::string_view name = f[0];
  if ((name == "voices" || name == "voices-end") && f.size() == 1) {
    m.kind = name == "voices" ? Kind::kVoices : Kind::kVoicesEnd;
    return m;
  }
  if (name == "voice" && f.size() == 3 && text_at(1, &m.name) && text_at(2, &m.text)) {
    m.kind = Kind::kVoice;
    return m;
  }
  if ((name == "choose" || name == "chosen") && f.size() == 2 && text_at(1, &m.name)) {
    m.kind = name == "choose" ? Kind::kChoose : Kind::kChosen;
    return m;
  }
  if (name == "sample" && f.size() == 4 && text_at(2, &m.name) && text_at(3, &m.text)) {
    const auto v = Number(f[1]);
    if (!v || *v <= 0) return std::nullopt;
    m.kind = Kind::kSample;
    m.id = *v;
    return m;
  }
  return std::nullopt;
}

}  // namespace detail

// The message of one line, with or without its LF (a CR before the LF is
// part of the line and makes most messages malformed). nullopt for a line that
// is malformed or names a message this version does not know. IDs must be
// > 0, offsets and lengths >= 0.
inline std::optional<Message> Parse(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  const std::vector<std::string_view> f = detail::SplitTabs(line);
  Message m;
  auto id_at = [&](size_t i) -> bool {
    const auto v = detail::Number(f[i]);
    if (!v || *v <= 0) return false;
    m.id = *v;
    return true;
  };
  const std::string_view name = f[0];
  if (name == "hello") {
    if (f.size() < 2 || f.size() > 3) return std::nullopt;
    const auto v = detail::Number(f[1]);
    if (!v || *v <= 0) return std::nullopt;
    m.kind = Kind::kHello;
    m.number = *v;
    if (f.size() == 3) {
      auto text = UnescapeField(f[2]);
      if (!text) return std::nullopt;
      m.text = std::move(*text);
    }
    return m;
  }
  if (name == "speak") {
    if (f.size() != 3 || !id_at(1)) return std::nullopt;
    auto text = UnescapeField(f[2]);
    if (!text) return std::nullopt;
    m.kind = Kind::kSpeak;
    m.text = std::move(*text);
    return m;
  }
  if (name == "stop") {
    if (f.size() != 1) return std::nullopt;
    m.kind = Kind::kStop;
    return m;
  }
  if (name == "rate") {
    if (f.size() != 2) return std::nullopt;
    const auto v = detail::Number(f[1]);
    if (!v) return std::nullopt;
    m.kind = Kind::kRate;
    m.number = *v;
    return m;
  }
  if (name == "word") {
    if (f.size() != 4 || !id_at(1)) return std::nullopt;
    const auto offset = detail::Number(f[2]);
    const auto length = detail::Number(f[3]);
    if (!offset || !length || *offset < 0 || *length < 0) return std::nullopt;
    m.kind = Kind::kWord;
    m.offset = *offset;
    m.length = *length;
    return m;
  }
  if (auto choice = detail::ParseVoiceChoice(f)) return choice;
  const Kind kind = name == "started" ? Kind::kStarted
                    : name == "end"   ? Kind::kEnd
                    : name == "cut"   ? Kind::kCut
                                      : Kind::kHello;
  if (kind == Kind::kHello || f.size() != 2 || !id_at(1)) return std::nullopt;
  m.kind = kind;
  return m;
}

// Collects bytes read from the socket into whole lines.
class LineReader {
 public:
  // max_line: the longest line taken, LF included.
  explicit LineReader(size_t max_line = kMaxLineBytes) : max_line_(max_line) {}

  // Appends bytes and moves every complete line (without its LF) to *lines.
  // False once a line has grown past the longest line taken: the link is to
  // be dropped, and the reader takes nothing more.
  bool Feed(std::string_view bytes, std::vector<std::string>* lines) {
    if (overflow_) return false;
    size_t from = 0;
    while (from < bytes.size()) {
      const size_t lf = bytes.find('\n', from);
      const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
      if (partial_.size() + (end - from) + 1 > max_line_) {
        overflow_ = true;
        partial_.clear();
        return false;
      }
      partial_.append(bytes.substr(from, end - from));
      if (lf == std::string_view::npos) break;
      lines->push_back(std::move(partial_));
      partial_.clear();
      from = lf + 1;
    }
    return true;
  }

 private:
  size_t max_line_;
  std::string partial_;
  bool overflow_ = false;
};

}  // namespace chtets::link
