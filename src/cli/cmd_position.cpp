// chtets-cli position: what the reader takes from a text's position file.

#include "cli/commands.h"
#include "cli/json.h"
#include "platform/files.h"
#include "storage/position_file.h"

namespace chtets::cli {

int RunPosition(const Args& args) {
  if (!CheckReadable(args.file)) return 1;
  std::string bytes;
  if (!ReadWholeFile(ReaderPath(args.file), bytes)) return FileError(args.file, "cannot be read");
  const StoredPosition p = DecodePosition(bytes);
  JsonWriter json;
  // clang-format off
  json.BeginObject()
      .Key("CurLine").Int(p.CurLine)
      .Key("EnToRus").Int(p.EnToRus)
      .Key("CaretPos").Int(p.CaretPos)
      .Key("SecPerLine").Float(p.SecPerLine)
      .Key("NoHyphen").Int(p.NoHyphen)
      .Key("TextEncoding").Int(p.TextEncoding)
      .EndObject();
  // clang-format on
  return PrintJson(json.text());
}

}  // namespace chtets::cli
