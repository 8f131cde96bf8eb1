#pragma once

// Recording fakes of the reader's outside world, for tests without a screen.

#include <functional>
#include <string>
#include <vector>

#include "core/memory_form.h"
#include "core/reader_state.h"
#include "base/clipboard.h"
#include "base/clock.h"
#include "base/key_presser.h"
#include "core/program_starter.h"
#include "base/voice_link_client.h"
#include "speech/speech_link.h"

namespace chtets::testing {

// The main window in memory, remembering what the procedures did to it.
class RecordingForm : public MemoryForm {
 public:
  int text1_focus_count = 0;
  std::vector<Check> focused_checks;
  std::vector<int32_t> caret_moves;  // every SetCaretPosition, as asked
  int shown_texts = 0;

  void FocusText1() override { ++text1_focus_count; }
  void FocusCheck(Check which) override { focused_checks.push_back(which); }
  void SetCaretPosition(int32_t pos) override {
    caret_moves.push_back(pos);
    MemoryForm::SetCaretPosition(pos);
  }
  void ShowText(const std::string& text) override {
    ++shown_texts;
    MemoryForm::ShowText(text);
  }
};

// A clipboard that keeps what it was given and can be made to refuse.
class FakeClipboard : public Clipboard {
 public:
  std::string text;
  std::vector<std::string> history;
  bool refuse = false;

  bool SetText(const std::string& t) override {
    if (refuse) return false;
    text = t;
    history.push_back(t);
    return true;
  }
  std::string Text() override { return text; }
};

// Counts Scroll Lock presses and what the clipboard held at each.
class FakeKeys : public KeyPresser {
 public:
  explicit FakeKeys(const FakeClipboard* clipboard = nullptr) : clipboard_(clipboard) {}
  int presses = 0;
  std::vector<std::string> heard;  // the clipboard text at every press

  void PressScrollLock() override {
    ++presses;
    if (clipboard_ != nullptr) heard.push_back(clipboard_->text);
  }

 private:
  const FakeClipboard* clipboard_;
};

// A clock the test sets.
class FakeClock : public Clock {
 public:
  float now = 0;
  float SecondsSinceMidnight() override { return now; }
};

// Remembers the programs it was asked to start.
class FakeStarter : public ProgramStarter {
 public:
  struct Started {
    std::string program;
    std::vector<std::string> args;
    WindowState state;
    bool take_focus;
  };
  std::vector<Started> started;
  std::vector<std::string> edited;
  bool fail = false;

  bool Start(const std::string& program, const std::vector<std::string>& args, WindowState state,
             bool take_focus) override {
    if (fail) return false;
    started.push_back({program, args, state, take_focus});
    return true;
  }
  bool OpenInEditor(const std::string& path) override {
    if (fail) return false;
    edited.push_back(path);
    return true;
  }
};

// The link with the voice, down until the test brings it up; remembers what
// was sent and lets the test report as the voice would.
class FakeVoiceLink : public VoiceLinkClient {
 public:
  std::vector<link::Message> sent;
  int connects = 0;
  // Called with each message as it is sent, so that a test can see what else
  // had happened by then.
  std::function<void(const link::Message&)> on_send;

  void Connect() override { ++connects; }
  bool Up() const override { return up_; }
  bool Send(const link::Message& m) override {
    if (!up_) return false;
    sent.push_back(m);
    if (on_send) on_send(m);
    return true;
  }

  void SetUp(bool up) {
    up_ = up;
    if (on_state) on_state(up);
  }
  void Report(link::Kind kind, int64_t id, int64_t offset = 0, int64_t length = 0) {
    link::Message m;
    m.kind = kind;
    m.id = id;
    m.offset = offset;
    m.length = length;
    if (up_ && on_report) on_report(m);
  }
  // The ID of the last text sent, 0 when none was.
  int64_t LastSpoken() const {
    for (auto m = sent.rbegin(); m != sent.rend(); ++m) {
      if (m->kind == link::Kind::kSpeak) return m->id;
    }
    return 0;
  }

 private:
  bool up_ = false;
};

// A reader state wired to all the fakes above.
struct FakeWorld {
  ReaderState st;
  RecordingForm form;
  FakeClipboard clipboard;
  FakeKeys keys{&clipboard};
  FakeVoiceLink voice;
  SpeechLink speech{clipboard, keys, &voice};
  FakeClock clock;
  FakeStarter starter;

  FakeWorld() {
    st.MainForm = &form;
    st.Speech = &speech;
    st.Clock = &clock;
    st.Starter = &starter;
  }
  FakeWorld(const FakeWorld&) = delete;
  FakeWorld& operator=(const FakeWorld&) = delete;
};

}  // namespace chtets::testing
