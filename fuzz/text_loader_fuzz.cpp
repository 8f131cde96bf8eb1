// The text loader over any file: the first byte chooses the encoding it is
// read in (so every encoding the loader knows is reached, detection
// included, and values that name none), the rest is the file. The book is
// then read page by page to its end, and its code page switched once, as the
// listener's click on Label6 does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/memory_form.h"
#include "core/page_assembly.h"
#include "core/reader_state.h"
#include "core/text_loader.h"
#include "fuzz_support.h"

namespace {

using chtets::fuzz::PutFile;

// Pages are read to the end, but a text of many one-line pages need not be.
constexpr int kMostPages = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static chtets::ReaderState st;
  static chtets::MemoryForm form;
  st.MainForm = &form;
  st.TextEncoding = static_cast<int16_t>(data[0] & 0x0F);
  st.SecPerLine = 0;
  st.CurLine = st.PageLine = st.CaretPos = 0;
  st.PageSize = 300;
  const std::string path =
      PutFile("book.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (!chtets::LoadText(st, path)) return 0;

  FUZZ_CHECK(st.LineCount >= 0 && st.LineCount <= chtets::kMaxLineIndex);
  FUZZ_CHECK(st.Lines[0].empty());
  for (int page = 0; page < kMostPages && st.TextEnded == chtets::kFalse; ++page) {
    FUZZ_CHECK(st.PageLen >= 0 && static_cast<size_t>(st.PageLen) <= st.PageText.size());
    st.PageLine = st.CurLine;
    chtets::AssemblePage(st);
  }
  st.CurLine = st.PageLine = 0;
  chtets::SwitchCodePage(st);
  return 0;
}
