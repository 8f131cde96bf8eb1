/*
 * Makes the reader's secondary windows on demand and joins them to the main window. The
 * constructor registers the object with the main window and takes over three of its timers; the
 * destructor undoes both. Each Show method builds its window at the first call, wires its
 * callbacks to the reader, and at later calls only fills and shows it again. The settings dialog
 * differs: it deletes itself on closing, so it is held by a QPointer and built anew. In the lists
 * and input boxes, Enter gives the keys back to the main window before the reader moves.
 */
#include "ui/other_windows_qt.h"

#include "ui/main_window.h"
#include "ui/open_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/spoken_line.h"
#include "ui/spoken_list.h"
#include "reading/find_commands.h"
#include "ui/text_time_window.h"
#include "ui/voice_menu.h"
#include "reading/bookmark_commands.h"
#include "reading/captions.h"
#include "reading/chapter_moves.h"
#include "reading/feedback.h"
#include "reading/place_move.h"

namespace chtets {

// The three timer handlers capture this, so they must not outlive the object; the destructor
// replaces them with empty ones.
OtherWindowsQt::OtherWindowsQt(MainWindow& main) : main_(main) {
  main_.SetOtherWindows(this);
  main_.SetTimerTick(Timer::Timer3, [this] {
    // A minimised window cannot be moved; it keeps its place for when it
    // is restored.
    OnTimer3Tick(main_.reader(), wander_, !main_.isMinimized());
  });
  main_.SetTimerTick(Timer::Timer4, [this] { OnTimer4Tick(main_.reader()); });
  main_.SetTimerTick(Timer::Timer5, [this] { OnTimer5Tick(main_.reader()); });
}

// Unregistering comes first, while the members are still whole, so that the main window can no
// longer call in during the teardown. The settings dialog is deleted by hand because a QPointer
// owns nothing; if the dialog has already closed and gone, the pointer is null and delete does
// nothing.
OtherWindowsQt::~OtherWindowsQt() {
  main_.SetOtherWindows(nullptr);
  for (Timer timer : {Timer::Timer3, Timer::Timer4, Timer::Timer5}) main_.SetTimerTick(timer, {});
  delete settings_dialog_;
}

SettingsDialog* OtherWindowsQt::settings_dialog() const { return settings_dialog_; }

void OtherWindowsQt::ShowOpenDialog() {
  if (!open_dialog_) open_dialog_ = std::make_unique<OpenDialog>(main_.reader());
  open_dialog_->ShowDialog();
}

void OtherWindowsQt::ShowSettingsDialog() {
  // The QPointer turns null when the closed dialog is destroyed, so the next call makes a new one
  // showing the values then in force. A dialog still open is only brought to the front, and what
  // was typed in it stays.
  if (!settings_dialog_) {
    Reader& r = main_.reader();
    settings_dialog_ = new SettingsDialog(
        main_.state(),
        [this](const QColor& colour) {
          TextBox* text = main_.controls().Text1;
          // The palette is copied, changed in one role and set back, which leaves the box's other
          // colours alone.
          QPalette palette = text->palette();
          palette.setColor(QPalette::Text, colour);
          text->setPalette(palette);
        },
        [&r](const std::string& text) { Say(r, text); });
  }
  settings_dialog_->show();
  settings_dialog_->raise();
  settings_dialog_->activateWindow();
}

void OtherWindowsQt::ShowTextTime() {
  if (!text_time_window_) text_time_window_ = std::make_unique<TextTimeWindow>(main_.state());
  text_time_window_->ShowAndCount();
}

// Makes the cover when it is first needed. LeaveBlackScreen tests the pointer itself instead of
// calling this, so that leaving never creates a cover.
BlackScreenWindow& OtherWindowsQt::Cover() {
  if (!black_screen_) black_screen_ = std::make_unique<BlackScreenWindow>(main_.state(), &main_);
  return *black_screen_;
}

// The chtets:: prefix is needed: inside the class the bare name finds this member, which takes no
// arguments, and hides the free function.
void OtherWindowsQt::SwitchBlackScreen() { chtets::SwitchBlackScreen(main_.reader(), Cover()); }

void OtherWindowsQt::ShowVoiceMenu(const std::vector<std::string>& voices,
                                   const std::string& in_use) {
  if (!voice_menu_) voice_menu_ = std::make_unique<VoiceMenu>(main_.reader());
  voice_menu_->ShowVoices(voices, in_use);
}

namespace {

// Rows stand in index order, so a row number of the list is also the index that GoToBookmark and
// RemoveBookmark are given.
std::vector<std::string> BookmarkRows(Reader& r) {
  std::vector<std::string> rows;
  for (size_t i = 0; i < BookBookmarks(r).size(); ++i) rows.push_back(BookmarkRow(r, i));
  return rows;
}

// The list closes and the main window takes the keys again before the move
// is said.
void BackToMain(SpokenList& list, MainWindow& main) {
  list.hide();
  main.activateWindow();
}

}  // namespace

void OtherWindowsQt::ShowBookmarks() {
  Reader& r = main_.reader();
  if (!bookmarks_) {
    bookmarks_ = std::make_unique<SpokenList>(&main_, [&r](const std::string& text) { Say(r, text); });
    bookmarks_->on_enter = [this, &r](int row) {
      BackToMain(*bookmarks_, main_);
      GoToBookmark(r, static_cast<size_t>(row));
    };
    bookmarks_->on_delete = [this, &r](int row) {
      RemoveBookmark(r, static_cast<size_t>(row));
      // With nothing left to choose from, the list closes and the main window gets the keys.
      if (BookBookmarks(r).empty()) {
        BackToMain(*bookmarks_, main_);
        return;
      }
      // The rows are built anew because a row number doubles as a bookmark index and has to match
      // what is left after the removal.
      bookmarks_->SetRows(BookmarkRows(r), row);
    };
  }
  // The focus starts on the last bookmark before the place heard.
  const int32_t line = LineOfPlace(r.st, PlaceInPage(r));
  const Bookmarks& marks = BookBookmarks(r);
  int current = 0;
  for (size_t i = 0; i < marks.size() && marks[i].line <= line; ++i) current = static_cast<int>(i);
  bookmarks_->ShowRows(Phrase(Said::kBookmarksList), BookmarkRows(r), current,
                       Phrase(Said::kHelpBookmarks));
}

void OtherWindowsQt::ShowChapters() {
  Reader& r = main_.reader();
  if (!chapters_) {
    chapters_ = std::make_unique<SpokenList>(&main_, [&r](const std::string& text) { Say(r, text); });
    chapters_->on_enter = [this, &r](int row) {
      BackToMain(*chapters_, main_);
      GoToChapter(r, row);
    };
  }
  // Built at each showing, since the chapters belong to the book now in the reader. Row numbers
  // are chapter indexes, which GoToChapter takes directly.
  std::vector<std::string> rows;
  for (const Chapter& c : r.st.Book.chapters) rows.push_back(c.title);
  const int current = ChapterOfLine(r.st.Book.chapters, LineOfPlace(r.st, PlaceInPage(r)));
  chapters_->ShowRows(Phrase(Said::kChaptersList), rows, current, Phrase(Said::kHelpChapters));
}

void OtherWindowsQt::ShowSearch() {
  Reader& r = main_.reader();
  if (!search_) {
    search_ = std::make_unique<SpokenLine>(&main_, [&r](const std::string& text) { Say(r, text); });
    search_->on_enter = [this, &r](const std::string& text) {
      // The main window is activated before the search, so that it has the keys by the time the
      // result is reported.
      main_.activateWindow();
      SearchNext(r, text);
    };
  }
  // The box is given the last search, so the same words can be sought again; the box of ShowGoTo
  // is given an empty text.
  search_->ShowBox(Phrase(Said::kSearch), r.last_search, Phrase(Said::kHelpBox));
}

void OtherWindowsQt::ShowGoTo() {
  Reader& r = main_.reader();
  if (!go_to_) {
    go_to_ = std::make_unique<SpokenLine>(&main_, [&r](const std::string& text) { Say(r, text); });
    go_to_->on_enter = [this, &r](const std::string& text) {
      main_.activateWindow();
      GoToShareOrTime(r, text);
    };
  }
  go_to_->ShowBox(Phrase(Said::kGoToBox), {}, Phrase(Said::kHelpBox));
}

void OtherWindowsQt::LeaveBlackScreen() {
  if (black_screen_) chtets::LeaveBlackScreen(main_.reader(), *black_screen_);
}

}  // namespace chtets
