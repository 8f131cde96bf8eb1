#pragma once

#include <string>
#include <vector>

#include "core/main_form.h"

namespace chtets {

// Starts other programs. A program is always started with an argument list,
// never through a shell, so no argument is ever split or interpreted.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Starts program with args in the given window state (a hint the desktop
  // may ignore) without waiting for it; false when it could not be started.
  virtual bool Start(const std::string& program, const std::vector<std::string>& args,
                     WindowState state, bool take_focus) = 0;
  // Opens a plain-text file in the desktop's editor; false when none opened.
  virtual bool OpenInEditor(const std::string& path) = 0;
};

}  // namespace chtets
