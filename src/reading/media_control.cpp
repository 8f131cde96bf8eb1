/*
 * Answers the desktop's media controls: it maps their commands to the reading commands and builds
 * a snapshot of title, chapter and length for display. Whether reading is on comes from Stopped
 * alone, and both the commands and the can_go flags follow it. Length and position are estimates
 * in microseconds; both use a cache that the caller keeps between calls, so that the whole text is
 * not measured each time.
 */
#include "reading/media_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "base/cp1251.h"
#include "core/time_left.h"
#include "reading/feedback.h"
#include "reading/reading_clock.h"
#include "reading/sentence_moves.h"

namespace chtets {
namespace {

bool Reading(const Reader& r) { return r.st.Stopped == kFalse; }

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The chapter the shown page begins in: the last whose heading is at or
// before the page's first line.
const Chapter* ChapterOfPage(const ReaderState& st) {
  const Chapter* found = nullptr;
  for (const Chapter& c : st.Book.chapters) {
    // Relies on the chapters being sorted by line. Their lines run one ahead of PageLine: with
    // PageLine 9, a heading at 10 still counts and one at 11 ends the search.
    if (c.line > st.PageLine + 1) break;
    found = &c;
  }
  return found;
}

// An object path element for the text: its path hashed, so that the track
// changes with the text and says nothing of where the file lies.
std::string TrackOf(const std::string& path) {
  // Room for sixteen hex digits and the closing zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(path));
  return std::string("/org/chtets/text/t") + hex;
}

int64_t LengthUs(const ReaderState& st, MediaLengthCache* cache) {
  if (cache->path != st.TextPath || cache->lines != st.LineCount ||
      cache->pace != st.MeasuredPace) {
    cache->path = st.TextPath;
    cache->lines = st.LineCount;
    cache->pace = st.MeasuredPace;
    // Hours become microseconds: half an hour gives 1,800,000,000.
    cache->length_us = std::llround(HoursFrom(st, 0) * 3600.0 * 1e6);
  }
  return cache->length_us;
}

}  // namespace

void MediaStep(Reader& r, int direction) {
  if (direction > 0) {
    NextSentence(r);
  } else {
    PreviousSentence(r);
  }
}

void RunMediaCommand(Reader& r, MediaCommand command) {
  DropReady(r);
  switch (command) {
    case MediaCommand::kPlayPause:
      StartStop(r);
      break;
    case MediaCommand::kPlay:
      // StartStop toggles, so without this test Play would stop a reading already under way.
      if (!Reading(r)) StartStop(r);
      break;
    case MediaCommand::kPause:
    case MediaCommand::kStop:
      if (Reading(r)) StartStop(r);
      break;
    case MediaCommand::kNext:
      if (Reading(r)) MediaStep(r, +1);
      break;
    case MediaCommand::kPrevious:
      if (Reading(r)) MediaStep(r, -1);
      break;
  }
}

MediaStatus CurrentMediaStatus(const Reader& r, MediaLengthCache* cache) {
  const ReaderState& st = r.st;
  MediaStatus s;
  s.playing = Reading(r);
  s.title = Cp1251ToUtf8(st.Book.title.empty() ? FileName(st.TextPath) : st.Book.title);
  s.artist = Cp1251ToUtf8(st.Book.author);
  if (const Chapter* c = ChapterOfPage(st)) s.album = Cp1251ToUtf8(c->title);
  s.track = TrackOf(st.TextPath);
  s.length_us = LengthUs(st, cache);
  s.can_go_next = s.playing;
  s.can_go_previous = s.playing;
  return s;
}

int64_t MediaPositionUs(const Reader& r, MediaLengthCache* cache) {
  const int64_t left = std::llround(HoursLeft(r.st) * 3600.0 * 1e6);
  // With 2 hours in all and half an hour left, the position is 5,400,000,000. The two estimates
  // are made separately, so the difference is kept from falling below 0.
  return std::max<int64_t>(0, LengthUs(r.st, cache) - left);
}

}  // namespace chtets
