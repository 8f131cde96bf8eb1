/*
 * Moves the place by whole sentences, looking in the shown page first and in the line store or on
 * the next page when that has no answer. Both moves read the place before BeginMove, because
 * PlaceInPage gives the voice's word only while reading is on. The offset found then goes to
 * EndMove, with the sentence's text for a stopped reader.
 */
#include "reading/sentence_moves.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/sentence_ends.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/place_move.h"

namespace chtets {
namespace {

constexpr size_t kNone = std::string_view::npos;
constexpr int32_t kLinesLookedBack = 1000;
constexpr int kBackKey = kKeyLeft;

bool Verse(const ReaderState& st) { return st.MainForm->CheckValue(Check::Check7) == 1; }

// The shown page's text of the book, without the closing message.
std::string_view BookText(const ReaderState& st) {
  return std::string_view(st.PageText).substr(0, static_cast<size_t>(std::max(st.PageLen, 0)));
}

// Where a sentence begins in the shown page at or before offset from; npos
// when it began before the page.
size_t StartInPage(const ReaderState& st, long from) {
  // Negative after a repeated move from offset 0: the page's start was already reached, so the
  // search must go before the page.
  if (from < 0) return kNone;
  const size_t start = SentenceStartAtOrBefore(BookText(st), static_cast<size_t>(from), Verse(st));
  if (start != kNone) return start;
  return SentenceBeginsAtLine(st.Lines, st.PageLine, Verse(st)) ? 0 : kNone;
}

// The last sentence start before line `line`: the line it lies on and its
// offset there. Line 0, offset 0 when none is within reach.
std::pair<int32_t, size_t> StartBeforeLine(const ReaderState& st, int32_t line) {
  const bool verse = Verse(st);
  for (int32_t l = std::min(line, st.LineCount + 1) - 1; l >= 1 && l >= line - kLinesLookedBack; --l) {
    const std::string_view text = st.Lines[l];
    // Blank lines are passed over, so that a move does not land on one.
    if (text.find_first_not_of(' ') == std::string_view::npos) continue;
    const size_t start = SentenceStartAtOrBefore(text, text.size(), verse);
    if (start != kNone) return {l, start};
    if (SentenceBeginsAtLine(st.Lines, l, verse)) return {l, 0};
  }
  return {0, 0};
}

}  // namespace

std::string SentenceFrom(const ReaderState& st, size_t at) {
  const std::string_view text = BookText(st);
  if (at >= text.size()) return {};
  const size_t next = NextSentenceStart(text, at, Verse(st));
  return std::string(text.substr(at, next == kNone ? std::string::npos : next - at));
}

void PreviousSentence(Reader& r) {
  ReaderState& st = r.st;
  if (st.LineCount <= 0 || st.MainForm == nullptr) return;
  const bool repeated = RepeatedBackMove(r, kBackKey);
  // A repeat after landing at offset 40 searches from 39; from 40 it would find the same sentence
  // again.
  const long from = repeated ? static_cast<long>(r.back_offset) - 1 : PlaceInPage(r);
  const bool was_reading = BeginMove(r);
  size_t start = StartInPage(st, from);
  std::string message;
  if (start == kNone) {
    const auto [line, offset] = StartBeforeLine(st, st.PageLine);
    if (line == 0 && st.PageLine <= 1) message = Phrase(Said::kBookStart);
    ShowPageAt(r, line);
    start = offset;
  }
  const auto at = static_cast<int16_t>(start);
  // Noted after ShowPageAt, so that the page remembered is the one reached.
  NoteBackMove(r, kBackKey, at);
  EndMove(r, was_reading, at, SentenceFrom(st, start), message);
}

void NextSentence(Reader& r) {
  ReaderState& st = r.st;
  if (st.LineCount <= 0 || st.MainForm == nullptr) return;
  const bool verse = Verse(st);
  size_t start = NextSentenceStart(BookText(st), static_cast<size_t>(PlaceInPage(r)), verse);
  // Checked before BeginMove, so that reading goes on undisturbed at the book's end.
  if (start == kNone && st.CurLine > st.LineCount) {
    Say(r, Phrase(Said::kBookEnd));
    return;
  }
  const bool was_reading = BeginMove(r);
  if (start == kNone) {
    ShowPageAt(r, st.CurLine);
    // When the new page opens in mid-sentence, the first start inside it is taken, or its top if
    // it has none.
    start = SentenceBeginsAtLine(st.Lines, st.PageLine, verse) ? 0 : NextSentenceStart(BookText(st), 0, verse);
    if (start == kNone) start = 0;
  }
  // Forgets the last backward move, so that the next one starts from the place heard.
  r.back_key = 0;
  EndMove(r, was_reading, static_cast<int16_t>(start), SentenceFrom(st, start));
}

}  // namespace chtets
