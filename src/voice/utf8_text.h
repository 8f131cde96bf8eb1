#pragma once

#include <string>
#include <string_view>

namespace chtets::voice {

// bytes as well-formed UTF-8 without NUL characters: every byte that does not
// begin a complete, shortest-form sequence of a code point (surrogates and
// values past U+10FFFF excluded) becomes U+FFFD, and NUL bytes are dropped.
// Engines stop at a NUL or refuse ill-formed text, and a clipboard owner may
// send either.
std::string ValidUtf8(std::string_view bytes);

// ISO 8859-1 text (the X11 STRING type) as UTF-8, NUL bytes dropped.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace chtets::voice
