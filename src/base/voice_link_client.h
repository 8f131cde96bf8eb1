#pragma once

#include <functional>

#include "base/voice_link.h"

namespace chtets {

// The reader's end of the link with chtets-voice. The link is up once the
// voice has answered the reader's hello; until then, and whenever it is lost,
// the reader speaks through the clipboard.
class VoiceLinkClient {
 public:
  virtual ~VoiceLinkClient() = default;

  // Tries to bring the link up now, unless it is up or a try is under way.
  // Never blocks: the outcome comes through on_state.
  virtual void Connect() = 0;

  virtual bool Up() const = 0;

  // Sends one message to the voice; false, nothing sent, while the link is
  // down.
  virtual bool Send(const link::Message& m) = 0;

  // Every message the voice sends once the link is up, hello excepted;
  // called on the thread that runs the program's events.
  std::function<void(const link::Message&)> on_report;
  // The link came up (true) or was lost (false).
  std::function<void(bool up)> on_state;
};

}  // namespace chtets
