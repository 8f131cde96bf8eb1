#include "storage/position_file.h"

#include "core/book_names.h"
#include "core/code_page.h"
#include "core/main_form.h"
#include "base/files.h"
#include "storage/record_coding.h"

namespace chtets {
namespace {

constexpr const char* kPositionPattern = "*.sp";
constexpr const char* kOwnPositionPattern = "*.spx";
constexpr std::string_view kOwnPositionEnding = ".spx";

std::string EncodePosition(const ReaderState& st, int32_t line, int16_t caret) {
  std::string file;
  AppendTaggedInt32(file, line);
  AppendTaggedInt16(file, st.EnToRus != kFalse ? 1 : 0);
  AppendTaggedInt16(file, caret);
  AppendFloat32(file, st.SecPerLine);
  AppendByte(file, st.NoHyphen);
  AppendInt16(file, StoredEncoding(st.TextEncoding));
  return file;
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + '/' + name;
}

}  // namespace

std::string PositionPathOf(const std::string& text_path) {
  if (CharacterCount(text_path) < 3) return {};
  // No name of the older rule ends in ".spx": these never meet a text's.
  if (StructuredEnding(text_path) > 0) return text_path + std::string(kOwnPositionEnding);
  return WithoutLastCharacters(text_path, 3) + "sp";
}

StoredPosition DecodePosition(std::string_view file) {
  StoredPosition p;
  p.CurLine = DecodeTaggedInt32(RecordOf(file, kPositionLine));
  p.EnToRus = DecodeTaggedInt16(RecordOf(file, kPositionEnToRus)) == 1 ? kTrue : kFalse;
  p.CaretPos = DecodeTaggedInt16(RecordOf(file, kPositionCaret));
  p.SecPerLine = DecodeFloat32(RecordOf(file, kPositionSecPerLine));
  p.NoHyphen = DecodeByte(RecordOf(file, kPositionNoHyphen)) == 1 ? 1 : 0;
  p.TextEncoding = EncodingFromStored(DecodeInt16(RecordOf(file, kPositionEncoding)));
  return p;
}

void LoadPosition(ReaderState& st) {
  if (st.TextPath.empty()) {
    st.TextPath = st.AppDir + kDefaultTextName;
    st.CurLine = 0;
  } else {
    // A file that cannot be read is taken as an empty one: the position of
    // a text never read, rather than the last text's.
    const std::string path = PositionPathOf(st.TextPath);
    std::string file;
    ReadFileAt(path, 0, kPositionRecordCount * kRecordSize, file);
    const StoredPosition p = DecodePosition(file);
    st.CurLine = p.CurLine;
    st.EnToRus = p.EnToRus;
    st.CaretPos = p.CaretPos;
    st.SecPerLine = p.SecPerLine;
    st.NoHyphen = p.NoHyphen;
    st.TextEncoding = p.TextEncoding;
    SetHiddenAttribute(path, true);
  }
  if (st.MainForm != nullptr) st.MainForm->SetCheckValue(Check::Check4, st.NoHyphen);
}

void SavePosition(ReaderState& st, const std::string& path, int32_t line, int16_t caret) {
  if (path.empty() || st.NoSave != kFalse || st.TextEnded != kFalse) return;
  // The shown text could not be read: its file keeps the place for when the
  // text is back.
  if (path == st.TextPath && st.LineCount == 0) return;
  const std::string position_path = PositionPathOf(path);
  if (!WriteFileAt(position_path, 0, EncodePosition(st, line, caret))) return;
  SetHiddenAttribute(position_path, true);
  // A text read from its beginning leaves no position file.
  if (line == 0 && st.EnToRus == kFalse && caret == 0) {
    SetHiddenAttribute(position_path, false);
    RemoveFile(position_path);
  }
}

void PurgePositionFiles(const std::string& folder) {
  for (const std::string& name : ListFiles(folder, kPositionPattern)) {
    const std::string text_name = name.substr(0, name.size() - 2) + "txt";
    if (IsOrdinaryFile(InFolder(folder, text_name))) continue;
    const std::string path = InFolder(folder, name);
    SetHiddenAttribute(path, false);
    RemoveFile(path);
  }
  // A structured book's own position file is its whole name + ".spx".
  for (const std::string& name : ListFiles(folder, kOwnPositionPattern)) {
    const std::string book = name.substr(0, name.size() - kOwnPositionEnding.size());
    if (StructuredEnding(book) == 0 || IsOrdinaryFile(InFolder(folder, book))) continue;
    const std::string path = InFolder(folder, name);
    SetHiddenAttribute(path, false);
    RemoveFile(path);
  }
}

}  // namespace chtets
