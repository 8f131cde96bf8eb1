// chtets-cli time: how long a whole book and its rest take to speak.

#include <map>

#include "cli/commands.h"
#include "cli/headless_reader.h"
#include "cli/json.h"
#include "books/book_reader.h"
#include "core/text_loader.h"
#include "base/files.h"
#include "speech/text_time.h"

namespace chtets::cli {
namespace {

// Stands in for the window's text boxes: ComputeTextTime writes its texts here by box number, and
// RunTime reads them back for the JSON. A later text for the same box replaces the earlier one.
class KeptBoxes : public TextTimeBoxes {
 public:
  void SetBox(int box, const std::string& cp1251) override { boxes_[box] = cp1251; }
  void Repaint() override {}
  // A box that was not set gives an empty string, so text1 to text3 are present in every printed
  // object.
  std::string Box(int box) const {
    auto it = boxes_.find(box);
    return it == boxes_.end() ? std::string() : it->second;
  }

 private:
  std::map<int, std::string> boxes_;
};

}  // namespace

int RunTime(const Args& args) {
  HeadlessReader r;
  ReaderState& st = r.st;
  int64_t cur_line = 0;
  if (!ApplyCoefficients(args, st) ||
      !IntOption(args, "--cur-line", INT32_MIN, INT32_MAX, 0, cur_line)) {
    return kBadArguments;
  }
  if (!CheckReadable(args.file)) return 1;
  st.TextEncoding = kEncodingDetect;
  st.TextPath = ReaderPath(args.file);
  if (!LoadBook(st, st.TextPath)) return FileError(args.file, "cannot be loaded");
  // Copied before ComputeTextTime is handed the state, because sec_per_line below is read from
  // this same field afterwards.
  const float estimate = st.SecPerLine;

  // Set after LoadBook, so that the line asked for is what ComputeTextTime sees, whatever loading
  // left here.
  st.CurLine = static_cast<int32_t>(cur_line);
  KeptBoxes boxes;
  const TextTime t = ComputeTextTime(st, boxes);
  JsonWriter json;
  json.BeginObject()
      .Key("line_count").Int(st.LineCount)
      .Key("estimate_sec_per_line").Float(estimate)
      .Key("total_seconds").Float(t.total_seconds)
      .Key("left_seconds").Float(t.left_seconds)
      .Key("sec_per_line").Float(st.SecPerLine)
      .Key("read_percent").Int(t.read_percent)
      .Key("text1").String(boxes.Box(1))
      .Key("text2").String(boxes.Box(2))
      .Key("text3").String(boxes.Box(3))
      .EndObject();
  return PrintJson(json.text());
}

}  // namespace chtets::cli
