#pragma once

#include <string>
#include <string_view>

#include "base/cp1251.h"

namespace chtets::testing {

// Tests write their Russian texts in UTF-8; the reader holds them in CP1251.
inline std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace chtets::testing
