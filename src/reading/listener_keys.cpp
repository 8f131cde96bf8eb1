/*
 * Turns a bare key press into a reading command and tells the listener how it came out.
 * OnListenerKey checks the key, drops auto-repeats and dispatches; the commands it calls do the
 * work on the ReaderState held in Reader. The windows and the voice rate are optional pointers,
 * tested before use. The return value says whether the key is used up, even when its command found
 * nothing to do.
 */
#include "reading/listener_keys.h"

#include "books/book_reader.h"
#include "core/text_loader.h"
#include "reading/bookmark_commands.h"
#include "reading/captions.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/main_commands.h"
#include "reading/sleep_timer.h"
#include "reading/voice_menu.h"

namespace chtets {
namespace {

// F2 to F7, in the order of the button column, bottom right first.
constexpr Check kSwitchKeys[] = {Check::Check2, Check::Check3, Check::Check1,
                                 Check::Check4, Check::Check7, Check::Check6};
// Function keys run on from kKeyF1 (112), so F8 is 112 + 7 = 119 and F11 is 122.
constexpr int kKeySleep = kKeyF1 + 7;
constexpr int kKeySlower = kKeyF1 + 8;
constexpr int kKeyFaster = kKeyF1 + 9;
constexpr int kKeyAsWritten = kKeyF1 + 10;

void ToggleSwitch(Reader& r, Check which) {
  MainForm& form = *r.st.MainForm;
  // Any value but 1 turns into 1. Setting the box runs its click handler when the value changes,
  // so the state is said only after that.
  form.SetCheckValue(which, form.CheckValue(which) == 1 ? 0 : 1);
  Say(r, SwitchState(r.st, which));
}

// "Как написано": the next speech text goes to the voice as written.
void ToggleAsWritten(Reader& r) {
  r.st.AsWritten = r.st.AsWritten != kFalse ? kFalse : kTrue;
  Say(r, AsWrittenState(r.st));
}

void StepVoiceRate(Reader& r, int step) {
  if (r.voice_rate == nullptr || !r.voice_rate->StepRate(step)) Say(r, Phrase(Said::kSpeedNotOurs));
}

// Must accept exactly the keys OnListenerKey handles: a key let through without its own case would
// reach the default there and index kSwitchKeys out of range.
bool IsListenerKey(int key) {
  switch (key) {
    case kKeyB:
    case kKeyD:
    case kKeyE:
    case kKeyF:
    case kKeyG:
    case kKeyH:
    case kKeyI:
    case kKeyK:
    case kKeyP:
    case kKeyR:
    case kKeyZ:
    case kKeyV:
      return true;
    default:
      return key >= kKeyF1 && key <= kKeyAsWritten;
  }
}

}  // namespace

bool OnListenerKey(Reader& r, int key, int modifiers, bool repeated) {
  if (modifiers != 0 || !IsListenerKey(key)) return false;
  // A held key still counts as handled, so its repeats do not fall through to the key map.
  if (repeated) return true;
  ReaderState& st = r.st;
  switch (key) {
    case kKeyI:
      Say(r, Status(st));
      break;
    case kKeyF1:
      Say(r, Phrase(Said::kHelpMain));
      break;
    case kKeyB:
      PutBookmark(r);
      break;
    case kKeyK:
      if (BookBookmarks(r).empty()) {
        Say(r, Phrase(Said::kNoBookmarks));
      } else if (r.windows != nullptr) {
        r.windows->ShowBookmarks();
      }
      break;
    case kKeyF:
      if (r.windows != nullptr) r.windows->ShowSearch();
      break;
    case kKeyG:
      if (r.windows != nullptr) r.windows->ShowGoTo();
      break;
    case kKeyH:
      if (st.Book.chapters.empty()) {
        Say(r, Phrase(Said::kNoChapters));
      } else if (r.windows != nullptr) {
        r.windows->ShowChapters();
      }
      break;
    case kKeyP: {
      // One notice, heard whole: what was saved, or what was not and why.
      const std::string failed = SavePos(r);
      Say(r, failed.empty() ? Phrase(Said::kPositionSaved) : failed);
      break;
    }
    case kKeyR:
      if (ReloadText(r)) {
        // A text can be read again and still have a problem to report; it then follows after a
        // full stop.
        const std::string problem = BookProblemPhrase(st);
        Say(r, Phrase(Said::kReloaded) + (problem.empty() ? "" : ". " + problem));
      } else {
        Say(r, st.Problem != BookProblem::kNone ? BookProblemPhrase(st)
                                                 : Phrase(Said::kNotReloaded));
      }
      break;
    case kKeyE:
      Say(r, Phrase(EditText(r) ? Said::kTextInEditor : Said::kNoEditor));
      break;
    case kKeyZ:
      Say(r, Phrase(Zamena(r) ? Said::kTableInEditor : Said::kNoEditor));
      break;
    case kKeyD:
      SwitchCodePage(st, ReadTextBytes);
      Say(r, Phrase(Said::kEncoding) + st.MainForm->CaptionOf(Caption::Label6));
      break;
    case kKeyV:
      OpenVoiceMenu(r);
      break;
    case kKeySleep:
      StepSleepTimer(r);
      break;
    case kKeySlower:
      StepVoiceRate(r, -1);
      break;
    case kKeyFaster:
      StepVoiceRate(r, +1);
      break;
    case kKeyAsWritten:
      ToggleAsWritten(r);
      break;
    default:
      // Only F2 to F7 get here: F2 gives 113 - 112 - 1 = 0, Check2, and F7 gives 5, Check6.
      ToggleSwitch(r, kSwitchKeys[key - kKeyF1 - 1]);
      break;
  }
  return true;
}

}  // namespace chtets
