#pragma once

#include <cstdint>
#include <string>

#include "reading/reader.h"

namespace chtets {

// What the desktop's media keys, headset buttons and sound menus reach over
// the session bus, whichever window has the focus: the reading commands, and
// what the desktop shows of the reading.

enum class MediaCommand { kPlay, kPause, kPlayPause, kStop, kNext, kPrevious };

// The reading as the desktop sees it. Texts are UTF-8.
struct MediaStatus {
  bool playing = false;
  std::string title;      // the book's title, else the text's file name
  std::string artist;     // the book's author; empty when it has none
  std::string album;      // the chapter being read; empty when none is known
  std::string track;      // an object path naming the text
  int64_t length_us = 0;  // the estimated listening time of the whole text
  bool can_go_next = false;
  bool can_go_previous = false;

  bool operator==(const MediaStatus&) const = default;
};

// Runs command as the keys in the window do, and with what they say:
// PlayPause as Enter (reading started, or stopped with the place kept at the
// word heard); Play only while stopped, Pause and Stop only while reading;
// Next and Previous, only while reading, a step forward or back (MediaStep).
// Like a key, any command drops the ReadyPhrase still waiting (DropReady).
void RunMediaCommand(Reader& r, MediaCommand command);

// Next and Previous: a sentence forward or back, as Ctrl+Right and Ctrl+Left
// (reading goes on from there).
void MediaStep(Reader& r, int direction);

// The status now. length_us is counted again only when the text or the
// voice's measured pace has changed since the last call with the same cache.
struct MediaLengthCache {
  std::string path;
  int32_t lines = -1;
  float pace = -1;
  int64_t length_us = 0;
};
MediaStatus CurrentMediaStatus(const Reader& r, MediaLengthCache* cache);

// The estimated listening time of the text before the place being read (the
// next page's start), in µs.
int64_t MediaPositionUs(const Reader& r, MediaLengthCache* cache);

}  // namespace chtets
