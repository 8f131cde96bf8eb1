// chtets-cli speech: the speech text of one piece of page text.

#include "cli/commands.h"
#include "cli/headless_reader.h"
#include "cli/json.h"
#include "speech/speak_page_text.h"

namespace chtets::cli {

int RunSpeech(const Args& args) {
  HeadlessReader r;
  ReaderState& st = r.st;
  int64_t lines_left = 0;
  if (!ApplyCoefficients(args, st) ||
      !IntOption(args, "--lines-left", -kMaxLineIndex, kMaxLineIndex, 1000, lines_left)) {
    return kBadArguments;
  }
  // Only the distance to the end of the text matters to the timing.
  st.LineCount = lines_left >= 0 ? static_cast<int32_t>(lines_left) : 0;
  st.CurLine = lines_left >= 0 ? 0 : static_cast<int32_t>(-lines_left);
  st.AsWritten = args.Has("--as-written") ? kTrue : kFalse;
  if (!ApplyReplacementsOption(args, st)) return 1;
  std::string text;
  if (!ReadArgumentFile(args.file, text)) return 1;

  SpeakPageText(st, text);
  JsonWriter json;
  json.BeginObject().Key("sent").Bool(r.any_spoken());
  if (r.any_spoken()) {
    json.Key("speech").String(r.spoken())
        .Key("page_seconds").Float(st.PageSeconds)
        .Key("caret_speed").Float(st.CaretSpeed);
  }
  json.EndObject();
  return PrintJson(json.text());
}

}  // namespace chtets::cli
