#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/chapters.h"
#include "core/code_page.h"
#include "core/cost_counts.h"
#include "core/line_store.h"

namespace chtets {

class MainForm;
class SpeechLink;
class ProgramStarter;
class Clock;

// A flag of the reader: true is -1 (all bits set), false is 0.
using Flag = int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

// Lines a text file may fill; the rest of a longer file is not read.
inline constexpr int32_t kMaxFileLines = 99998;
// Slots of the replacement table (pairs 1 to 1000; slot 0 is unused).
inline constexpr int16_t kMaxReplacements = 1000;
// Entries of the list of texts opened last (numbered 1 to 20).
inline constexpr int kHistorySize = 20;

// The one state of the reader, shared by every procedure of the program.
//
// Texts are CP1251 bytes, one character per byte; they become Unicode only at
// the edges (the text box, the clipboard, JSON, file names on disk). Widths
// are those the stored files and the timing rely on: line indices 32-bit,
// caret positions and most counts 16-bit, timing values 32-bit floats.
// Every field starts at zero, except Stopped, which starts true.
struct ReaderState {
  // The loaded text.
  LineStore Lines;
  int32_t LineCount = 0;
  std::string TextPath;
  int16_t TextEncoding = 0;  // kEncodingDetect, kEncodingDos, ... (code_page.h)
  // The loaded book's author, title and chapters, set by whatever loaded it.
  BookInfo Book;
  int16_t BookKind = kBookText;  // kBookText, kBookFb2, ... (chapters.h)
  // What the last load found wrong with the book, and the line of its file
  // where (0: none known), for the listener to be told.
  BookProblem Problem = BookProblem::kNone;
  int32_t ProblemLine = 0;

  // The reading position.
  int32_t CurLine = 0;   // where the next page begins
  int32_t PageLine = 0;  // where the shown page begins
  int16_t CaretPos = 0;  // caret in the shown page where speech began
  // The stored place when it lies beyond the text as it is on disk now (a
  // copy cut short); 0 when the text reaches it. While set, the text's
  // position file is kept as it is, for when the whole text is back.
  int32_t KeptPlace = 0;

  // The page now shown.
  std::string PageText;
  int32_t PageLen = 0;
  int16_t PageSize = 0;
  float PageStartTime = 0;
  float PageSeconds = 0;
  float CaretSpeed = 0;

  // Timing coefficients, seconds.
  float SecPerLetter = 0;
  float SecPerDigit = 0;
  float SecPerPunct = 0;
  float SecPerSpace = 0;
  float PageMul = 0;
  float PageAdd = 0;
  float SecPerLine = 0;  // 0 = not yet computed for this text
  // The voice's real speaking time over the time left's count of the same
  // lines, measured over the last pages said whole through the link with
  // chtets-voice; 0 until measured. Kept for the run only, never stored.
  float MeasuredPace = 0;
  // What the lines from CurLine on hold, for the time left at that pace: a
  // running total that follows CurLine, so that a page turn counts only the
  // page it removes. A cache of Lines, not a state of its own.
  mutable RestCost LinesLeft;

  // Reading flags.
  Flag Stopped = kTrue;
  Flag TextEnded = kFalse;
  int16_t AutosaveTicks = 0;
  Flag ReplacementsStale = kFalse;
  Flag TextStale = kFalse;

  // Options mirrored from the check boxes and the settings dialog.
  Flag NoSave = kFalse;
  uint8_t NoCursor = 0;  // 0 or 1, as the check box holds it
  uint8_t NoHyphen = 0;  // 0 or 1, as the check box holds it
  Flag EnToRus = kFalse;
  Flag AutoStart = kFalse;
  Flag Quiet = kFalse;
  // "Как написано": numbers, Roman numerals and abbreviations go to the
  // voice as written instead of in words.
  Flag AsWritten = kFalse;
  uint8_t FontSize = 0;
  int16_t WinTop = 0;
  int16_t WinLeft = 0;
  uint8_t SettingsSpare = 0;

  // The replacement table: pair k (1 <= k <= ReplaceCount) in slot k.
  std::vector<std::string> ReplaceFrom = std::vector<std::string>(kMaxReplacements + 1);
  std::vector<std::string> ReplaceTo = std::vector<std::string>(kMaxReplacements + 1);
  int16_t ReplaceCount = 0;

  // Texts opened last, entry 1 the most recent; History[0] is unused.
  std::array<std::string, kHistorySize + 1> History;

  // The program's folder, always ending in '/'.
  std::string AppDir;
  // The folder chtets-voice is in, ending in '/', where it is not AppDir (an
  // installed copy keeps AppDir per user); empty: AppDir.
  std::string ProgramsDir;

  Flag BlackScreen = kFalse;
  Flag Activated = kFalse;
  Flag OpenBusy = kFalse;

  // The main window and the outside world, set once at start-up. Procedures
  // reach them only through these small interfaces.
  chtets::MainForm* MainForm = nullptr;
  chtets::SpeechLink* Speech = nullptr;
  chtets::ProgramStarter* Starter = nullptr;
  chtets::Clock* Clock = nullptr;
};

// True when v fits a 16-bit signed integer.
inline bool FitsInt16(long long v) { return v >= INT16_MIN && v <= INT16_MAX; }

}  // namespace chtets
