#pragma once

#include <string>
#include <string_view>

#include "reading/reader.h"

namespace chtets {

// Finding a place: by its text (F) and by a share or a listening time (G).
// Both move as place_move.h moves.

// F's box, Enter: the next place after the one heard where text (CP1251)
// occurs (text_search.h), gone to; while stopped the sentence from there is
// said. Wrapping to the book's start says "поиск с начала книги"; nowhere,
// "не найдено"; a text of spaces only, "нечего искать". The text is kept
// for the box to offer again.
void SearchNext(Reader& r, const std::string& text);

// What G's box asks for: a share of the book or a listening time from its
// start.
struct PlaceRequest {
  bool is_time = false;
  int share = 0;    // 0 to 100
  int minutes = 0;  // from the start
};

// Reads "50", "50 %", "50%" (a share, 0 to 100) or "1:30" (hours and
// minutes, minutes below 60, up to 9999 hours); false for anything else.
bool ParsePlaceRequest(std::string_view text, PlaceRequest& request);

// G's box, Enter: goes to the share or the time in text, the time by the
// reader's own estimate (the measured pace once there is one), and says where
// it went (PagePlace). Text that is neither says how to write it; a time
// past the book's says the book's time; nothing moves then.
void GoToShareOrTime(Reader& r, const std::string& text);

}  // namespace chtets
