#pragma once

// The link between the reader and chtets-voice: a Unix stream socket of the
// user's, one line per message. Both programs include this header and nothing
// else of each other's; it and voice_link.cpp depend on the standard library
// only.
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
//   answer ID TEXT                as speak, for an answer to the listener
//                                 rather than the book: it is said beside
//                                 other programs' speech instead of giving
//                                 way to it, and said again whole, once,
//                                 when another program's speech cuts it
//   stop                          end what is being said, when it is this
//                                 reader's text (another reader's, or one
//                                 from a Scroll Lock press, goes on)
//   rate STEP                     STEP +1 faster, -1 slower (about 10 % a
//                                 step), 0 only asks; the voice answers rate
//   voices                        asks for the voices the voice can speak in;
//                                 it answers voice lines, then voices-end,
//                                 when it has them: other lines may come first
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
//   interrupted ID OFFSET         another program's speech cut text ID; the
//                                 voice says it again from OFFSET, the start
//                                 of the word last heard, as soon as it can
//                                 (no end or cut for it meanwhile)
//   voice NAME LANGUAGE           one voice, Russian ones first; LANGUAGE as
//                                 "ru", empty when not known. NAME is
//                                 SYNTHESISER/VOICE: "espeak-ng/ru+f3" for
//                                 the voice's own espeak-ng, and the output
//                                 module and its voice, as speech-dispatcher
//                                 names them, while it speaks through that
//                                 ("espeak-ng/Russian")
//   in-use NAME                   the voice speaking now (empty: the
//                                 default), after the voice lines and
//                                 before voices-end
//   voices-end                    the last voice line has been sent
//   chosen NAME                   the voice used from now on (empty: the
//                                 default, also for a NAME it does not have);
//                                 also unasked, empty, when the voice kept
//                                 from an earlier run turns out to be gone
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
  kAnswer,
  kInterrupted,
  kVoices,
  kVoice,
  kVoicesEnd,
  kSample,
  kChoose,
  kChosen,
  kInUse
};

struct Message {
  Kind kind = Kind::kHello;
  int64_t id = 0;      // speak, started, word, end, cut
  int64_t offset = 0;  // word, interrupted
  int64_t length = 0;  // word
  int64_t number = 0;  // hello: the version; rate: the step or the percent
  std::string text;    // speak, answer, sample: the text; hello from the voice:
                       // its name; voice: the language
  std::string name;    // voice, sample, choose, chosen, in-use: the voice's name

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

// A text as a field: backslashes, tabs, CRs and LFs escaped.
std::string EscapeField(std::string_view text);

// The escapes undone; nullopt for a backslash before anything else or at the
// end.
std::optional<std::string> UnescapeField(std::string_view field);

// The line of a message, LF included.
std::string Encode(const Message& m);

// The message of one line, with or without its LF (a CR before the LF is
// part of the line and makes most messages malformed). nullopt for a line that
// is malformed or names a message this version does not know. IDs must be
// > 0, offsets and lengths >= 0.
std::optional<Message> Parse(std::string_view line);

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
