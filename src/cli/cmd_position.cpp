// chtets-cli position: what the reader takes from a text's position file.

#include "cli/commands.h"
#include "cli/json.h"
#include "storage/position_file.h"

namespace chtets::cli {

int RunPosition(const Args& args) {
  std::string bytes;
  if (!ReadArgumentFile(args.file, bytes)) return 1;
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
