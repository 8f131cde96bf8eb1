/*
 * Tells structured books from plain texts by the file name alone, without opening the file.
 * BookStem relies on StructuredEnding, where 0 means a plain text.
 */
#include "core/book_names.h"

#include "base/file_names.h"

namespace chtets {
namespace {

// Only name is lowered, and only its Latin letters, so ending must be given in lower case.
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

size_t StructuredEnding(std::string_view name) {
  // The longest match wins whatever the table's order: "a.fb2.zip" fits both ".zip" (4) and
  // ".fb2.zip" (8), and gives 8.
  size_t best = 0;
  for (std::string_view ending : kBookEndings) {
    if (ending == ".txt") continue;
    // Only what follows the last '/' is the name; an ending needs a stem.
    if (ending.size() < name.size() && ending.size() > best && EndsWithNoCase(name, ending) &&
        name[name.size() - ending.size() - 1] != '/') {
      best = ending.size();
    }
  }
  return best;
}

std::string BookStem(const std::string& name) {
  const size_t ending = StructuredEnding(name);
  if (ending == 0) return WithoutLastCharacters(name, 3);
  // The + 1 keeps the dot: "book.epub" has 9 characters and an ending of 5, so the first 5,
  // "book.", remain.
  return name.substr(0, name.size() - ending + 1);
}

}  // namespace chtets
