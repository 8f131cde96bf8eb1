/*
 * Puts the effects of commands into words and gets them spoken. Say is the way out: it drops the
 * text under Quiet or without a speech link, answers directly when no page is being read, and
 * otherwise has SayOverPage send the text with the rest of the page behind it. A text for a voice
 * still starting waits in said_once_voice_listens, with ready_waits marking it as the ready
 * phrase, until SayWhatWaits says it or DropReady discards it. The phrase builders only read the
 * state, so they can be called at any moment without disturbing the reading.
 */
#include "reading/feedback.h"

#include <algorithm>

#include "core/book_names.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "core/time_left.h"
#include "base/clock.h"
#include "base/files.h"
#include "reading/captions.h"
#include "reading/shared_steps.h"
#include "reading/voice_follow.h"
#include "speech/speak_page_text.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

// The page being heard goes on after the feedback, from the word at the
// reading mark.
void SayOverPage(Reader& r, const std::string& text) {
  ReaderState& st = r.st;
  const int16_t mark =
      std::clamp<int16_t>(r.CaretMark, 0, static_cast<int16_t>(st.PageText.size()));
  const int16_t from = WordStart(st.PageText, mark);
  // Both marks go back to the word's start, so a stop or another feedback before the voice moves
  // on resumes at this word.
  st.CaretPos = from;
  r.CaretMark = from;
  const std::string said = text.empty() ? "" : text + ". ";
  SpeechText sent = SpeakPageText(st, said + st.PageText.substr(static_cast<size_t>(from)));
  st.PageStartTime = st.Clock->SecondsSinceMidnight();
  // The voice's words count from the resumed word; those of the feedback
  // leave the mark on it.
  const int32_t prefix = static_cast<int32_t>(said.size());
  // With "50 %" as text the prefix "50 %. " is 6 characters: origin 8 becomes 2 on the resumed
  // page, while origin 3, inside the feedback, becomes 0.
  for (int32_t& origin : sent.origins) origin = std::max(origin - prefix, 0);
  FollowPage(r, sent, from);
}

}  // namespace

void Say(Reader& r, const std::string& text) {
  ReaderState& st = r.st;
  if (st.Quiet != kFalse || st.Speech == nullptr) return;
  // SayOverPage uses the clock unchecked and casts the page's length to int16_t, so both are
  // tested here; a page that fails the test gets the plain answer.
  const bool reading = st.Stopped == kFalse && st.TextEnded == kFalse && !st.PageText.empty() &&
                       st.Clock != nullptr && st.PageText.size() <= INT16_MAX;
  if (reading) {
    SayOverPage(r, text);
  } else {
    st.Speech->Answer(text);
  }
}

void ResumePage(Reader& r) { SayOverPage(r, ""); }

void SayOnceVoiceListens(Reader& r, std::string text) {
  // Only one text can wait: a newer one discards the older, even when it is itself said at once.
  r.said_once_voice_listens.clear();
  r.ready_waits = false;
  if (r.st.Speech == nullptr || r.st.Speech->LinkUp() || !r.st.Speech->CanLink()) {
    Say(r, text);
    return;
  }
  r.said_once_voice_listens = std::move(text);
}

void SayWhatWaits(Reader& r) {
  if (r.said_once_voice_listens.empty()) return;
  const std::string text = std::move(r.said_once_voice_listens);
  // A moved-from string has an unspecified value, so the clear is what marks that nothing waits.
  // Text and flag are both reset before the check below, so a ready phrase dropped there cannot
  // come up later.
  r.said_once_voice_listens.clear();
  const bool ready = r.ready_waits;
  r.ready_waits = false;
  // Where the listener is matters only before the reading starts; inside a
  // page it would be heard as part of the book.
  if (ready && r.st.Stopped == kFalse) return;
  Say(r, text);
}

void SayReady(Reader& r) {
  // Quiet is tested here as well as in Say, so that no phrase is queued under Quiet and then
  // spoken after it has been turned off.
  if (r.st.Quiet != kFalse || r.st.Stopped == kFalse) return;
  // A book that did not open is named with the reason, not as if shown.
  SayOnceVoiceListens(r, r.text_not_loaded ? Phrase(Said::kReady) + OpenFailure(r.st, r.st.TextPath)
                                           : ReadyPhrase(r.st));
  // Set only after the call, which resets the flag; a phrase said at once leaves the store empty
  // and the flag false.
  r.ready_waits = !r.said_once_voice_listens.empty();
}

void DropReady(Reader& r) {
  // Another waiting text, such as the news that the voice has started, is the answer to a command
  // and stays.
  if (!r.ready_waits) return;
  r.said_once_voice_listens.clear();
  r.ready_waits = false;
}

std::string PagePlace(const ReaderState& st) {
  const PageCount count = CountPages(st);
  // ReadyPhrase cuts at the last ", " of this text, so the share must stay the only thing after
  // it. A negative share is said as 0.
  return Phrase(Said::kPage) + std::to_string(count.page) + Phrase(Said::kPageOf) +
         std::to_string(count.pages) + ", " + std::to_string(std::max(PercentRead(st), 0)) +
         " %";
}

namespace {

// Label2 holds " name." for a file, or the clipboard's caption.
std::string ShownName(const ReaderState& st) {
  std::string name = st.MainForm != nullptr ? st.MainForm->CaptionOf(Caption::Label2) : "";
  name.erase(0, name.find_first_not_of(' ') == std::string::npos ? name.size()
                                                                 : name.find_first_not_of(' '));
  // Only one dot goes: " name." gives "name", and a name that itself ends in a dot keeps that one.
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

}  // namespace

std::string Status(const ReaderState& st) {
  return ShownName(st) + ". " + PagePlace(st) + ", " + Phrase(Said::kTimeLeft) + " " +
         SpokenHoursAndMinutes(HoursLeft(st));
}

std::string ReadyPhrase(const ReaderState& st) {
  // The page without the share read: the place is what the listener needs.
  const std::string place = PagePlace(st);
  // "page 3 of 9, 30 %" is cut at its last ", " to "page 3 of 9".
  return Phrase(Said::kReady) + ShownName(st) + ", " + place.substr(0, place.rfind(", "));
}

std::string SwitchName(Check which) {
  // Indexed by the value of Check, so the order here must follow the enumeration; with no entry
  // for a Check5, Check6 has to be 4 and Check7 5.
  static constexpr Said kNames[] = {Said::kNoSave,   Said::kNoCursor, Said::kNoKeep,
                                    Said::kNoHyphen, Said::kEnToRus,  Said::kPoetry};
  return Phrase(kNames[static_cast<size_t>(which)]);
}

std::string SwitchState(const ReaderState& st, Check which) {
  // Needs the main window, unlike ShownName; a value other than 1 counts as off.
  const bool on = st.MainForm->CheckValue(which) == 1;
  return SwitchName(which) + ": " + Phrase(on ? Said::kOn : Said::kOff);
}

std::string AsWrittenState(const ReaderState& st) {
  return Phrase(Said::kAsWritten) + ": " + Phrase(st.AsWritten != kFalse ? Said::kOn : Said::kOff);
}

std::string AnnouncedName(const std::string& path) {
  // A character CP1251 lacks is said as "?", as the name is shown.
  return ShownName(BookStem(SplitPath(path).name));
}

std::string OpenedPhrase(const std::string& path) {
  std::string name = AnnouncedName(path);
  if (!name.empty() && name.back() == '.') name.pop_back();  // the suffix brings its own
  return name + kLoadedSuffix;
}

std::string OpenFailure(const std::string& path) {
  // The reason is worked out afterwards from the path alone. The name's length is tested before
  // the disk, so "ab" is reported as no name; a file that does exist is left with unreadable as
  // the reason.
  const Said why = SplitPath(path).name.size() < 3 ? Said::kNoName
                   : !IsOrdinaryFile(path)         ? Said::kNoSuchFile
                                                   : Said::kUnreadable;
  return AnnouncedName(path) + Phrase(Said::kNotOpened) + Phrase(why);
}

std::string BookProblemPhrase(const ReaderState& st) {
  Said what;
  switch (st.Problem) {
    case BookProblem::kNone:
      return {};
    case BookProblem::kDamaged:
      what = Said::kBookDamaged;
      break;
    case BookProblem::kMissingPart:
      what = Said::kBookPartMissing;
      break;
    case BookProblem::kProtected:
      what = Said::kBookProtected;
      break;
    case BookProblem::kTooLarge:
      what = Said::kBookTooLarge;
      break;
    case BookProblem::kUnknownEncoding:
      what = Said::kBookEncoding;
      break;
    // A problem without a case of its own is announced as no book inside, so a new BookProblem
    // value needs a case here to be heard correctly.
    default:
      what = Said::kNoBookInside;
      break;
  }
  std::string phrase = Phrase(what);
  // Zero or less means there is no line to name.
  if (st.ProblemLine > 0) phrase += Phrase(Said::kAtLine) + std::to_string(st.ProblemLine);
  return phrase;
}

std::string OpenFailure(const ReaderState& st, const std::string& path) {
  if (st.Problem == BookProblem::kNone) return OpenFailure(path);
  return AnnouncedName(path) + Phrase(Said::kNotOpened) + BookProblemPhrase(st);
}

std::string OpenedPhrase(const ReaderState& st, const std::string& path) {
  if (st.Problem == BookProblem::kNone) return OpenedPhrase(path);
  // A book can open and still have a problem, so the listener hears both.
  return OpenedPhrase(path) + " " + BookProblemPhrase(st);
}

void OnVoiceRate(Reader& r, int percent) {
  // While a page is being read, Say also sends the rest of it again behind the announcement.
  Say(r, Phrase(Said::kSpeed) + std::to_string(percent) + " %");
}

}  // namespace chtets
