/*
 * Keeps one reader switch in a small key=value text file that may also hold lines this code does
 * not understand. Decoding and encoding share one line walker: decoding picks out the known key,
 * while encoding copies the other lines and puts the known key last. Saving reads the file again
 * first, so foreign lines added since loading are carried over.
 */
#include "storage/reader_options.h"

#include <algorithm>

#include "base/files.h"

namespace chtets {
namespace {

constexpr std::string_view kAsWritten = "as_written";

std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Calls line(text, key, value) for every line of file (LF or CR LF ends
// one); key and value are the trimmed parts around the first '=', both
// empty in a line without one.
template <typename Line>
void ForEachLine(std::string_view file, Line line) {
  while (!file.empty()) {
    const size_t end = std::min(file.find('\n'), file.size());
    const std::string_view text = file.substr(0, end);
    // Without a final '\n', end is already the size and end + 1 would pass the end of the view,
    // hence the min.
    file.remove_prefix(std::min(end + 1, file.size()));
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
      line(text, std::string_view(), std::string_view());
    } else {
      // Only the first '=' splits: "a = b = c" gives key "a" and value "b = c".
      line(text, Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)));
    }
  }
}

std::string PathOf(const ReaderState& st) { return st.AppDir + kOptionsFileName; }

}  // namespace

void DecodeReaderOptions(std::string_view file, ReaderState& st) {
  ForEachLine(file, [&st](std::string_view, std::string_view key, std::string_view value) {
    if (key != kAsWritten) return;
    // With duplicate lines the last valid value wins.
    if (value == "1") st.AsWritten = kTrue;
    if (value == "0") st.AsWritten = kFalse;
  });
}

void LoadReaderOptions(ReaderState& st) {
  std::string file;
  if (ReadWholeFile(PathOf(st), file)) DecodeReaderOptions(file, st);
}

std::string EncodeReaderOptions(std::string_view old, const ReaderState& st) {
  std::string file;
  ForEachLine(old, [&file](std::string_view text, std::string_view key, std::string_view) {
    if (key == kAsWritten || Trimmed(text).empty()) return;
    // text still has its CR, so a CR LF line keeps its ending.
    file += text;
    file += '\n';
  });
  file += kAsWritten;
  file += st.AsWritten != kFalse ? "=1\n" : "=0\n";
  return file;
}

FileStatus SaveReaderOptions(const ReaderState& st) {
  if (st.NoSave != kFalse) return {};
  std::string old;
  ReadWholeFile(PathOf(st), old);
  const std::string file = EncodeReaderOptions(old, st);
  // The encoded text holds at least the as_written line, so it never equals an empty old.
  if (file == old) return {};
  return WriteWholeFile(PathOf(st), file);
}

}  // namespace chtets
