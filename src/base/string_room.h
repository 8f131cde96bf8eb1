#pragma once

#include <cstddef>
#include <string>

namespace chtets {

// Makes text n bytes long for a conversion that is about to write the bytes
// past its old size: they are left as the memory holds them (never read
// before they are written), not zeroed first, where the standard library
// can leave them so; where it cannot, they are zeroed. A shorter n cuts
// text as resize does.
void GrowForWriting(std::string& text, size_t n);

}  // namespace chtets
