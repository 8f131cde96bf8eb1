#include "reading/voice_follow.h"

#include <algorithm>
#include <cstdio>

#include "core/cp1251_letters.h"
#include "core/main_form.h"
#include "core/sec_per_line.h"
#include "base/clock.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
#include "reading/reading_on_off.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

constexpr float kSilentFactor = 2;
constexpr float kSilentExtra = 10;

float Now(const ReaderState& st) { return st.Clock->SecondsSinceMidnight(); }
float Since(const ReaderState& st, float then) { return SecondsSince(*st.Clock, then); }

bool Following(const Reader& r) {
  return r.voice.page_id != 0 && r.st.Speech != nullptr &&
         r.st.Speech->FollowedId() == r.voice.page_id;
}

// The page's lines as the time left counts them: their characters' cost
// times PageMul.
float CountedLines(const ReaderState& st) {
  CharSeconds cost(CoefficientsOf(st));
  float sum = 0;
  for (int32_t i = std::max(st.PageLine, 1); i < st.CurLine && i <= kMaxLineIndex; ++i) {
    sum = cost.Add(sum, st.Lines[i]);
  }
  return static_cast<float>(static_cast<double>(sum) * st.PageMul);
}

// The page was said whole: its time counts towards the pace.
void MeasurePage(Reader& r) {
  VoiceFollow& v = r.voice;
  const float spoken = Since(r.st, v.sent_at);
  if (v.counted <= 0 || spoken <= 0) return;
  v.timed.push_back({spoken, v.counted});
  if (v.timed.size() > kPacePages) v.timed.pop_front();
  double spoken_sum = 0;
  double counted_sum = 0;
  for (const VoiceFollow::Timed& t : v.timed) {
    spoken_sum += t.spoken;
    counted_sum += t.counted;
  }
  r.st.MeasuredPace = static_cast<float>(spoken_sum / counted_sum);
}

// A word begins with a letter or a digit of the speech text (lower case).
bool BeginsWord(const std::string& speech, size_t at) {
  const auto c = static_cast<unsigned char>(speech[at]);
  return IsSmallCyrillic(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void FollowWord(Reader& r, int64_t offset) {
  VoiceFollow& v = r.voice;
  if (offset < 0 || static_cast<size_t>(offset) >= v.origins.size()) return;
  if (!BeginsWord(v.speech, static_cast<size_t>(offset))) return;
  const long long place = static_cast<long long>(v.base) + v.origins[offset];
  if (!FitsInt16(place) || place > r.st.PageLen) return;
  v.heard = static_cast<int16_t>(place);
  r.CaretMark = v.heard;
  if (r.st.MainForm->CheckValue(Check::Check2) != 1) r.st.MainForm->MoveReadingMark(v.heard);
}

// Nothing says the page: reading stops on the word last heard, which the
// position keeps, and the listener hears why wherever that can still be heard.
void StopSilent(Reader& r, const char* why) {
  std::fprintf(stderr, "chtets: %s; reading stops at the word last heard\n", why);
  r.st.Speech->Unfollow();
  r.st.CaretPos = PlaceHeard(r);
  StopReading(r);
  r.st.Speech->SayThroughClipboard(Phrase(Said::kVoiceSilent));
}

}  // namespace

void FollowPage(Reader& r, const SpeechText& speech, int16_t base) {
  VoiceFollow& v = r.voice;
  v.page_id = speech.sent ? speech.link_id : 0;
  v.interrupted = false;
  v.resent = false;
  if (base == 0) v.heard = -1;
  if (v.page_id == 0) return;
  v.base = base;
  v.speech = speech.text;
  v.origins = speech.origins;
  v.estimate = speech.seconds;
  v.counted = base == 0 ? CountedLines(r.st) : 0;
  v.sent_at = v.last_report = Now(r.st);
}

bool VoiceHoldsPage(Reader& r) {
  VoiceFollow& v = r.voice;
  if (!Following(r)) return false;
  // Another program speaks as long as it likes; the voice resumes after it.
  if (v.interrupted) return true;
  const float quiet = Since(r.st, v.last_report);
  if (quiet <= kSilentFactor * v.estimate + kSilentExtra) return true;
  if (v.resent) {
    StopSilent(r, "chtets-voice said nothing of the page sent again");
    return true;
  }
  std::fprintf(stderr,
               "chtets: chtets-voice has said nothing of this page for %.0f s; the rest is sent "
               "again from the word last heard\n",
               quiet);
  ResumePage(r);
  v.resent = true;
  return true;
}

void OnVoiceLinkLost(Reader& r) {
  VoiceFollow& v = r.voice;
  v.timed.clear();
  r.st.MeasuredPace = 0;
  const bool saying = v.page_id != 0 && r.st.Speech->LostWhileSaying() == v.page_id;
  if (!saying || r.st.Stopped != kFalse || r.st.TextEnded != kFalse) return;
  ResumePage(r);  // through the clipboard: the link is down
}

bool VoiceAtWord(const Reader& r) { return Following(r) && r.voice.heard >= 0; }

int16_t PlaceHeard(const Reader& r) { return VoiceAtWord(r) ? r.voice.heard : r.st.CaretPos; }

void OnVoiceReport(Reader& r, const link::Message& m) {
  VoiceFollow& v = r.voice;
  if (v.page_id == 0 || m.id != v.page_id) return;
  v.last_report = Now(r.st);
  switch (m.kind) {
    case link::Kind::kWord:
      v.interrupted = false;
      v.resent = false;
      FollowWord(r, m.offset);
      break;
    case link::Kind::kInterrupted:
      v.interrupted = true;
      FollowWord(r, m.offset);
      break;
    case link::Kind::kEnd: {
      const bool too_soon = Since(r.st, v.sent_at) < kQuickEndShare * v.estimate;
      v.quick_ends = too_soon ? v.quick_ends + 1 : 0;
      if (v.quick_ends >= kQuickEnds) {
        v.quick_ends = 0;
        StopSilent(r, "chtets-voice reports pages said sooner than they can be");
        break;
      }
      if (!too_soon) MeasurePage(r);
      VoiceFinished(r);
      break;
    }
    default:  // a cut: by someone else; the estimate goes on from the page's start
      break;
  }
}

}  // namespace chtets
