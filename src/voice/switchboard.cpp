/*
 * Gives each text a number of its own, remembers which reader sent it, and hands it to the
 * narrator, whose reports come back under that number and are passed on to the reader under the
 * reader's id. A new text first stops the old one, so the old owner hears of its cut before the
 * new start is told. Voice lists may arrive on another thread: they are left in a small locked
 * store and picked up by DeliverVoices, which then answers the requests that waited. Everything
 * else here is touched without a lock and belongs to the loop's thread.
 */
#include "voice/switchboard.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "voice/utf8_text.h"
#include "voice/voice_settings.h"

namespace chtets::voice {
namespace {

link::Message MessageOf(link::Kind kind, int64_t id, int64_t offset = 0, int64_t length = 0) {
  link::Message message;
  message.kind = kind;
  message.id = id;
  message.offset = offset;
  message.length = length;
  return message;
}

}  // namespace

Switchboard::Switchboard(SpeechEngine& engine, SpeechLog* log, std::string settings_path,
                         std::function<void()> wake)
    : engine_(engine),
      log_(log),
      settings_path_(std::move(settings_path)),
      percent_(LoadSpeedPercent(settings_path_)),
      listings_(std::make_shared<Listings>()),
      narrator_(engine, *this) {
  // Set before the engine is first asked for its voices, since the answer may come at once and
  // calls wake.
  listings_->wake = std::move(wake);
  ApplySpeed();
  const std::string kept = LoadVoiceName(settings_path_);
  if (kept.empty()) return;
  // Used at once, so that the first words are in it; checked against the
  // engine's list when that has come.
  chosen_ = kept;
  if (!engine_.SetVoice(kept)) {
    KeptVoiceGone();
    return;
  }
  check_kept_ = true;
  AskVoices();
}

// The engine's callback calls wake with the same mutex held. Once the lock is taken here no call
// to wake is running, and a listing that ends later finds it empty.
Switchboard::~Switchboard() {
  std::lock_guard<std::mutex> lock(listings_->mu);
  listings_->wake = nullptr;
}

bool Switchboard::Offers(const std::string& voice) const {
  // The empty name stands for the engine's default, which needs no place in the list.
  if (voice.empty()) return true;
  for (const VoiceName& v : known_) {
    if (v.name == voice) return true;
  }
  return false;
}

void Switchboard::AskVoices() {
  // Holds the shared store and not the switchboard, so it may run after the switchboard is gone. A
  // newer listing replaces one not yet picked up. Because wake runs under the lock, it must not
  // call DeliverVoices itself: that would wait for the same mutex.
  engine_.ListVoices([listings = listings_](std::vector<VoiceName> voices, bool whole) {
    std::lock_guard<std::mutex> lock(listings->mu);
    listings->latest.emplace(std::move(voices), whole);
    if (listings->wake) listings->wake();
  });
  DeliverVoices();  // an engine that knows its voices has told them already
}

void Switchboard::DeliverVoices() {
  std::optional<std::pair<std::vector<VoiceName>, bool>> latest;
  {
    // The lock covers only the swap. Sending and saving come after it, so a listing thread is
    // never held up by them.
    std::lock_guard<std::mutex> lock(listings_->mu);
    latest.swap(listings_->latest);
  }
  if (!latest) return;
  known_ = std::move(latest->first);
  listed_ = true;
  // Stable, so within the Russian voices and within the others the engine's order stays.
  std::stable_partition(known_.begin(), known_.end(),
                        [](const VoiceName& v) { return v.language.rfind("ru", 0) == 0; });
  // Only a whole list tells that a voice has gone: a part may just lack it.
  if (check_kept_ && latest->second) {
    check_kept_ = false;
    if (!Offers(chosen_)) KeptVoiceGone();
  }
  // The waiting requests are moved out before they are served, so each is answered once. Lists go
  // out before choices are made, so a reader that asked for both gets the list with the voice in
  // use until then.
  std::vector<int> asked;
  asked.swap(voices_asked_);
  for (int reader : asked) SendVoices(reader);
  std::vector<std::pair<int, std::string>> choices;
  choices.swap(choices_);
  for (const auto& [reader, voice] : choices) Choose(reader, voice);
}

void Switchboard::KeptVoiceGone() {
  std::fprintf(stderr,
               "chtets-voice: the voice %s kept in %s is not there any more; speaking in the "
               "default voice\n",
               chosen_.c_str(), settings_path_.c_str());
  // The settings keep the voice: it comes back with its synthesiser.
  chosen_.clear();
  sampled_ = false;
  engine_.SetVoice("");
  link::Message told;
  told.kind = link::Kind::kChosen;
  // During construction there is no server yet, so the news is held back until the first reader
  // links. The message carries no name, which tells the reader that the default is in use.
  gone_untold_ = server_ == nullptr || server_->Linked() == 0;
  if (!gone_untold_) server_->SendAll(told);
}

void Switchboard::SpeakPressed(const std::string& utf8, TimePoint now) { Speak({}, utf8, now); }

void Switchboard::Speak(const Owner& owner, const std::string& utf8, TimePoint now,
                        Urgency urgency, const std::string* voice) {
  if (log_ != nullptr) log_->TextRead(utf8.size());
  // The old text's cut goes out before the new one's start.
  narrator_.Stop();
  if (voice != nullptr) {
    sampled_ = engine_.SetVoice(*voice);
  } else if (sampled_) {
    // Only a text that follows a sample needs the voice set again; others leave the engine as it
    // is.
    engine_.SetVoice(chosen_);
    sampled_ = false;
  }
  // Readers number their texts independently: two may both send an id 7, which become texts 1 and
  // 2 here. The owner is noted before the narrator starts, so that even the first report finds it.
  const int64_t text = ++last_text_;
  owners_[text] = owner;
  Tell(owner, MessageOf(link::Kind::kStarted, owner.id));
  narrator_.Start(text, utf8, now, urgency);
}

void Switchboard::WordBegun(int64_t text, size_t offset, size_t length) {
  const auto it = owners_.find(text);
  // A report for a text already ended or cut has no owner left and is dropped.
  if (it == owners_.end()) return;
  if (log_ != nullptr) log_->Word(it->second.id, offset, length);
  Tell(it->second, MessageOf(link::Kind::kWord, it->second.id, static_cast<int64_t>(offset),
                             static_cast<int64_t>(length)));
}

void Switchboard::TextEnded(int64_t text) { Finish(text, link::Kind::kEnd); }

void Switchboard::TextCut(int64_t text) { Finish(text, link::Kind::kCut); }

void Switchboard::TextInterrupted(int64_t text, size_t offset) {
  const auto it = owners_.find(text);
  if (it == owners_.end()) return;
  if (log_ != nullptr) log_->Link(it->second.reader, "interrupted\t" + std::to_string(it->second.id));
  // The owner stays in the map: an interruption is not the end, and the text's end or cut can
  // still be reported.
  Tell(it->second,
       MessageOf(link::Kind::kInterrupted, it->second.id, static_cast<int64_t>(offset)));
}

void Switchboard::Finish(int64_t text, link::Kind how) {
  const auto it = owners_.find(text);
  if (it == owners_.end()) return;
  // Copied, because erasing the entry destroys the original. With the entry gone, a second end for
  // the same text tells nobody.
  const Owner owner = it->second;
  owners_.erase(it);
  if (log_ != nullptr) {
    if (how == link::Kind::kEnd) {
      log_->TextEnded(owner.id);
    } else {
      log_->TextCut(owner.id);
    }
  }
  Tell(owner, MessageOf(how, owner.id));
}

void Switchboard::Tell(const Owner& owner, const link::Message& message) {
  if (owner.reader != 0 && server_ != nullptr) server_->Send(owner.reader, message);
}

void Switchboard::OnLinked(int reader) {
  // The first reader to link switches the engine from the fixed rate to the listener's own.
  ApplySpeed();
  if (!gone_untold_ || server_ == nullptr) return;
  gone_untold_ = false;
  link::Message told;
  told.kind = link::Kind::kChosen;
  server_->Send(reader, told);
}

void Switchboard::OnUnlinked(int /*reader*/) { ApplySpeed(); }

void Switchboard::OnSpeak(int reader, int64_t id, const std::string& text) {
  if (log_ != nullptr) log_->Link(reader, "speak\t" + std::to_string(id));
  Speak({reader, id}, ValidUtf8(text), std::chrono::steady_clock::now());
}

void Switchboard::OnAnswer(int reader, int64_t id, const std::string& text) {
  if (log_ != nullptr) log_->Link(reader, "answer\t" + std::to_string(id));
  Speak({reader, id}, ValidUtf8(text), std::chrono::steady_clock::now(), Urgency::kAnswer);
}

void Switchboard::OnStop(int reader) {
  if (log_ != nullptr) log_->Link(reader, "stop");
  // One reader's stop leaves alone what another reader or a press started.
  const std::optional<int64_t> text = narrator_.Current();
  const auto owner = text ? owners_.find(*text) : owners_.end();
  if (owner != owners_.end() && owner->second.reader == reader) narrator_.Stop();
}

void Switchboard::OnRate(int reader, int64_t step) {
  // Only the sign of step counts: 5 moves one step up, -3 one step down, and 0 just asks for the
  // present speed.
  const int percent = StepSpeedPercent(percent_, step > 0 ? 1 : step < 0 ? -1 : 0);
  if (percent != percent_) {
    percent_ = percent;
    std::string error;
    // A failed save costs only the memory of the speed; the new percent is in force all the same.
    if (!SaveSpeedPercent(settings_path_, percent_, &error)) {
      std::fprintf(stderr, "chtets-voice: the speed is not kept: %s\n", error.c_str());
    }
    ApplySpeed();
  }
  if (log_ != nullptr) log_->Link(reader, "rate\t" + std::to_string(percent_));
  link::Message answer = MessageOf(link::Kind::kRate, 0);
  answer.number = percent_;
  if (server_ != nullptr) server_->Send(reader, answer);
}

void Switchboard::OnVoices(int reader) {
  if (server_ == nullptr) return;
  if (log_ != nullptr) log_->Link(reader, "voices");
  // Noted before asking, since an engine that already knows its voices is answered inside
  // AskVoices, and the reader must be waiting by then.
  voices_asked_.push_back(reader);
  // Asked again each time: a list that was not whole is then made again.
  AskVoices();
}

// Sends one message for each voice, then the voice in use, then the end mark, which comes even
// when the list is empty so that the reader knows it is complete.
void Switchboard::SendVoices(int reader) {
  if (server_ == nullptr) return;
  for (const VoiceName& v : known_) {
    link::Message m;
    m.kind = link::Kind::kVoice;
    m.name = v.name;
    m.text = v.language;
    server_->Send(reader, m);
  }
  // So that the menu can open on the voice the listener hears.
  link::Message in_use;
  in_use.kind = link::Kind::kInUse;
  in_use.name = chosen_;
  server_->Send(reader, in_use);
  link::Message end;
  end.kind = link::Kind::kVoicesEnd;
  server_->Send(reader, end);
}

void Switchboard::OnSample(int reader, int64_t id, const std::string& voice,
                           const std::string& text) {
  if (log_ != nullptr) log_->Link(reader, "sample\t" + std::to_string(id) + "\t" + voice);
  Speak({reader, id}, ValidUtf8(text), std::chrono::steady_clock::now(), Urgency::kAnswer, &voice);
}

void Switchboard::OnChoose(int reader, const std::string& voice) {
  // The default can be chosen without a list, as it is always offered.
  if (listed_ || voice.empty()) {
    Choose(reader, voice);
    return;
  }
  // A name is checked against the engine's list, which has not come yet.
  choices_.emplace_back(reader, voice);
  AskVoices();
}

void Switchboard::Choose(int reader, const std::string& voice) {
  const std::string wanted = Offers(voice) ? voice : std::string();
  if (wanted != voice) {
    std::fprintf(stderr, "chtets-voice: no voice %s; speaking in the default voice\n",
                 voice.c_str());
  }
  // When the engine refuses the voice, chosen_ keeps its former value. That value is what is saved
  // and sent back, so the reader learns the voice kept and not merely the one it asked for.
  if (engine_.SetVoice(wanted)) chosen_ = wanted;
  sampled_ = false;
  // The listener's choice overrides the kept voice, so a later list must not put it aside.
  check_kept_ = false;
  std::string error;
  if (!SaveVoiceSettings(settings_path_, percent_, chosen_, &error)) {
    std::fprintf(stderr, "chtets-voice: the voice is not kept: %s\n", error.c_str());
  }
  if (log_ != nullptr) log_->Link(reader, "chosen\t" + chosen_);
  link::Message answer;
  answer.kind = link::Kind::kChosen;
  answer.name = chosen_;
  if (server_ != nullptr) server_->Send(reader, answer);
}

// Depends on both the percent and the number of readers, so it is called after a change in either.
void Switchboard::ApplySpeed() {
  const bool linked = server_ != nullptr && server_->Linked() > 0;
  engine_.SetSpeed({.fixed_for_estimate = !linked, .percent = percent_});
}

}  // namespace chtets::voice
