// chtets-cli settings: what the reader takes from a settings file.

#include "cli/commands.h"
#include "cli/json.h"
#include "core/reader_state.h"
#include "storage/settings_file.h"

namespace chtets::cli {

// The exit status depends only on whether the file can be read: the result of DecodeSettings is
// not consulted, and PrintJson returns 0 whatever the bytes held.
int RunSettings(const Args& args) {
  std::string bytes;
  if (!ReadArgumentFile(args.file, bytes)) return 1;
  ReaderState st;
  DecodeSettings(bytes, st);
  JsonWriter json;
  // clang-format off
  json.BeginObject()
      .Key("TextPath").String(st.TextPath)
      .Key("PageSize").Int(st.PageSize)
      .Key("SecPerLetter").Float(st.SecPerLetter)
      .Key("SecPerDigit").Float(st.SecPerDigit)
      .Key("SecPerPunct").Float(st.SecPerPunct)
      .Key("PageMul").Float(st.PageMul)
      .Key("PageAdd").Float(st.PageAdd)
      .Key("History").BeginArray();
  // History is read from index 1 up to and including kHistorySize; entry 0 is not printed. The
  // builder chain stops after BeginArray so that this loop can add the elements, and the next
  // statement closes the array and goes on with the same object.
  for (int k = 1; k <= kHistorySize; ++k) json.String(st.History[k]);
  json.EndArray()
      .Key("NoCursor").Int(st.NoCursor)
      .Key("SecPerSpace").Float(st.SecPerSpace)
      .Key("WinTop").Int(st.WinTop)
      .Key("WinLeft").Int(st.WinLeft)
      .Key("AutoStart").Int(st.AutoStart)
      .Key("SettingsSpare").Int(st.SettingsSpare)
      .Key("Quiet").Int(st.Quiet)
      .Key("FontSize").Int(st.FontSize)
      .EndObject();
  // clang-format on
  return PrintJson(json.text());
}

}  // namespace chtets::cli
