#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "voice/link_server.h"
#include "voice/narrator.h"
#include "voice/speech_engine.h"
#include "voice/speech_log.h"

namespace chtets::voice {

// Brings the texts to be said, from presses of the hot key and from the
// readers on the link, to the one narrator, and what becomes of each back to
// the reader that sent it: the newest text always wins, and the owner of the
// text it cut off hears so.
//
// It keeps the voice the listener chose (in the settings file, with the
// speed): a voice the engine no longer has is left for its default, said once
// on stderr and told to the readers as the voice chosen. A sample is said in
// the voice asked for, and the next text in the chosen one again. The
// engine's voices are listed while everything else goes on; the readers who
// asked for them, and their choices, are answered when the list has come.
//
// It also keeps the listener's speed: while at least one reader is linked,
// the engine speaks at its own normal rate times the listener's percent;
// with none, at the fixed rate the readers' estimate expects.
class Switchboard : public Narrator::Listener, public LinkServer::Handler {
 public:
  using TimePoint = Narrator::TimePoint;

  // engine and log (when not null) must outlive the switchboard. The
  // listener's percent is read from settings_path and kept there when it
  // changes. wake (may be empty) is called, from any thread, when the
  // engine has listed its voices: the loop then calls DeliverVoices.
  Switchboard(SpeechEngine& engine, SpeechLog* log, std::string settings_path,
              std::function<void()> wake = nullptr);
  ~Switchboard();

  // The server whose readers are served; it must outlive the switchboard.
  // Until it is set no reader can be linked.
  void set_server(LinkServer* server) { server_ = server; }

  Narrator& narrator() { return narrator_; }

  // A press of the hot key read utf8 from the clipboard.
  void SpeakPressed(const std::string& utf8, TimePoint now);

  // Serves the voices listed since the last call, if any: answers the
  // readers who asked for them and the choices that waited for them. On the
  // loop's thread; cheap when there are none.
  void DeliverVoices();

  // Ends the speech, as when the voice ends.
  void Stop() { narrator_.Stop(); }

  // Narrator::Listener
  void WordBegun(int64_t text, size_t offset, size_t length) override;
  void TextEnded(int64_t text) override;
  void TextCut(int64_t text) override;
  void TextInterrupted(int64_t text, size_t offset) override;

  // LinkServer::Handler
  void OnLinked(int reader) override;
  void OnSpeak(int reader, int64_t id, const std::string& text) override;
  void OnAnswer(int reader, int64_t id, const std::string& text) override;
  void OnStop(int reader) override;
  void OnRate(int reader, int64_t step) override;
  void OnUnlinked(int reader) override;
  void OnVoices(int reader) override;
  void OnSample(int reader, int64_t id, const std::string& voice, const std::string& text) override;
  void OnChoose(int reader, const std::string& voice) override;

 private:
  struct Owner {
    int reader = 0;  // 0 for a press
    int64_t id = 0;  // the reader's id of the text
  };

  void Speak(const Owner& owner, const std::string& utf8, TimePoint now,
             Urgency urgency = Urgency::kBook, const std::string* voice = nullptr);
  // Where the engine's listings wait for the loop's thread; shared with the
  // engine's listing, which may end after the switchboard.
  struct Listings {
    std::mutex mu;
    std::optional<std::pair<std::vector<VoiceName>, bool>> latest;  // the voices, whole
    std::function<void()> wake;
  };

  // Asks the engine for its voices; DeliverVoices serves them.
  void AskVoices();
  void SendVoices(int reader);
  void Choose(int reader, const std::string& voice);
  // The kept voice is not among the engine's whole list: the default from now on.
  void KeptVoiceGone();
  bool Offers(const std::string& voice) const;
  // Forgets text, which ended as how (kEnd or kCut), and tells its owner.
  void Finish(int64_t text, link::Kind how);
  // Sends message to owner, when a reader owns the text.
  void Tell(const Owner& owner, const link::Message& message);
  void ApplySpeed();

  SpeechEngine& engine_;
  SpeechLog* log_;
  std::string settings_path_;
  int percent_;
  std::string chosen_;  // the voice chosen; empty: the engine's default
  std::shared_ptr<Listings> listings_;
  std::vector<VoiceName> known_;                      // the last listing, Russian voices first
  bool listed_ = false;                               // known_ has come
  std::vector<int> voices_asked_;                     // readers waiting for the list
  std::vector<std::pair<int, std::string>> choices_;  // waiting for the list
  bool check_kept_ = false;   // chosen_, from the settings, is to be checked
  bool gone_untold_ = false;  // no reader has heard of the gone voice yet
  bool sampled_ = false;      // the engine was last set to a sample's voice
  LinkServer* server_ = nullptr;
  Narrator narrator_;
  std::map<int64_t, Owner> owners_;  // of the texts not yet ended or cut
  int64_t last_text_ = 0;
};

}  // namespace chtets::voice
