#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace chtets::voice {

// Told the id of a piece that has been spoken to its end. Engines may call it
// from a thread of their own.
using PieceDone = std::function<void(int id)>;

// Told that piece id has begun saying the word at offset, counted in
// characters (code points) of the piece's text from 0, length characters
// long. Engines may call it from a thread of their own; an engine that cannot
// tell its words never calls it.
using WordBegun = std::function<void(int id, size_t offset, size_t length)>;

// Told that piece id was ended before its end by something other than
// Cancel: another program's speech, or the speech service itself. Engines may
// call it from a thread of their own; an engine that no one else speaks
// through never calls it.
using PieceCut = std::function<void(int id)>;

// How a piece stands to the speech of other programs on a shared speech
// service: the book gives way to a screen reader's speech and is resumed
// after it; an answer to the listener waits its turn beside it.
enum class Urgency { kBook, kAnswer };

// How fast a voice speaks. While no reader follows the voice's own reports,
// the reader can only estimate a page's time, and the voice keeps the one
// rate that estimate expects; once a reader is linked, the voice's normal
// rate (the listener's own setting where the engine has one) applies, times
// percent.
struct Speed {
  bool fixed_for_estimate = true;
  int percent = 100;  // of the normal rate; used only when not fixed

  bool operator==(const Speed&) const = default;
};

// A voice an engine can speak in: its name, one of the engine's own, and its
// language ("ru"), empty when not known.
struct VoiceName {
  std::string name;
  std::string language;

  bool operator==(const VoiceName&) const = default;
};

// Told the voices an engine can speak in, once they are known; whole is false
// when some may be missing (the engine could not list them all).
using VoicesListed = std::function<void(std::vector<VoiceName> voices, bool whole)>;

// A voice that says one piece of text at a time.
class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;

  // Starts saying utf8 (well-formed UTF-8) and returns the piece's id, > 0,
  // or 0 when it could not be started. When the piece has been said to its
  // end, the engine reports the id through its PieceDone. A piece ended by
  // Cancel may still be reported; callers ignore ids they no longer wait for.
  virtual int Speak(const std::string& utf8, Urgency urgency) = 0;
  int Speak(const std::string& utf8) { return Speak(utf8, Urgency::kBook); }

  // Ends every piece started so far, at once. Does nothing when none is
  // speaking.
  virtual void Cancel() = 0;

  // Applies speed from the next piece on.
  virtual void SetSpeed(const Speed& speed) = 0;

  // The voices it can speak in, as far as it knows them now, without
  // waiting; none where it offers no choice.
  virtual std::vector<VoiceName> Voices() { return {}; }

  // Finds the voices it can speak in and tells them to listed, once: before
  // it returns, or later from a thread of its own where finding them takes
  // a while. Never waits. By default those of Voices(), whole.
  virtual void ListVoices(VoicesListed listed) { listed(Voices(), true); }

  // Speaks in voice name (one of Voices(); empty: its default) from the next
  // piece on. False, nothing changed, for a name it does not have.
  virtual bool SetVoice(const std::string& name) { return name.empty(); }
};

}  // namespace chtets::voice
