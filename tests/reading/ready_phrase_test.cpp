// What the reader says once it is ready, and what a listener who does not
// wait for it gets instead.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/cp1251.h"
#include "reading/feedback.h"
#include "reading/keyboard_commands.h"
#include "reading/listener_keys.h"
#include "reading/main_commands.h"
#include "reading/media_control.h"
#include "reading_world.h"

namespace chtets::testing {
namespace {

class ReadyPhraseTest : public ::testing::Test {
 protected:
  ReadingWorld w;

  // Three lines of 100 characters to a page of 300, the book shown from
  // page 4 of 8; the main window says what waits once the link is up.
  void SetUp() override {
    w.st.PageSize = 300;
    std::vector<std::string> lines;
    for (int i = 10; i < 40; ++i) {
      lines.push_back("Line " + std::to_string(i) + " " + std::string(81, 'a') + " the end.");
    }
    w.Load(w.WriteBook("book.txt", lines), 12);
    w.speech.on_link_state = [this](bool up) {
      if (up) SayWhatWaits(w.r);
    };
  }

  // Every text the voice or the clipboard got, in UTF-8.
  std::vector<std::string> AllSaid() const {
    std::vector<std::string> said;
    for (const link::Message& m : w.voice.sent) said.push_back(m.text);
    for (const std::string& h : w.keys.heard) said.push_back(Cp1251ToUtf8(h));
    return said;
  }

  // Also inside a page, whose speech text is in lower case.
  bool AnyReadyPhrase() const {
    for (const std::string& s : AllSaid()) {
      if (s.find("Чтец. book") != std::string::npos || s.find("чтец. book") != std::string::npos)
        return true;
    }
    return false;
  }
};

TEST_F(ReadyPhraseTest, SaidOnceTheVoiceListensWithThePageThePageKeysGive) {
  SayReady(w.r);
  EXPECT_TRUE(AllSaid().empty()) << "nothing before the voice listens";
  w.voice.SetUp(true);
  ASSERT_EQ(w.voice.sent.size(), 1u);
  EXPECT_EQ(w.voice.sent[0].kind, link::Kind::kAnswer);
  EXPECT_EQ(w.voice.sent[0].text, "Чтец. book, страница 4 из 8");
  SayWhatWaits(w.r);  // the wait's end comes too: said once only
  EXPECT_EQ(w.voice.sent.size(), 1u);
  // Ctrl+PageDown from there: the page after, of as many.
  OnKeyDown(w.r, kKeyPageDown, kCtrl);
  ASSERT_EQ(w.voice.sent.size(), 2u);
  EXPECT_EQ(w.voice.sent[1].text.rfind("страница 5 из 8, ", 0), 0u) << w.voice.sent[1].text;
}

TEST_F(ReadyPhraseTest, WithoutALinkTheWaitsEndSaysItThroughTheClipboard) {
  SayReady(w.r);
  SayWhatWaits(w.r);
  ASSERT_EQ(w.keys.heard.size(), 1u);
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard[0]), "Чтец. book, страница 4 из 8");
}

// The book of the last run is gone: its name and why, not a page of it.
TEST_F(ReadyPhraseTest, ABookThatDidNotOpenIsNamedWithTheReason) {
  w.r.text_not_loaded = true;
  w.st.TextPath = w.st.AppDir + "gone.txt";
  SayReady(w.r);
  SayWhatWaits(w.r);
  ASSERT_EQ(w.keys.heard.size(), 1u);
  EXPECT_EQ(Cp1251ToUtf8(w.keys.heard[0]), "Чтец. gone. не открылась: нет такого файла");
}

TEST_F(ReadyPhraseTest, QuietSaysNothing) {
  w.st.Quiet = kTrue;
  SayReady(w.r);
  SayWhatWaits(w.r);
  w.voice.SetUp(true);
  EXPECT_TRUE(AllSaid().empty());
}

struct Before {
  const char* what;
  std::function<void(Reader&)> act;
  bool still_said;
};

class ReadyPhraseBeforeTest : public ReadyPhraseTest,
                              public ::testing::WithParamInterface<Before> {};

// The listener who does not wait for it has moved on: it is dropped, and
// never said into the page that is being read.
TEST_P(ReadyPhraseBeforeTest, AKeyOrCommandFirstDropsIt) {
  SayReady(w.r);
  GetParam().act(w.r);
  w.voice.SetUp(true);
  SayWhatWaits(w.r);
  EXPECT_EQ(AnyReadyPhrase(), GetParam().still_said);
  if (w.st.Stopped == kFalse) {
    // The page went out once, as Enter sends it, and nothing was put before it.
    ASSERT_FALSE(w.keys.heard.empty());
    EXPECT_EQ(Cp1251ToUtf8(w.keys.heard[0]).rfind(" line 21 ", 0), 0u) << w.keys.heard[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ReadyPhraseBeforeTest,
    ::testing::Values(Before{"Enter", [](Reader& r) { OnKeyDown(r, kKeyEnter, 0); }, false},
                      Before{"I", [](Reader& r) { OnKeyDown(r, kKeyI, 0); }, false},
                      Before{"F2", [](Reader& r) { OnKeyDown(r, kKeyF1 + 1, 0); }, false},
                      Before{"PlayPause",
                             [](Reader& r) { RunMediaCommand(r, MediaCommand::kPlayPause); },
                             false},
                      // The start button: reading began without a key.
                      Before{"Button", [](Reader& r) { StartStop(r); }, false},
                      // A modifier alone asks for nothing.
                      Before{"Shift", [](Reader& r) { OnKeyDown(r, kKeyShift, kShift); }, true}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace chtets::testing
