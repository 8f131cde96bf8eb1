/*
 * Moves the reader between chapters. NextChapter and ChapterStart work out an index from the line
 * being heard and leave the move to GoToChapter, which shows the page between BeginMove and
 * EndMove and notes the index, so that a repeated ChapterStart can step back from it.
 */
#include "reading/chapter_moves.h"

#include <algorithm>

#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/place_move.h"

namespace chtets {
namespace {

constexpr int kBackKey = kKeyPageUp;

}  // namespace

void GoToChapter(Reader& r, int index) {
  const ChapterList& chapters = r.st.Book.chapters;
  if (index >= static_cast<int>(chapters.size())) return;
  const bool was_reading = BeginMove(r);
  if (index < 0) {
    ShowPageAt(r, 0);
    NoteBackMove(r, kBackKey, 0, index);
    EndMove(r, was_reading, 0, {}, Phrase(Said::kBookStart));
    return;
  }
  const Chapter& chapter = chapters[static_cast<size_t>(index)];
  ShowPageAt(r, chapter.line);
  NoteBackMove(r, kBackKey, 0, index);
  // While reading, the page from the heading says the title.
  EndMove(r, was_reading, 0, chapter.title);
}

namespace {

bool HasChapters(Reader& r) {
  if (!r.st.Book.chapters.empty()) return true;
  Say(r, Phrase(Said::kNoChapters));
  return false;
}

}  // namespace

int ChapterOfLine(const ChapterList& chapters, int32_t line) {
  const auto after = std::upper_bound(chapters.begin(), chapters.end(), line,
                                      [](int32_t l, const Chapter& c) { return l < c.line; });
  return static_cast<int>(after - chapters.begin()) - 1;
}

void NextChapter(Reader& r) {
  if (r.st.MainForm == nullptr || !HasChapters(r)) return;
  const ChapterList& chapters = r.st.Book.chapters;
  const int32_t line = LineOfPlace(r.st, PlaceInPage(r));
  const int next = ChapterOfLine(chapters, line) + 1;
  if (next >= static_cast<int>(chapters.size())) {
    Say(r, Phrase(Said::kLastChapter));
    return;
  }
  GoToChapter(r, next);
  // GoToChapter has just noted a back move; clearing it makes the next ChapterStart begin from the
  // place being heard.
  r.back_key = 0;
}

void ChapterStart(Reader& r) {
  if (r.st.MainForm == nullptr || !HasChapters(r)) return;
  const ChapterList& chapters = r.st.Book.chapters;
  // From chapter 1, repeats give 0, then -1, the book's start, where the clamp below holds them.
  int index = RepeatedBackMove(r, kBackKey) ? r.back_index - 1
                                            : ChapterOfLine(chapters, LineOfPlace(r.st, PlaceInPage(r)));
  if (index >= static_cast<int>(chapters.size())) index = static_cast<int>(chapters.size()) - 1;
  GoToChapter(r, index < -1 ? -1 : index);
}

}  // namespace chtets
