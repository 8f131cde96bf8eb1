#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "support/ssip_proxy.h"

namespace chtets::testing {

// One text a client gave the speech service (SPEAK, CHAR or KEY), with what
// the service reported of it.
struct SsipMessage {
  int client = 0;
  std::string command;   // "SPEAK", "CHAR" or "KEY"
  std::string priority;  // the client's priority when it was sent, lower case
  std::string text;      // SPEAK: the data, lines joined by "\n"; else the argument
  std::string id;        // the service's message ID, empty until it answered
  std::chrono::steady_clock::time_point sent;
  std::vector<std::string> marks_reached;  // index marks, in the order reported
  bool ended = false;                      // 702 END
  bool cancelled = false;                  // 703 CANCELED
  bool cancel_asked = false;  // its own client sent CANCEL or STOP before the service said so
};

// The messages of a transcript, in the order they were sent. Events of a
// message (7xx) are matched to it by the service's message ID.
std::vector<SsipMessage> MessagesOf(const std::vector<SsipLine>& lines);

// The name each connection gave itself (SET self CLIENT_NAME user:NAME:part):
// NAME by connection.
std::map<int, std::string> ClientNames(const std::vector<SsipLine>& lines);

// The connections whose client named itself name (case is ignored).
std::vector<int> ClientsNamed(const std::vector<SsipLine>& lines, const std::string& name);

// The text of SSML as it is spoken: tags left out, entities replaced.
std::string PlainText(const std::string& ssml);

// A word after an index mark: the mark's name and the plain text up to the
// next mark or the end.
struct MarkedWord {
  std::string mark;
  std::string text;
};

// The marked words of SSML, in order; text before the first mark is left out.
std::vector<MarkedWord> MarkedWords(const std::string& ssml);

// A message heard whole: the service reported its end, no cancel, and every
// index mark it holds reached.
bool HeardWhole(const SsipMessage& message);

// What a listener heard of a book, told against the words of the book: the
// words of the messages given in their order, each counted from its reached
// marks, are laid along book_words. A word the reading passed over, between
// one word heard and the next, is skipped; words said again (a piece resumed
// from its last word) and words not of the book (an answer said with a page)
// are neither heard nor skipped.
struct BookHearing {
  size_t heard = 0;    // book words from the first heard to the last, each heard
  size_t skipped = 0;  // book words between those never heard
  std::vector<std::string> first_skipped;  // a few of them, for messages
  size_t last = 0;                         // the last book word heard, by its index
};
BookHearing HearBook(const std::vector<std::string>& book_words,
                     const std::vector<SsipMessage>& messages);

// The words of a plain text, lower case, punctuation left out.
std::vector<std::string> WordsOf(const std::string& utf8);

}  // namespace chtets::testing
