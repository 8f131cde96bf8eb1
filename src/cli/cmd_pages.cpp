// chtets-cli pages: a book turned page by page as the reading clock turns it.

#include "cli/commands.h"
#include "cli/headless_reader.h"
#include "cli/json.h"
#include "core/code_page.h"
#include "core/page_assembly.h"
#include "books/book_reader.h"
#include "core/text_loader.h"
#include "base/files.h"
#include "speech/speak_page_text.h"

namespace chtets::cli {
namespace {

// Without the option the name is "detect", so both cases go through the same lookup; false means
// an unknown name.
bool ParseEncoding(const Args& args, int16_t& encoding) {
  auto it = args.values.find("--encoding");
  return EncodingFromName(it == args.values.end() ? "detect" : it->second, encoding);
}

// One page as built, with the speech text the reading clock sends for it.
void WritePage(HeadlessReader& r, JsonWriter& json) {
  ReaderState& st = r.st;
  // Runs before the JSON is written, because r.spoken() below reads what it sent.
  SpeakPageText(st, st.PageText);
  json.BeginObject()
      .Key("page_line").Int(st.PageLine)
      .Key("cur_line").Int(st.CurLine)
      .Key("page_len").Int(st.PageLen)
      .Key("text").String(st.PageText)
      .Key("label5").String(r.form.CaptionOf(Caption::Label5))
      .Key("label7").String(r.form.CaptionOf(Caption::Label7))
      .Key("speech").String(r.spoken())
      .Key("page_seconds").Float(st.PageSeconds)
      .Key("caret_speed").Float(st.CaretSpeed)
      .EndObject();
}

}  // namespace

int RunPages(const Args& args) {
  HeadlessReader r;
  ReaderState& st = r.st;
  int64_t page_size = 0;
  int64_t from = 0;
  // The coefficients come first, because ApplyCoefficients also sets the st.PageSize used as the
  // default for --page-size.
  if (!ApplyCoefficients(args, st) ||
      !IntOption(args, "--page-size", INT16_MIN, INT16_MAX, st.PageSize, page_size) ||
      !IntOption(args, "--from", INT32_MIN, INT32_MAX, 0, from) ||
      !ParseEncoding(args, st.TextEncoding)) {
    return kBadArguments;
  }
  // Loses nothing: IntOption has already held the value to the int16_t range.
  st.PageSize = static_cast<int16_t>(page_size);
  st.NoHyphen = args.Has("--no-hyphen") ? 1 : 0;
  st.EnToRus = args.Has("--en-to-rus") ? kTrue : kFalse;
  st.AsWritten = args.Has("--as-written") ? kTrue : kFalse;
  r.form.SetCheckValue(Check::Check7, args.Has("--poetry") ? 1 : 0);
  if (!ApplyReplacementsOption(args, st)) return 1;
  if (!CheckReadable(args.file)) return 1;

  // Set before loading, because LoadBook builds the first page and the loop below writes it before
  // it assembles another.
  st.CurLine = st.PageLine = static_cast<int32_t>(from);
  st.TextPath = ReaderPath(args.file);
  if (!LoadBook(st, st.TextPath)) return FileError(args.file, "cannot be loaded");

  JsonWriter json;
  json.BeginObject()
      .Key("encoding").String(EncodingName(st.TextEncoding))
      .Key("line_count").Int(st.LineCount)
      .Key("sec_per_line").Float(st.SecPerLine)
      .Key("pages").BeginArray();
  // A page is written only while the text has not ended. The call that sets TextEnded therefore
  // adds no page, and the state it leaves goes into "end".
  while (st.TextEnded == kFalse) {
    WritePage(r, json);
    // The next page starts where the last one stopped, so this must come before AssemblePage moves
    // on.
    st.PageLine = st.CurLine;
    AssemblePage(st);
  }
  json.EndArray()
      .Key("end").BeginObject()
      .Key("cur_line").Int(st.CurLine)
      .Key("label5").String(r.form.CaptionOf(Caption::Label5))
      .Key("label7").String(r.form.CaptionOf(Caption::Label7))
      .EndObject()
      .EndObject();
  return PrintJson(json.text());
}

}  // namespace chtets::cli
