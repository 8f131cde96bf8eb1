#pragma once

#include <string>
#include <string_view>

#include "base/cp1251.h"

namespace chtets::testing {

// The CP1251 form of a UTF-8 literal, so that tests can be written in Russian.
inline std::string Win(std::string_view utf8) { return Utf8ToCp1251(utf8); }

}  // namespace chtets::testing
