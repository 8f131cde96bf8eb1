#include "reading/keyboard_commands.h"

#include <string>

#include "core/text_loader.h"
#include "reading/captions.h"
#include "reading/chapter_moves.h"
#include "reading/clipboard_reading.h"
#include "reading/feedback.h"
#include "reading/listener_keys.h"
#include "reading/main_commands.h"
#include "reading/open_text.h"
#include "reading/page_navigation.h"
#include "reading/reading_clock.h"
#include "reading/sentence_moves.h"
#include "reading/shared_steps.h"
#include "speech/speech_link.h"

namespace chtets {
namespace {

constexpr int kWindowStep = 100;  // twips

void Speak(ReaderState& st, const std::string& text) { st.Speech->Answer(text); }

// A digit key: announces history entry k; with Ctrl, opens it as the open
// dialog would, leaving the shown text stopped and saved first.
void HistoryKey(Reader& r, int k, int modifiers) {
  ReaderState& st = r.st;
  const std::string entry = st.History[k];
  if (modifiers != 0 && modifiers != kCtrl) return;
  // An empty entry is named as such unless the listener asked for quiet.
  if (entry.empty()) {
    const bool quiet = st.Quiet != kFalse;
    Speak(st, quiet ? (modifiers == kCtrl ? kLoadedSuffix : "") : Phrase(Said::kEmptySlot));
    return;
  }
  if (modifiers == 0) {
    Speak(st, AnnouncedName(entry));
    return;
  }
  LeaveText(r);
  // "Загружено" only once the book is there to read.
  if (!OpenText(r, entry)) {
    Say(r, OpenFailure(st, entry));
  } else {
    Speak(st, AnnouncedName(entry) + kLoadedSuffix);
    if (st.Problem != BookProblem::kNone) Say(r, BookProblemPhrase(st));
  }
}

// The page moved by a key: the listener hears where it is now.
void SayPlace(Reader& r) { Say(r, PagePlace(r.st)); }

void RecordWindowPlace(ReaderState& st) {
  const int32_t top = st.MainForm->WindowTop();
  const int32_t left = st.MainForm->WindowLeft();
  if (FitsInt16(top)) st.WinTop = static_cast<int16_t>(top);
  if (FitsInt16(left)) st.WinLeft = static_cast<int16_t>(left);
}

void MoveWindowBy(MainForm& form, int key) {
  int32_t top = form.WindowTop();
  int32_t left = form.WindowLeft();
  if (key == kKeyLeft) left -= kWindowStep;
  if (key == kKeyUp) top -= kWindowStep;
  if (key == kKeyRight) left += kWindowStep;
  if (key == kKeyDown) top += kWindowStep;
  form.MoveWindow(top, left);
}

// Alt+PageDown, Alt+PageUp: by chapter, once per press.
void ChapterKey(Reader& r, int key, bool repeated) {
  // The release must not turn a page as well.
  r.page_turned_by = key;
  if (repeated) return;
  if (key == kKeyPageDown) {
    NextChapter(r);
  } else {
    ChapterStart(r);
  }
}

// PageUp, PageDown: with Alt by chapter; otherwise CaretMark follows the
// caret the key moved, and with Ctrl the page turns and its place is said.
void PageKey(Reader& r, int key, int modifiers, bool repeated) {
  if (modifiers == kAlt) {
    ChapterKey(r, key, repeated);
    return;
  }
  TakeCaretMark(r);
  if (modifiers != kCtrl) return;
  if (key == kKeyPageUp) {
    PageBackWhole(r);
  } else {
    PageForward(r);
  }
  r.page_turned_by = key;
  SayPlace(r);
}

// Ctrl+Left, Ctrl+Right: by sentence, once per press; Alt and an arrow moves
// the window.
void ArrowKey(Reader& r, int key, int modifiers, bool repeated) {
  if (modifiers == kCtrl && (key == kKeyLeft || key == kKeyRight)) {
    if (repeated) return;
    if (key == kKeyLeft) {
      PreviousSentence(r);
    } else {
      NextSentence(r);
    }
    return;
  }
  if (modifiers == kAlt) MoveWindowBy(*r.st.MainForm, key);
}

// 0: the book shown, or why it did not open.
void SayBookName(Reader& r) {
  if (r.text_not_loaded) {
    Say(r, OpenFailure(r.st, r.st.TextPath));
  } else {
    Speak(r.st, r.st.MainForm->CaptionOf(Caption::Label2) + kLoadedSuffix);
  }
}

void TrimSpaces(std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Failing steps are skipped. The key goes on to the focused control whatever
// happens here.
void OnKeyDown(Reader& r, int key, int modifiers, bool repeated) {
  ReaderState& st = r.st;
  if (key != 0 && key != kKeyShift && key != kKeyCtrl && key != kKeyAlt) DropReady(r);
  RecordWindowPlace(st);
  if (OnListenerKey(r, key, modifiers, repeated)) return;
  const bool ctrl = modifiers == kCtrl;
  switch (key) {
    case kKey0:
      SayBookName(r);
      break;
    case kKey0 + 1:
    case kKey0 + 2:
    case kKey0 + 3:
    case kKey0 + 4:
    case kKey0 + 5:
    case kKey0 + 6:
    case kKey0 + 7:
    case kKey0 + 8:
    case kKey0 + 9:
      HistoryKey(r, key - kKey0, modifiers);
      break;
    case kKeyN:
      NewText(r);
      break;
    case kKeyT:
      if (r.windows != nullptr) r.windows->ShowTextTime();
      break;
    case kKeyLeft:
    case kKeyRight:
    case kKeyUp:
    case kKeyDown:
      ArrowKey(r, key, modifiers, repeated);
      break;
    case kKeyO:
      Servis(r);
      break;
    case kKeyAdd:
      if (ctrl) FontUp(r);
      break;
    case kKeySubtract:
      if (ctrl) FontDown(r);
      break;
    case kKeyInsert:
      if (modifiers == kShift) FromClip(r);
      break;
    case kKeyV:
      if (ctrl) FromClip(r);
      break;
    case kKeyEsc:
      if (r.windows != nullptr) r.windows->LeaveBlackScreen();
      break;
    case kKeySpace:
      if (r.windows != nullptr) r.windows->SwitchBlackScreen();
      break;
    case kKeyEnter:
      if (ctrl) {
        Jump(r);
      } else {
        StartStop(r);
      }
      break;
    case kKeyHome:
      if (!ctrl || st.Stopped == kFalse) break;
      ToStart(r);
      SayPlace(r);
      break;
    case kKeyEnd:
      if (!ctrl || st.Stopped == kFalse) break;
      NearEnd(r);
      SayPlace(r);
      break;
    case kKeyPageUp:
    case kKeyPageDown:
      PageKey(r, key, modifiers, repeated);
      break;
    case kKeyS:
      // A voice just started hears no press until it has taken its hot key.
      if (Halvo(r)) {
        SayOnceVoiceListens(r, Phrase(Said::kVoiceStarted));
      } else {
        Say(r, Phrase(Said::kVoiceNotStarted));
      }
      break;
    default:
      break;
  }
}

void OnKeyUp(Reader& r, int key) {
  // The text box moves no caret on Ctrl+PageUp or Ctrl+PageDown, so the
  // release would find it unmoved and turn a second page.
  if (key == r.page_turned_by) {
    r.page_turned_by = 0;
    TakeCaretMark(r);
    return;
  }
  const int32_t page = r.st.PageLine;
  const size_t length = r.st.PageText.size();
  OnPageKeyUp(r, key);
  if (r.st.PageLine != page || r.st.PageText.size() != length) SayPlace(r);
}

void OnText1Click(Reader& r) {
  if (r.st.Stopped != kFalse) TakeCaretPos(r.st);
}

void OnText1DoubleClick(Reader& r) {
  if (r.st.Stopped == kFalse) return;
  std::string word = r.st.MainForm->SelectedText();
  TrimSpaces(word);
  r.clipboard.SetText(" " + word);
  Zamena(r);
}

void OnText1KeyDown(Reader& r, int key, int modifiers) {
  if (modifiers != kCtrl) return;
  MainForm& form = *r.st.MainForm;
  if (key == kKeyUp) form.SetCaretPosition(1);
  if (key == kKeyDown) form.SetCaretPosition(form.TextLength());
}

}  // namespace chtets
