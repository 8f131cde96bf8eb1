// The voice menu (V) of the real reader, linked to the real chtets-voice on
// its test engine, driven by keys only: the voices come from the voice, each
// name under the focus is said in its own voice, Enter chooses and the voice
// speaks in it from then on, Esc leaves the voice as it was.

#include "ui/voice_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "support/voice_log.h"
#include "ui/linked_reader.h"
#include "ui/other_windows_qt.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBook = fs::path(CHTETS_TEST_DATA) / "ui" / "kashtanka_ch7.txt";

// The voices the test engine was set to, in order.
std::vector<std::string> VoicesSet(const std::vector<LogLine>& log) {
  std::vector<std::string> voices;
  for (const LogLine& l : log) {
    if (l[0] == "voice") voices.push_back(l.size() > 2 ? l[2] : "");
  }
  return voices;
}

class VoiceMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteProgramFolder(folder_.path(), CHTETS_BIN_DIR, kBook, 200);
    ASSERT_TRUE(linked_.Start(folder_.path(), 500));
    others_ = std::make_unique<OtherWindowsQt>(linked_.window());
  }
  void Press(QWidget* w, Qt::Key key) { QTest::keyClick(w->windowHandle(), key); }
  VoiceMenu* Menu() { return others_->voice_menu(); }
  bool MenuShown() { return Menu() != nullptr && Menu()->isVisible(); }

  TempDir folder_{"voice-menu"};
  LinkedReader linked_{CHTETS_BIN_DIR};
  std::unique_ptr<OtherWindowsQt> others_;
};

TEST_F(VoiceMenuTest, EnterChoosesTheVoiceHeardAndEscLeavesItAsItWas) {
  Press(&linked_.window(), Qt::Key_V);
  ASSERT_TRUE(linked_.PumpUntil([&] { return MenuShown(); }));
  QListWidget* list = Menu()->list();
  ASSERT_GE(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "espeak-ng/ru");
  EXPECT_FALSE(linked_.window().isEnabled());
  const std::string second = list->item(1)->text().toStdString();
  // The first name, then the second, each said in its own voice.
  Press(Menu(), Qt::Key_Down);
  ASSERT_TRUE(linked_.PumpUntil([&] {
    const std::vector<std::string> set = VoicesSet(linked_.Log());
    return !set.empty() && set.back() == second;
  }));
  EXPECT_EQ(VoicesSet(linked_.Log()).front(), "espeak-ng/ru");
  Press(Menu(), Qt::Key_Return);
  ASSERT_TRUE(
      linked_.PumpUntil([&] { return !LinesOf(linked_.Log(), "link", 3, "chosen").empty(); }));
  EXPECT_EQ(LinesOf(linked_.Log(), "link", 3, "chosen").back().at(4), second);
  EXPECT_FALSE(MenuShown());
  EXPECT_TRUE(linked_.window().isEnabled());
  // The reader says the voice chosen, in it.
  ASSERT_TRUE(linked_.PumpUntil(
      [&] { return CountOf(linked_.Log(), "end") > 0 && linked_.Log().back()[0] == "end"; }));
  EXPECT_EQ(VoicesSet(linked_.Log()).back(), second);

  // Esc: moving to the first voice says it in that voice, but the choice stays.
  Press(&linked_.window(), Qt::Key_V);
  ASSERT_TRUE(linked_.PumpUntil([&] { return MenuShown(); }));
  Press(Menu(), Qt::Key_Escape);
  EXPECT_TRUE(linked_.PumpUntil([&] { return !MenuShown() && linked_.window().isEnabled(); }));
  Press(&linked_.window(), Qt::Key_Return);  // reading, in the voice chosen
  ASSERT_TRUE(linked_.PumpUntil([&] { return linked_.reader().st.Stopped == kFalse; }));
  EXPECT_TRUE(linked_.PumpUntil([&] { return VoicesSet(linked_.Log()).back() == second; }))
      << VoicesSet(linked_.Log()).back();
}

}  // namespace
}  // namespace chtets::testing
