#pragma once

#include <string>

#include "core/main_form.h"
#include "reading/reader.h"

namespace chtets {

// Spoken feedback: what a listener who does not look needs to hear about a
// command's effect, said through the speech link as the key map's
// announcements are. Nothing is said while Quiet ("Помалкивать") is set.
//
// While stopped, text is said as it is. While reading, text and then the
// rest of the page, from the start of the word being heard, go to the speech
// program as one text (its time estimated with the page's), so the page is
// interrupted only for as long as the feedback takes; CaretPos becomes that
// word's start.
void Say(Reader& r, const std::string& text);

// While reading: the page being heard is said again from the start of the
// word at the reading mark, as after feedback (Say) but with nothing before.
void ResumePage(Reader& r);

// Says text to a speech program that has just been started and may not yet
// hear a press of its hot key: at once while the link with chtets-voice is up
// or where there is no link, otherwise once the link comes up or the wait for
// it is over (SayWhatWaits), whichever is first.
void SayOnceVoiceListens(Reader& r, std::string text);

// The link came up, or the wait for it is over: says what SayOnceVoiceListens
// kept, if anything.
void SayWhatWaits(Reader& r);

// How long the main window waits for the link after starting the speech
// program before it says what waits through the clipboard.
inline constexpr int kVoiceListensWaitMs = 5000;

// "страница N из M, P %": N and M as the page keys count them
// (CountPages), P the share read as Label7 shows it.
std::string PagePlace(const ReaderState& st);

// Where the listener is: the name of the text shown (Label2), its PagePlace
// and the time left, e.g. "война. страница 3 из 9, 30 %, осталось 2 час 5 мин".
std::string Status(const ReaderState& st);

// What the program says once it is ready: "Чтец. Каштанка, страница 1 из
// 16", the name of the text shown (Label2) and the page of PagePlace.
std::string ReadyPhrase(const ReaderState& st);

// The program is ready: its ReadyPhrase is said once the voice listens
// (SayOnceVoiceListens); for a book that did not open, "Чтец. " and its
// OpenFailure. Nothing while Quiet. It is dropped by a key or a command that
// comes first (DropReady) and never said into a page being read.
void SayReady(Reader& r);

// The listener has asked for something: the ReadyPhrase, if it still waits,
// is not said any more.
void DropReady(Reader& r);

// A switch of the main window by what it does: "чтение стихов".
std::string SwitchName(Check which);

// A switch of the main window by what it does, and its state: "чтение
// стихов: включено".
std::string SwitchState(const ReaderState& st, Check which);

// "Как написано" (AsWritten) and its state, as the switches are said: "как
// написано: включено" when the reading rules are off.
std::string AsWrittenState(const ReaderState& st);

// The name of a text as it is announced: the file name of path less its
// last three characters (the extension; the dot stays), empty when shorter.
std::string AnnouncedName(const std::string& path);

// The text at path has been opened: its name and ". Загружено.".
std::string OpenedPhrase(const std::string& path);

// path's name less its extension, then why it could not be opened: no file
// name, no such file, or a file that cannot be read.
std::string OpenFailure(const std::string& path);

// What was wrong with the book loaded last (Problem), as the listener hears
// it: "книга повреждена, строка 12"; empty when nothing was.
std::string BookProblemPhrase(const ReaderState& st);

// OpenFailure, the book's problem as the reason when it has one.
std::string OpenFailure(const ReaderState& st, const std::string& path);

// OpenedPhrase, then the book's problem when it has one.
std::string OpenedPhrase(const ReaderState& st, const std::string& path);

// The voice answered a speed request: "скорость N %", said at the new speed.
void OnVoiceRate(Reader& r, int percent);

}  // namespace chtets
