// Built as C++23 where the compiler can (base/CMakeLists.txt), for
// resize_and_overwrite; the rest of the program is C++20.
#include "base/string_room.h"

namespace chtets {

void GrowForWriting(std::string& text, size_t n) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  text.resize_and_overwrite(n, [](char*, size_t size) { return size; });
#else
  text.resize(n);
#endif
}

}  // namespace chtets
