#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/main_form.h"
#include "base/clipboard.h"
#include "base/key_presser.h"
#include "base/voice_link_client.h"

namespace chtets {

// The whole contract with the speech program. While the link with
// chtets-voice is up, a text goes over it and the voice reports back; without
// it, a text goes on the clipboard, then one press of Scroll Lock, its hot
// key, and nothing ever comes back.
class SpeechLink {
 public:
  // voice may be null: then every text goes through the clipboard.
  SpeechLink(Clipboard& clipboard, KeyPresser& keys, VoiceLinkClient* voice = nullptr)
      : clipboard_(clipboard), keys_(keys), voice_(voice) {
    if (voice_ == nullptr) return;
    voice_->on_report = [this](const link::Message& m) { TakeReport(m); };
    voice_->on_state = [this](bool up) {
      if (!up) lost_while_saying_ = followed_;
      followed_ = 0;
      rates_asked_ = 0;
      if (on_link_state) on_link_state(up);
    };
  }
  SpeechLink(const SpeechLink&) = delete;
  SpeechLink& operator=(const SpeechLink&) = delete;

  // Ends what is being said and says text (CP1251). Over the link it goes as
  // UTF-8 and becomes the text followed; a text of one space is the silence
  // request. Through the clipboard: the clipboard takes text, then Scroll
  // Lock is pressed whatever happened before. When focus is given, its Text1
  // gets the keyboard focus first (through the clipboard: only when the
  // clipboard took the text). Returns the text's ID over the link, 0 when it
  // went through the clipboard or was the silence request.
  int64_t Speak(const std::string& text, MainForm* focus = nullptr);

  // Says text (CP1251), an answer to the listener rather than the book, as
  // Speak does; over the link it goes as an answer, which the voice says
  // beside a screen reader's speech rather than giving way to it.
  int64_t Answer(const std::string& text);

  // Ends the speech in progress: stop over the link, or a text of one space.
  void Silence() { Speak(" "); }

  // Tries to bring the link up now (after the speech program was started).
  void ConnectVoice();

  bool LinkUp() const { return voice_ != nullptr && voice_->Up(); }

  // True when there is a link to chtets-voice that may come up.
  bool CanLink() const { return voice_ != nullptr; }

  // Asks the voice over the link to speak faster (+1) or slower (-1), about
  // 10 % a step; it answers with a rate report. False while the link is down.
  bool StepRate(int step);

  // The voice menu over the link, each false while it is down: asks for the
  // voices (voice reports, then voices-end); says utf8 in voice (a text of
  // its own, not followed); makes voice (empty: the default) the one used
  // from now on (a chosen report).
  bool AskVoices();
  bool SampleVoice(const std::string& voice, const std::string& utf8);
  bool ChooseVoice(const std::string& voice);

  // The ID of the text the voice is saying for the reader: the last one sent
  // over the link, until it has been said, silenced, cut, given up (Unfollow)
  // or the link lost; 0 when no such text is being said. The one record of
  // what the voice says: the rest of the reader asks here.
  int64_t FollowedId() const { return followed_; }

  // The reader no longer waits for the voice's reports on the text it says.
  void Unfollow() { followed_ = 0; }

  // The ID the voice was saying when the link was last lost; 0 for none.
  int64_t LostWhileSaying() const { return lost_while_saying_; }

  // text (CP1251) on the clipboard and one press of Scroll Lock, whatever the
  // link: for a notice that must be heard when the voice on the link is not.
  void SayThroughClipboard(const std::string& text);

  // The voice's reports on the followed text (started, word, interrupted,
  // end, cut), and nothing on any other; its end or cut ends the following.
  // Rate reports come through once for each StepRate, and not otherwise: a
  // voice that sends more is not followed in them. The voice menu's reports
  // (voice, in-use, voices-end, chosen) come through as they come.
  std::function<void(const link::Message&)> on_report;
  // The link came up or was lost; losing it ends the following.
  std::function<void(bool up)> on_link_state;

 private:
  int64_t Send(const std::string& text, MainForm* focus, link::Kind kind);

  void TakeReport(const link::Message& m) {
    if (m.kind == link::Kind::kRate) {
      if (rates_asked_ == 0) return;
      --rates_asked_;
    } else if (m.kind != link::Kind::kVoice && m.kind != link::Kind::kInUse &&
               m.kind != link::Kind::kVoicesEnd && m.kind != link::Kind::kChosen &&
               (followed_ == 0 || m.id != followed_)) {
      return;
    }
    if (m.kind == link::Kind::kEnd || m.kind == link::Kind::kCut) followed_ = 0;
    if (on_report) on_report(m);
  }

  Clipboard& clipboard_;
  KeyPresser& keys_;
  VoiceLinkClient* voice_;
  int64_t last_id_ = 0;
  int64_t followed_ = 0;
  int rates_asked_ = 0;  // StepRate requests not yet answered
  int64_t lost_while_saying_ = 0;
};

}  // namespace chtets
