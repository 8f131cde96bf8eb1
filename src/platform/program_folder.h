#pragma once

#include <string>

namespace chtets {

// The folder of the running program as a CP1251 path ending in '/'.
// Needs a QCoreApplication.
std::string ProgramFolder();

}  // namespace chtets
