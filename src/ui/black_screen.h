#pragma once

#include <QWidget>
#include <random>

#include "reading/reader.h"

namespace chtets {

// Black-screen mode: a black cover over the whole screen while reading goes
// on behind it, driven from the keyboard; and the main window's housekeeping
// timers Timer3, Timer4 and Timer5.
//
// The procedures below work on the reader and its MainForm only, so they
// run the same over the Qt window and over a form in memory. Failing steps
// are skipped.

// The cover as the switch sees it.
class Cover {
 public:
  virtual ~Cover() = default;
  // Shows the cover over the whole screen, in front.
  virtual void ShowCover() = 0;
  virtual void HideCover() = 0;
};

// The wander's random numbers. One generator serves the whole run and is
// never seeded, so the steps come out the same in every run.
class WanderRandom {
 public:
  // Uniform in [0, 1).
  double Next();

 private:
  std::minstd_rand engine_;
};

// Space: black-screen mode off when it is on; otherwise the cover shown,
// BlackScreen set, the main window minimised and Timer4 enabled.
void SwitchBlackScreen(Reader& r, Cover& cover);

// Esc: when BlackScreen is set, the cover hidden, BlackScreen cleared and the
// main window restored. Otherwise nothing.
void LeaveBlackScreen(Reader& r, Cover& cover);

// Timer3, every 20 s. While reading: the caret's line scrolled to the top of
// Text1 and the caret put back at CaretMark; "NoCurs" (Check2) focused when
// ticked; in black-screen mode the main window wanders by up to 199 twips
// each way, top first, then left. The four random numbers are drawn even when
// the window cannot move (window_movable false, as while it is minimised),
// and then it stays where it is. While stopped nothing happens.
void OnTimer3Tick(Reader& r, WanderRandom& random, bool window_movable);

// Timer4, once, 100 ms after black-screen mode was switched on: the caret's
// line scrolled to the top of Text1 with the caret kept; Timer4 disabled; the
// main window minimised again when BlackScreen is still set.
void OnTimer4Tick(Reader& r);

// Timer5, once, 500 ms after a start of reading: the main window minimised
// again when BlackScreen is set; Timer5 disabled.
void OnTimer5Tick(Reader& r);

// Form5, the cover: a frameless black window over the whole screen, with no
// pointer and no taskbar entry, that gives the keyboard focus to the main
// window's text box whenever it is shown or activated.
//
// A minimised window cannot hold the keyboard focus on X11, so the cover
// may get it all the same; every key it gets goes on to the main window,
// whose key preview and text box then see it as their own.
class BlackScreenWindow : public QWidget, public Cover {
 public:
  // main_window is the window the keys belong to. Requires st.MainForm; st
  // and main_window must outlive the cover.
  BlackScreenWindow(ReaderState& st, QWidget* main_window);

  void ShowCover() override;
  void HideCover() override;

 protected:
  bool event(QEvent* event) override;

 private:
  ReaderState& st_;
  QWidget* main_window_;
};

}  // namespace chtets
