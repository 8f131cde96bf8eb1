#include "reading/voice_follow.h"

#include <algorithm>
#include <cstdio>

#include "core/main_form.h"
#include "core/sec_per_line.h"
#include "base/clock.h"
#include "reading/reader.h"
#include "reading/reading_clock.h"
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
  return c >= 0xE0 || c == 0xB8 || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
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

}  // namespace

void FollowPage(Reader& r, const SpeechText& speech, int16_t base) {
  VoiceFollow& v = r.voice;
  v.page_id = speech.sent ? speech.link_id : 0;
  v.heard = -1;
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
  const float quiet = Since(r.st, v.last_report);
  if (quiet <= kSilentFactor * v.estimate + kSilentExtra) return true;
  if (!v.silence_said) {
    std::fprintf(stderr,
                 "chtets: chtets-voice has said nothing of this page for %.0f s; the estimate "
                 "turns the pages until it reports again\n",
                 quiet);
    v.silence_said = true;
  }
  v.page_id = 0;
  return false;
}

bool VoiceAtWord(const Reader& r) { return Following(r) && r.voice.heard >= 0; }

int16_t PlaceHeard(const Reader& r) { return VoiceAtWord(r) ? r.voice.heard : r.st.CaretPos; }

void OnVoiceReport(Reader& r, const link::Message& m) {
  VoiceFollow& v = r.voice;
  if (v.page_id == 0 || m.id != v.page_id) return;
  v.last_report = Now(r.st);
  v.silence_said = false;
  switch (m.kind) {
    case link::Kind::kWord:
      FollowWord(r, m.offset);
      break;
    case link::Kind::kEnd:
      MeasurePage(r);
      v.page_id = 0;
      VoiceFinished(r);
      break;
    case link::Kind::kCut:
      v.page_id = 0;  // cut by someone else: the estimate goes on from the page's start
      break;
    default:
      break;
  }
}

}  // namespace chtets
