#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "voice/speech_engine.h"
#include "voice/speech_script.h"

namespace chtets::voice {

// Speaks one text at a time through an engine: its pieces in order, with the
// pauses between them. The engine's piece-done reports and the passing of time
// are handed in by the caller's event loop; nothing here blocks or keeps a
// thread.
class Narrator {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  explicit Narrator(SpeechEngine& engine) : engine_(engine) {}

  // Ends whatever is being said or waited for and starts utf8 from its start.
  // A text with nothing to say in it (empty, one space) only ends the speech.
  void Start(std::string_view utf8, TimePoint now);

  // Ends the speech in progress, if any.
  void Stop();

  // The engine has said piece id to its end: the next step begins, unless id
  // is not the piece being waited for (one ended by a newer Start).
  void OnPieceDone(int id, TimePoint now);

  // Ends the pause being waited for once now has reached its end.
  void OnTime(TimePoint now);

  // When the pause being waited for ends; nothing while a piece is being
  // said or when all is said.
  std::optional<TimePoint> PauseEnd() const { return pause_end_; }

  // True while a piece is being said or a pause waited for.
  bool Busy() const { return speaking_ != 0 || pause_end_.has_value(); }

 private:
  // Begins the steps from next_ on until one has to be waited for.
  void Advance(TimePoint now);
  void Clear();

  SpeechEngine& engine_;
  std::vector<SpeechStep> steps_;
  size_t next_ = 0;
  int speaking_ = 0;  // id of the piece being said, 0 for none
  std::optional<TimePoint> pause_end_;
};

}  // namespace chtets::voice
