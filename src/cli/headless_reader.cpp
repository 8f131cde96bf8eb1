/*
 * Points the state at the form and speech link of the same object; a copied state would still
 * point at the original's.
 */
#include "cli/headless_reader.h"

namespace chtets::cli {

HeadlessReader::HeadlessReader() {
  st.MainForm = &form;
  st.Speech = &speech_;
}

}  // namespace chtets::cli
