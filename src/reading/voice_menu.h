#pragma once

#include "base/voice_link.h"
#include "reading/reader.h"

namespace chtets {

// V: the voices chtets-voice offers, to choose one by ear. Reading stops
// first (the place kept at the word heard); the voices are asked for over
// the link, and once they have all come the voice menu shows them
// (r.windows). Without the link, or with a voice that offers none, the
// listener hears that the voice is the speech program's to choose.
void OpenVoiceMenu(Reader& r);

// A report of the voice menu (voice, in-use, voices-end, chosen): true when m was
// one. The voice chosen is said: "голос " and its name.
bool OnVoiceMenuReport(Reader& r, const link::Message& m);

}  // namespace chtets
