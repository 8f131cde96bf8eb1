/*
 * Carries a text to the voice over the link, or through the clipboard and Scroll Lock when the
 * link is down or the send fails. Speak and Answer share Send, which numbers the texts from
 * last_id_. TakeReport passes a text's reports on only while followed_ holds its ID, so each path
 * that speaks sets or clears it.
 */
#include "speech/speech_link.h"

#include "base/cp1251.h"

namespace chtets {

int64_t SpeechLink::Speak(const std::string& text, MainForm* focus) {
  return Send(text, focus, link::Kind::kSpeak);
}

int64_t SpeechLink::Answer(const std::string& text) {
  return Send(text, nullptr, link::Kind::kAnswer);
}

int64_t SpeechLink::Send(const std::string& text, MainForm* focus, link::Kind kind) {
  if (LinkUp()) {
    const bool silence = text == " ";
    link::Message m;
    m.kind = silence ? link::Kind::kStop : kind;
    if (!silence) {
      // The ID goes into last_id_ only after a successful send; after a failed one the number is
      // free for the next text.
      m.id = last_id_ + 1;
      m.text = Cp1251ToUtf8(text);
    }
    if (voice_->Send(m)) {
      if (focus != nullptr) focus->FocusText1();
      if (!silence) last_id_ = m.id;
      followed_ = silence ? 0 : m.id;
      return followed_;
    }
  }
  followed_ = 0;
  if (clipboard_.SetText(text) && focus != nullptr) focus->FocusText1();
  keys_.PressScrollLock();
  return 0;
}

void SpeechLink::SayThroughClipboard(const std::string& text) {
  followed_ = 0;
  clipboard_.SetText(text);
  keys_.PressScrollLock();
}

bool SpeechLink::StepRate(int step) {
  if (!LinkUp()) return false;
  link::Message m;
  m.kind = link::Kind::kRate;
  m.number = step;
  if (!voice_->Send(m)) return false;
  // Counted only once sent, since TakeReport lets one rate report through for each count.
  ++rates_asked_;
  return true;
}

bool SpeechLink::AskVoices() {
  if (!LinkUp()) return false;
  link::Message m;
  m.kind = link::Kind::kVoices;
  return voice_->Send(m);
}

bool SpeechLink::SampleVoice(const std::string& voice, const std::string& utf8) {
  if (!LinkUp()) return false;
  link::Message m;
  m.kind = link::Kind::kSample;
  m.id = ++last_id_;
  m.name = voice;
  m.text = utf8;
  // With nothing followed, TakeReport drops the reports on the sample's own ID.
  followed_ = 0;
  return voice_->Send(m);
}

bool SpeechLink::ChooseVoice(const std::string& voice) {
  if (!LinkUp()) return false;
  link::Message m;
  m.kind = link::Kind::kChoose;
  m.name = voice;
  return voice_->Send(m);
}

void SpeechLink::ConnectVoice() {
  if (voice_ != nullptr) voice_->Connect();
}

}  // namespace chtets
