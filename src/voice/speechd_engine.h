#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "voice/espeak_synth.h"
#include "voice/speech_engine.h"

namespace chtets::voice {

class SpeechdConnection;
class SpeechdVoiceLister;

// The rate asked of speech-dispatcher, on its scale of -100 to 100: the value
// at which its espeak-ng module, the one a desktop has unless the listener
// chose another, speaks at kEspeakWordsPerMinute. That module maps 0 to 170
// words per minute and 100 to 449 in a straight line (its default
// EspeakNormalRate and EspeakMaxRate). Left at the service's default rate the
// voice would be twice as slow as the reader's timing expects, and every page
// would be cut off by the next.
inline constexpr int kSpeechdMinWordsPerMinute = 80;
inline constexpr int kSpeechdNormalWordsPerMinute = 170;
inline constexpr int kSpeechdMaxWordsPerMinute = 449;
inline constexpr int kSpeechdRate = (kEspeakWordsPerMinute - kSpeechdNormalWordsPerMinute) * 100 /
                                    (kSpeechdMaxWordsPerMinute - kSpeechdNormalWordsPerMinute);

// The rate on speech-dispatcher's scale for percent of the rate rate, as
// near as the scale allows. The scale's meaning is the synthesis module's
// own; this reads it the way its espeak-ng module does: from 0 down to -100
// in a straight line to kSpeechdMinWordsPerMinute (EspeakMinRate), up to 100
// to kSpeechdMaxWordsPerMinute.
int SpeechdRateFor(int rate, int percent);

// How long speech-dispatcher may take over any one answer, starting it
// included, before the engine gives it up.
inline constexpr std::chrono::milliseconds kSpeechdPatience{4000};

// Told, once, that the engine has given speech-dispatcher up, with why in a
// few words. Called from a thread of the engine's.
using EngineLost = std::function<void(const std::string& why)>;

// The desktop's speech service, through libspeechd: Russian, at the speed last
// set (fixed for the estimate until then), in whatever voice and synthesis module the listener has
// chosen in its settings, with a word report at each word (SSML index marks).
// A book's piece is spoken at text priority, an answer at message priority;
// a piece that the service cancels without being asked (another client's
// message, a CANCEL all) is reported cut.
//
// Every call into libspeechd is made on a thread of the engine's, since a
// service that stops answering holds its caller for good; Speak and Cancel
// only queue a request and never wait. When the service cannot be reached,
// refuses a piece, leaves a call unanswered for patience, or goes away while
// a piece is said (the piece is then reported cut), the engine gives it up:
// it tells lost, says nothing more, and drops whatever it is asked.
// At most one SpeechdEngine talks to the service at a time: libspeechd reports
// to callbacks that carry no context.
class SpeechdEngine : public SpeechEngine {
 public:
  struct Reports {
    PieceDone done;
    WordBegun word;  // may be empty
    EngineLost lost;
    PieceCut cut;  // may be empty: a piece another client's speech cut is then done
  };

  // Starts connecting, starting speech-dispatcher where it is installed but
  // not running, and returns at once; pieces asked for meanwhile wait.
  explicit SpeechdEngine(Reports reports, std::chrono::milliseconds patience = kSpeechdPatience);

  SpeechdEngine(const SpeechdEngine&) = delete;
  SpeechdEngine& operator=(const SpeechdEngine&) = delete;

  // Ends the connection within a fraction of a second; a thread held in a call
  // the service does not answer is left behind, and reports nothing from then
  // on. Not from a thread that reports.
  ~SpeechdEngine() override;

  // Always returns an id, > 0; a piece the engine cannot say is never
  // reported done, but the engine is then lost.
  using SpeechEngine::Speak;
  int Speak(const std::string& utf8, Urgency urgency) override;
  void Cancel() override;
  // Fixed for the estimate: kSpeechdRate. Otherwise the rate the connection
  // was given by the listener's settings, times percent (SpeechdRateFor).
  void SetSpeed(const Speed& speed) override;

  // Every output module's Russian voices, named "MODULE/VOICE" (the service's
  // own names, "espeak-ng/Russian"), with the language the module gives:
  // listed by a SpeechdVoiceLister, with a patience of its own, while the
  // speech goes on. Voices() gives the last whole listing.
  std::vector<VoiceName> Voices() override;
  void ListVoices(VoicesListed listed) override;
  // Sets the module and voice for the next pieces on; empty: back to those
  // the listener's settings give. Takes any name of the MODULE/VOICE form.
  bool SetVoice(const std::string& name) override;

 private:
  // Shared with the worker, which may outlive the engine.
  std::shared_ptr<SpeechdConnection> connection_;
  std::thread worker_;
  std::string voice_;  // the last set
  std::unique_ptr<SpeechdVoiceLister> lister_;
};

}  // namespace chtets::voice
