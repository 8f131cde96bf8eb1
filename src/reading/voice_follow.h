#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "base/voice_link.h"

namespace chtets {

struct Reader;
struct SpeechText;

// What the reader knows of chtets-voice saying the shown page over the link.
struct VoiceFollow {
  int64_t page_id = 0;           // the ID the page's speech went under; 0: not over the link
  int16_t base = 0;              // where in the page that speech begins
  std::string speech;            // the speech text sent (CP1251)
  std::vector<int32_t> origins;  // its offsets to offsets from base
  float estimate = 0;            // the estimated seconds of that speech
  float counted = 0;             // the page's lines as the time left counts them; 0: not whole
  float sent_at = 0;             // the clock when the speech was sent
  float last_report = 0;         // the clock at the voice's last report on it
  int16_t heard = -1;            // the page offset of the word being said; -1: none yet
  bool silence_said = false;     // the voice's silence has been told on stderr

  // Pages said to their end over the link: seconds they took from being sent
  // to their end, and their counted time.
  struct Timed {
    float spoken;
    float counted;
  };
  std::deque<Timed> timed;
};

// Pages whose measured speaking time makes MeasuredPace.
inline constexpr size_t kPacePages = 5;

// The shown page's speech, from page offset base, has just been handed to the
// speech program: follow it when it went over the link.
void FollowPage(Reader& r, const SpeechText& speech, int16_t base);

// True while the voice says the shown page over the link and keeps reporting
// on it, so that its end, not the estimate, turns the page. Once it has said
// nothing on the page for twice the page's estimate and 10 s more, the page is
// left to the estimate, and that is told once on stderr.
bool VoiceHoldsPage(Reader& r);

// True while the voice says the shown page and has reported a word of it.
bool VoiceAtWord(const Reader& r);

// Where reading stands for the position file: the word being said while the
// voice says the shown page, otherwise CaretPos.
int16_t PlaceHeard(const Reader& r);

// A report of the voice on the text it says for the reader: a word moves the
// caret there (unless "NoCurs" is ticked; a pause the voice reports as a
// word, at a sentence's end, moves nothing), the end of the shown page measures
// its speaking time and turns the page.
void OnVoiceReport(Reader& r, const link::Message& m);

}  // namespace chtets
