// chtets-cli chapters: the chapters the reader finds in a book.

#include "books/book_reader.h"
#include "cli/commands.h"
#include "cli/headless_reader.h"
#include "cli/json.h"
#include "core/text_loader.h"

namespace chtets::cli {

// Returns 1 for a file that cannot be read, FileError's code when loading fails, and otherwise
// PrintJson's.
int RunChapters(const Args& args) {
  HeadlessReader r;
  ReaderState& st = r.st;
  if (!CheckReadable(args.file)) return 1;
  // Set before LoadBook, since this command has no option to name the encoding.
  st.TextEncoding = kEncodingDetect;
  st.TextPath = ReaderPath(args.file);
  if (!LoadBook(st, st.TextPath)) return FileError(args.file, "cannot be loaded");
  JsonWriter json;
  json.BeginObject().Key("chapters").BeginArray();
  // A book without chapters still prints an empty array.
  for (const Chapter& c : st.Book.chapters) {
    json.BeginObject()
        .Key("title").String(c.title)
        .Key("level").Int(c.level)
        .Key("line").Int(c.line)
        .EndObject();
  }
  json.EndArray().EndObject();
  return PrintJson(json.text());
}

}  // namespace chtets::cli
