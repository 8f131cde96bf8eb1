#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace chtets::testing {

// One line of chtets-voice's test log (--log FILE), cut at its tabs; the
// first field is its kind ("ready", "text", "say", "cut", ...).
using LogLine = std::vector<std::string>;

// The complete lines of the log at path, of one kind or (kind empty) of every
// kind; a last line still being written is left out.
std::vector<LogLine> ReadVoiceLog(const std::filesystem::path& path, const std::string& kind = "");

// How many lines of log are of kind.
size_t CountOf(const std::vector<LogLine>& log, const std::string& kind);

// The n-th line (from 0) of kind, or null.
const LogLine* NthOf(const std::vector<LogLine>& log, const std::string& kind, size_t n);

// Whether utf8 (spaces at either end aside) is all the reader says once it
// is ready: "Чтец. " + a name + ", страница N из M". A text that goes on
// after it (a page said into it) is not.
bool IsReadyPhrase(const std::string& utf8);

// The log as if the readers had not said they were ready: each ready phrase
// a reader sent over the link and the voice said to its end (its answer,
// text, say, cut, word and end lines) is left out, and the ids that came
// after it are counted down to close the gap, the reader's text ids and the
// voice's piece ids each (a test can then count texts and pieces from the
// first page on, as before). A ready phrase cut or spliced into a page stays.
std::vector<LogLine> WithoutReadyPhrases(const std::vector<LogLine>& log);

// How many ready phrases the voice has said to their end.
size_t ReadyPhrasesSaid(const std::vector<LogLine>& log);

// The whole file at path, empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace chtets::testing
