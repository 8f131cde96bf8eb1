#pragma once

#include <string>

namespace chtets {

// The system clipboard, plain text, seen as CP1251.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with text; false when it could not.
  virtual bool SetText(const std::string& cp1251) = 0;
  // The clipboard's plain text; empty when it holds none.
  virtual std::string Text() = 0;
};

}  // namespace chtets
