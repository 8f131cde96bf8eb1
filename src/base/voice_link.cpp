/*
 * Turns the messages of the voice link into tab-separated lines and back. Encode writes a line
 * straight from a Message, escaping its text fields; Parse cuts a line at its tabs, lets the first
 * field pick a parser and returns that parser's Message or nullopt. Escaping keeps tabs and LFs
 * out of the fields, which is what lets a plain search for tabs split a line and a field count
 * check its shape. No state is kept between calls.
 */
#include "base/voice_link.h"

#include <charconv>
#include <cstdlib>

namespace chtets::link {

std::string EscapeField(std::string_view text) {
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

// One pass from the left, each backslash taken together with the character after it: two
// backslashes and a t give a backslash and a t, not a backslash and a tab.
std::optional<std::string> UnescapeField(std::string_view field) {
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

// Numbers are written as they are: an ID of 0 yields a line that Parse refuses, so the ranges are
// the caller's to keep.
std::string Encode(const Message& m) {
  auto n = [](int64_t v) { return std::to_string(v); };
  switch (m.kind) {
    case Kind::kHello:
      // The name field is left out when empty, giving "hello\t1\n" rather than a line with an
      // empty last field.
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
    case Kind::kAnswer:
      return "answer\t" + n(m.id) + "\t" + EscapeField(m.text) + "\n";
    case Kind::kInterrupted:
      return "interrupted\t" + n(m.id) + "\t" + n(m.offset) + "\n";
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
    case Kind::kInUse:
      return "in-use\t" + EscapeField(m.name) + "\n";
  }
  return {};
}

namespace {

// The fields are views into line and live no longer than its bytes. There is always at least one,
// empty for an empty line, so the parsers may read f[0] unchecked; two tabs in a row give an empty
// field between them.
std::vector<std::string_view> SplitTabs(std::string_view line) {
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
std::optional<int64_t> Number(std::string_view field) {
  // The 19 characters include a sign, so a signed number has at most 18 digits. An unsigned one of
  // 19 digits can still be too large for int64_t, which from_chars reports through ec.
  if (field.empty() || field.size() > 19) return std::nullopt;
  int64_t v = 0;
  const char* begin = field.data();
  // from_chars takes a minus but no plus, and a rate step may come as +1.
  if (*begin == '+') ++begin;
  const char* end = field.data() + field.size();
  if (begin == end) return std::nullopt;
  auto [p, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}

using Fields = std::vector<std::string_view>;

// An ID: > 0.
std::optional<int64_t> Id(std::string_view field) {
  const auto v = Number(field);
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

// hello VERSION [NAME]
std::optional<Message> ParseHello(const Fields& f) {
  if (f.size() < 2 || f.size() > 3) return std::nullopt;
  const auto version = Id(f[1]);
  if (!version) return std::nullopt;
  Message m;
  m.kind = Kind::kHello;
  m.number = *version;
  if (f.size() == 3) {
    auto name = UnescapeField(f[2]);
    if (!name) return std::nullopt;
    m.text = std::move(*name);
  }
  return m;
}

// speak ID TEXT, answer ID TEXT
std::optional<Message> ParseSpeak(Kind kind, const Fields& f) {
  // Exact, since a tab inside the text would have come escaped; a bare one makes four fields and
  // the line is refused.
  if (f.size() != 3) return std::nullopt;
  const auto id = Id(f[1]);
  auto text = UnescapeField(f[2]);
  if (!id || !text) return std::nullopt;
  Message m;
  m.kind = kind;
  m.id = *id;
  m.text = std::move(*text);
  return m;
}

// word ID OFFSET LENGTH
std::optional<Message> ParseWord(const Fields& f) {
  if (f.size() != 4) return std::nullopt;
  const auto id = Id(f[1]);
  const auto offset = Number(f[2]);
  const auto length = Number(f[3]);
  if (!id || !offset || !length || *offset < 0 || *length < 0) return std::nullopt;
  Message m;
  m.kind = Kind::kWord;
  m.id = *id;
  m.offset = *offset;
  m.length = *length;
  return m;
}

// interrupted ID OFFSET
std::optional<Message> ParseInterrupted(const Fields& f) {
  if (f.size() != 3) return std::nullopt;
  const auto id = Id(f[1]);
  const auto offset = Number(f[2]);
  if (!id || !offset || *offset < 0) return std::nullopt;
  Message m;
  m.kind = Kind::kInterrupted;
  m.id = *id;
  m.offset = *offset;
  return m;
}

// The messages of the voice menu: voices, voices-end, voice NAME LANGUAGE,
// choose NAME, chosen NAME, in-use NAME, sample ID NAME TEXT; nullopt when f names none of
// them or is malformed.
std::optional<Message> ParseVoiceChoice(const Fields& f) {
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
  // The size is tested first, so the fields read exist. A bad escape makes the condition false; no
  // later name matches, so the line ends at the last nullopt and the half-filled m is dropped.
  if (name == "voice" && f.size() == 3 && text_at(1, &m.name) && text_at(2, &m.text)) {
    m.kind = Kind::kVoice;
    return m;
  }
  if ((name == "choose" || name == "chosen" || name == "in-use") && f.size() == 2 &&
      text_at(1, &m.name)) {
    m.kind = name == "choose" ? Kind::kChoose : name == "chosen" ? Kind::kChosen : Kind::kInUse;
    return m;
  }
  if (name == "sample" && f.size() == 4 && text_at(2, &m.name) && text_at(3, &m.text)) {
    const auto id = Id(f[1]);
    if (!id) return std::nullopt;
    m.kind = Kind::kSample;
    m.id = *id;
    return m;
  }
  return std::nullopt;
}

// stop, rate STEP, and the reports of one ID: started, end, cut.
std::optional<Message> ParseShort(Kind kind, const Fields& f) {
  Message m;
  m.kind = kind;
  if (kind == Kind::kStop) return f.size() == 1 ? std::optional<Message>(m) : std::nullopt;
  if (f.size() != 2) return std::nullopt;
  // A step may be negative or 0, which only asks for the speed; an ID may be neither.
  const auto v = kind == Kind::kRate ? Number(f[1]) : Id(f[1]);
  if (!v) return std::nullopt;
  (kind == Kind::kRate ? m.number : m.id) = *v;
  return m;
}

}  // namespace

std::optional<Message> Parse(std::string_view line) {
  // Only one LF goes. A CR before it stays: "end\t5\r" then fails in Number, while a speak line
  // keeps it as part of its text.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  const Fields f = SplitTabs(line);
  const std::string_view name = f[0];
  if (name == "hello") return ParseHello(f);
  if (name == "speak") return ParseSpeak(Kind::kSpeak, f);
  if (name == "answer") return ParseSpeak(Kind::kAnswer, f);
  if (name == "interrupted") return ParseInterrupted(f);
  if (name == "word") return ParseWord(f);
  if (name == "stop") return ParseShort(Kind::kStop, f);
  if (name == "rate") return ParseShort(Kind::kRate, f);
  if (name == "started") return ParseShort(Kind::kStarted, f);
  if (name == "end") return ParseShort(Kind::kEnd, f);
  if (name == "cut") return ParseShort(Kind::kCut, f);
  // Tests the name itself, so an unknown one, the empty name of an empty line included, gives
  // nullopt there.
  return ParseVoiceChoice(f);
}

}  // namespace chtets::link
