#include "storage/position_file.h"

#include <cerrno>
#include <set>

#include "base/cp1251.h"
#include "base/files.h"
#include "base/paths.h"
#include "core/book_names.h"
#include "core/code_page.h"
#include "core/main_form.h"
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

std::string Folded(std::string s) {
  LowerCp1251InPlace(s);
  return s;
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The position file names (folded) that the books in folder keep: each
// book's own, and its name less its ending + ".sp" (a place the book may
// have had under another kind, or before its kind had places of its own).
std::set<std::string> PlacesOfBooks(const std::string& folder) {
  std::set<std::string> places;
  for (const std::string& name : ListFiles(folder, "*")) {
    const std::string folded = Folded(name);
    for (std::string_view end : kBookEndings) {
      if (!EndsWith(folded, end)) continue;
      places.insert(Folded(PositionPathOf(name)));
      places.insert(folded.substr(0, folded.size() - end.size()) + ".sp");
    }
  }
  return places;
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

FileStatus SavePosition(ReaderState& st, const std::string& path, int32_t line, int16_t caret) {
  if (path.empty() || st.NoSave != kFalse || st.TextEnded != kFalse) return {};
  // The shown text could not be read: its file keeps the place for when the
  // text is back.
  if (path == st.TextPath && st.LineCount == 0) return {};
  // Nor is a place past the end of the text as it is now given up.
  if (path == st.TextPath && st.KeptPlace != 0) return {};
  const std::string position_path = PositionPathOf(path);
  if (position_path.empty()) return {};
  // A text read from its beginning leaves no position file.
  if (line == 0 && st.EnToRus == kFalse && caret == 0) {
    const FileStatus removed = RemoveFile(position_path);
    return removed.error == ENOENT ? FileStatus{} : removed;
  }
  const FileStatus saved = WriteWholeFile(position_path, EncodePosition(st, line, caret));
  if (saved) SetHiddenAttribute(position_path, true);
  return saved;
}

bool LooksLikePositionFile(std::string_view bytes) {
  if (bytes.size() != kPositionRecordCount * kRecordSize) return false;
  auto tag_of = [&](int record) {
    const size_t at = (record - 1) * kRecordSize;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  return tag_of(kPositionLine) == kTagInt32 && tag_of(kPositionEnToRus) == kTagInt16 &&
         tag_of(kPositionCaret) == kTagInt16;
}

void PurgePositionFiles(const std::string& folder) {
  if (folder.empty()) return;
  const std::set<std::string> kept = PlacesOfBooks(folder);
  for (const char* pattern : {kPositionPattern, kOwnPositionPattern}) {
    for (const std::string& name : ListFiles(folder, pattern)) {
      if (kept.count(Folded(name)) != 0) continue;
      const std::string path = JoinPath(folder, name);
      std::string bytes;
      // One byte more than a position file holds tells a larger file.
      if (!ReadFileStart(path, kPositionRecordCount * kRecordSize + 1, bytes) ||
          !LooksLikePositionFile(bytes)) {
        continue;
      }
      RemoveFile(path);
    }
  }
}

}  // namespace chtets
