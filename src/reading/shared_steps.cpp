/*
 * Carries caret positions between the form's 32 bits and the reader's 16, and finds where speech
 * should begin.
 */
#include "reading/shared_steps.h"

namespace chtets {

bool TakeCaretPos(ReaderState& st) {
  const int32_t caret = st.MainForm->CaretPosition();
  if (!FitsInt16(caret)) return false;
  st.CaretPos = static_cast<int16_t>(caret);
  return true;
}

void TakeCaretMark(Reader& r) {
  const int32_t caret = r.st.MainForm->CaretPosition();
  if (FitsInt16(caret)) r.CaretMark = static_cast<int16_t>(caret);
}

int16_t WordStart(const std::string& page, int16_t caret) {
  for (int16_t k = caret; k >= 1; --k) {
    // A caret beyond the page walks back to its end; k equal to the size is valid, as page[k - 1]
    // is read.
    if (static_cast<size_t>(k) > page.size()) continue;
    const char c = page[k - 1];
    if (c == ' ' || c == '.' || c == '\n') return k;
  }
  return 0;
}

void CaretLineToTop(MainForm& form, int32_t pos) {
  form.SetCaretPosition(form.TextLength());
  form.SetCaretPosition(pos);
}

}  // namespace chtets
