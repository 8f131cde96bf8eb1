/*
 * Names, writes and renames files for the open dialog, and lists the folders it may start in.
 * Paths come in the reader's CP1251 form and are turned into native ones before lstat and rename
 * see them. RenameBook settles both new names, the book's and its position file's, before it
 * changes anything on disk.
 */
#include "ui/open_dialog_files.h"

#include <sys/stat.h>

#include <cstdio>

#include "base/cp1251.h"
#include "base/files.h"
#include "base/paths.h"
#include "core/text_loader.h"
#include "storage/position_file.h"

namespace chtets {
namespace {

bool Stat(const std::string& native, struct stat& info) {
  // lstat does not follow a link, and neither does rename, so a linked book is compared and
  // renamed as the link itself.
  return ::lstat(native.c_str(), &info) == 0;
}

bool SameEntry(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The native name to rename the entry at native_from to: the name as
// written, or empty when another entry already answers to that name.
std::string FreeNativeName(const std::string& native_from, const std::string& path) {
  struct stat from;
  struct stat taken;
  if (!Stat(native_from, from)) return {};
  // Changing book.txt to Book.txt finds the book itself, as names match in either case, and
  // SameEntry lets that through. The result is then built from the wanted spelling, since
  // NativePath may answer with the one on disk.
  if (Stat(NativePath(path), taken) && !SameEntry(from, taken)) return {};
  return NativePath(FolderOf(path)) + NativeName(NameOf(path));
}

// The position file of the book folder + name, or empty when its name would
// leave the folder (a book name of fewer than three characters).
std::string PlaceOf(const std::string& folder, const std::string& name) {
  return name.size() < 3 ? std::string() : PositionPathOf(folder + name);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string ClipboardBookName(const std::string& typed) {
  constexpr std::string_view kTxt = ".txt";
  // The length is tested first, as size() - 4 would wrap round for a shorter name. "notes.TXT"
  // becomes "notes.TXT.txt".
  if (typed.size() >= kTxt.size() &&
      typed.compare(typed.size() - kTxt.size(), kTxt.size(), kTxt) == 0) {
    return typed;
  }
  return typed + std::string(kTxt);
}

bool WriteClipboardBook(const std::string& folder, const std::string& name,
                        const std::string& text) {
  return IsPlainFileName(name) && WriteWholeFile(folder + name, text + "\r\n");
}

bool RenameBook(const std::string& folder, const std::string& from, const std::string& to) {
  if (!IsPlainFileName(from) || !IsPlainFileName(to)) return false;
  const std::string book_from = NativePath(folder + from);
  const std::string book_to = FreeNativeName(book_from, folder + to);
  if (book_to.empty()) return false;

  struct stat info;
  const std::string place = PlaceOf(folder, from);
  const std::string place_from = place.empty() ? std::string() : NativePath(place);
  const bool has_place = !place.empty() && Stat(place_from, info) && S_ISREG(info.st_mode);
  std::string place_to;
  if (has_place) {
    const std::string new_place = PlaceOf(folder, to);
    // With a position file to move, a new name of one or two characters is refused; without one it
    // is allowed.
    if (new_place.empty()) return false;
    place_to = FreeNativeName(place_from, new_place);
    if (place_to.empty()) return false;
  }

  // rename replaces an existing target without asking, so the checks above have to come first.
  if (std::rename(book_from.c_str(), book_to.c_str()) != 0) return false;
  if (has_place && std::rename(place_from.c_str(), place_to.c_str()) != 0) {
    // The place would be lost under the old name: the book goes back.
    std::rename(book_to.c_str(), book_from.c_str());
    return false;
  }
  return true;
}

std::vector<StartPlace> StartPlaces(const std::string& text_path, bool guide,
                                    const std::array<std::string, kHistorySize + 1>& history,
                                    const std::string& home) {
  std::vector<StartPlace> places;
  auto add = [&places](const std::string& path) {
    if (path.empty()) return;
    const PathParts parts = SplitPath(path);
    if (!parts.folder.empty()) places.push_back({parts.folder, parts.name});
  };
  if (!guide) add(text_path);
  // Entry 0 is not read. Repeated folders are kept, as the dialog stops at the first it can show.
  for (int k = 1; k <= kHistorySize; ++k) add(history[k]);
  if (!home.empty()) {
    // A home of /home/u gives /home/u/Книги/ and then /home/u/, both with no book to start on.
    places.push_back({WithTrailingSlash(home) + Utf8ToCp1251("Книги/"), ""});
    places.push_back({WithTrailingSlash(home), ""});
  }
  places.push_back({"/", ""});
  return places;
}

}  // namespace chtets
