#pragma once

#include <string>

#include "base/clipboard.h"

namespace chtets {

// The desktop's clipboard (QClipboard, its Clipboard mode), CP1251 on the
// reader's side and Unicode on the desktop's. Needs a QGuiApplication.
class QtClipboard : public Clipboard {
 public:
  // Always true: the desktop gives no word when it refuses a text.
  bool SetText(const std::string& cp1251) override;
  // A character CP1251 lacks arrives in its nearest form (NearestCp1251).
  std::string Text() override;
};

}  // namespace chtets
