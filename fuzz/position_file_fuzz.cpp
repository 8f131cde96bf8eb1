// The position file over any bytes: decoding gives only values the reader
// can work with, and a save of them reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/reader_state.h"
#include "fuzz_support.h"
#include "base/files.h"
#include "storage/position_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const chtets::StoredPosition p = chtets::DecodePosition(file);
  FUZZ_CHECK(p.EnToRus == chtets::kFalse || p.EnToRus == chtets::kTrue);
  FUZZ_CHECK(p.NoHyphen <= 1);
  FUZZ_CHECK(p.TextEncoding >= chtets::kEncodingDetect);

  // Through the file on disk, as LoadPosition reads it at the next start.
  static chtets::ReaderState st;
  st.TextPath = chtets::fuzz::PutFile("book.txt", "a line\r\n");
  st.LineCount = 1;
  st.EnToRus = p.EnToRus;
  st.SecPerLine = p.SecPerLine;
  st.NoHyphen = p.NoHyphen;
  st.TextEncoding = p.TextEncoding;
  chtets::RemoveFile(chtets::PositionPathOf(st.TextPath));
  chtets::SavePosition(st, st.TextPath, p.CurLine, p.CaretPos);
  chtets::LoadPosition(st);
  // A place at the very beginning is kept by deleting the file.
  if (p.CurLine == 0 && p.CaretPos == 0 && p.EnToRus == chtets::kFalse) {
    FUZZ_CHECK(st.CurLine == 0 && st.CaretPos == 0 && st.SecPerLine == 0 &&
               st.TextEncoding == chtets::kEncodingDetect);
    return 0;
  }
  FUZZ_CHECK(st.CurLine == p.CurLine && st.CaretPos == p.CaretPos && st.EnToRus == p.EnToRus);
  FUZZ_CHECK(st.SecPerLine == p.SecPerLine && st.NoHyphen == p.NoHyphen &&
             st.TextEncoding == p.TextEncoding);
  return 0;
}
