#pragma once

#include <string>
#include <vector>

#include "core/program_starter.h"

namespace chtets {

// Starts programs with QProcess::startDetached, an argument list and no
// shell. Program and argument texts are native (UTF-8). X11 cannot force a
// window state or the focus on another program, so both stay hints it drops.
class QtProgramStarter : public ProgramStarter {
 public:
  bool Start(const std::string& program, const std::vector<std::string>& args, WindowState state,
             bool take_focus) override;
  // The desktop's default application for the file (xdg-open and its kin,
  // through QDesktopServices). path is native.
  bool OpenInEditor(const std::string& path) override;
};

}  // namespace chtets
