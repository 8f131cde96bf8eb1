#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "voice/speech_engine.h"
#include "voice/speech_script.h"

namespace chtets::voice {

// Speaks one text at a time through an engine: its pieces in order, with the
// pauses between them, and tells what becomes of it. The engine's reports and
// the passing of time are handed in by the caller's event loop; nothing here
// blocks or keeps a thread.
class Narrator {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Told about the texts, from within the calls of the narrator's owner.
  // Offsets and lengths count characters (code points) of the whole text as
  // it was given to Start, from 0.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void WordBegun(int64_t text, size_t offset, size_t length) = 0;
    // Every text started ends in exactly one of these two.
    virtual void TextEnded(int64_t text) = 0;  // said to its end
    virtual void TextCut(int64_t text) = 0;    // ended before that
    // Another program's speech cut the text, which goes on from offset, the
    // start of the word last heard, once the narrator can speak again.
    virtual void TextInterrupted(int64_t /*text*/, size_t /*offset*/) {}
  };

  // engine and listener must outlive the narrator.
  Narrator(SpeechEngine& engine, Listener& listener) : engine_(engine), listener_(listener) {}

  // Ends whatever is being said or waited for (a cut) and starts utf8 from
  // its start, as the text with the caller's id text. A text with nothing to
  // say in it (empty, one space) ends at once.
  void Start(int64_t text, std::string_view utf8, TimePoint now,
             Urgency urgency = Urgency::kBook);

  // Ends the speech in progress, if any (a cut).
  void Stop();

  // The engine has said piece id to its end: the next step begins, unless id
  // is not the piece being waited for (one ended by a newer Start).
  void OnPieceDone(int id, TimePoint now);

  // Another program's speech ended piece id before its end (ignored unless
  // it is the piece being said). A book's piece is said again from the start
  // of the word last heard, an answer's whole, but once only (cut again, the
  // answer is cut); the listener hears of it at once, and the piece is tried
  // again after kResumeWait, a wait that doubles up to kResumeWaitMost while
  // the service keeps cutting the piece before it says a word.
  void OnPieceCut(int id, TimePoint now);

  // The engine began the word at offset of piece id; ignored unless id is
  // the piece being said.
  void OnWord(int id, size_t offset, size_t length);

  // Ends the pause being waited for once now has reached its end.
  void OnTime(TimePoint now);

  // When the pause being waited for ends; nothing while a piece is being
  // said or when all is said.
  std::optional<TimePoint> PauseEnd() const { return pause_end_; }

  // The id of the text being said or waited for, if any.
  std::optional<int64_t> Current() const { return current_; }

 private:
  // Begins the steps from next_ on until one has to be waited for.
  void Advance(TimePoint now);
  // Says the piece of step next_ - 1 from its character from_ on.
  void SayPiece();
  // Forgets the text; the listener hears that it was cut or ended.
  void Finish(bool said_to_end);

  SpeechEngine& engine_;
  Listener& listener_;
  std::optional<int64_t> current_;
  std::vector<SpeechStep> steps_;
  size_t next_ = 0;
  int speaking_ = 0;  // id of the piece being said, 0 for none
  std::optional<TimePoint> pause_end_;
  Urgency urgency_ = Urgency::kBook;
  // The piece being said or resumed: where in its step's text it was started
  // from, and where the word last heard begins; both count characters.
  size_t from_ = 0;
  size_t last_word_ = 0;
  bool word_heard_ = false;  // since the piece was last started
  bool resuming_ = false;    // the pause being waited for ends in saying the piece again
  bool said_again_ = false;  // an answer said again already
  std::chrono::milliseconds resume_wait_{0};
};

inline constexpr std::chrono::milliseconds kResumeWait{200};
inline constexpr std::chrono::milliseconds kResumeWaitMost{1600};

}  // namespace chtets::voice
