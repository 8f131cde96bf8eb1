// The voice menu (V) of the real reader, linked to the real chtets-voice on
// its test engine, driven by keys only: the voices come from the voice, each
// name under the focus is said in its own voice, Enter chooses and the voice
// speaks in it from then on, Esc leaves the voice as it was.

#include "ui/voice_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/speechd_session.h"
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
  EXPECT_EQ(list->currentRow(), 0);  // the default voice is in use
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

  // The menu opens again on the voice chosen. Esc: moving to the first voice
  // says it in that voice, but the choice stays.
  Press(&linked_.window(), Qt::Key_V);
  ASSERT_TRUE(linked_.PumpUntil([&] { return MenuShown(); }));
  EXPECT_EQ(list->currentRow(), 1);
  Press(Menu(), Qt::Key_Up);
  ASSERT_TRUE(
      linked_.PumpUntil([&] { return VoicesSet(linked_.Log()).back() == "espeak-ng/ru"; }));
  Press(Menu(), Qt::Key_Escape);
  EXPECT_TRUE(linked_.PumpUntil([&] { return !MenuShown() && linked_.window().isEnabled(); }));
  Press(&linked_.window(), Qt::Key_Return);  // reading, in the voice chosen
  ASSERT_TRUE(linked_.PumpUntil([&] { return linked_.reader().st.Stopped == kFalse; }));
  EXPECT_TRUE(linked_.PumpUntil([&] { return VoicesSet(linked_.Log()).back() == second; }))
      << VoicesSet(linked_.Log()).back();
}

// What spd-say (speech-dispatcher's own client) lists: every module's
// voices whose language is Russian, "MODULE/NAME", in its order.
std::vector<std::string> DaemonsRussianVoices(const std::map<std::string, std::string>& env,
                                              const fs::path& dir) {
  const auto lines = [&](std::vector<std::string> argv, const std::string& name) {
    Child child;
    const fs::path out = dir / name;
    std::vector<std::string> read;
    if (!child.Spawn(argv, EnvironmentWith(env), out.string()) ||
        child.WaitForExit() != std::optional<int>(0)) {
      return read;
    }
    std::istringstream in(ReadFile(out));
    for (std::string line; std::getline(in, line);) read.push_back(line);
    return read;
  };
  std::vector<std::string> voices;
  const std::vector<std::string> modules = lines({"spd-say", "-O"}, "modules.out");
  for (size_t m = 1; m < modules.size(); ++m) {  // after its heading
    const std::vector<std::string> listed =
        lines({"spd-say", "-o", modules[m], "-L"}, "voices-" + modules[m] + ".out");
    for (size_t v = 1; v < listed.size(); ++v) {
      // NAME LANGUAGE VARIANT, each right-aligned in a column; a name may
      // hold spaces, and a variant wider than its column comes right after
      // the language.
      std::istringstream in(listed[v]);
      std::vector<std::string> fields;
      for (std::string field; in >> field;) fields.push_back(field);
      if (fields.size() < 2) continue;
      const std::string& last = fields.back();
      const auto named_up_to = [&](size_t end) {
        std::string name = fields[0];
        for (size_t f = 1; f < end; ++f) name += " " + fields[f];
        return name;
      };
      std::string name = named_up_to(fields.size() - 1);
      const size_t plus = name.find('+');
      const std::string variant = plus == std::string::npos ? "" : name.substr(plus + 1);
      std::string language;
      if (!variant.empty() && last.size() > variant.size() &&
          last.compare(last.size() - variant.size(), variant.size(), variant) == 0) {
        language = last.substr(0, last.size() - variant.size());
      } else {
        name = named_up_to(fields.size() - 2);
        language = fields[fields.size() - 2];
      }
      if (language == "ru" || language.rfind("ru-", 0) == 0 || language.rfind("ru_", 0) == 0)
        voices.push_back(modules[m] + "/" + name);
    }
  }
  return voices;
}

// The commands that the connection of the last "SET SELF SYNTHESIS_VOICE"
// in the daemon's log (level 5) sent: what the voice asked for while speaking.
struct Asked {
  std::string voice;         // the last voice set
  bool spoke_after = false;  // a SPEAK came on the same connection after it
};

Asked LastVoiceAsked(const std::string& log) {
  Asked asked;
  const size_t set = log.rfind(":DATA:|SET SELF SYNTHESIS_VOICE ");
  if (set == std::string::npos) return asked;
  const size_t name = set + std::string(":DATA:|SET SELF SYNTHESIS_VOICE ").size();
  asked.voice = log.substr(name, log.find_first_of("\r\n", name) - name);
  const size_t line = log.rfind(' ', set) + 1;
  const std::string connection = log.substr(line, set - line);
  // libspeechd sends the command in lower case.
  asked.spoke_after = log.find(" " + connection + ":DATA:|speak", set) != std::string::npos ||
                      log.find(" " + connection + ":DATA:|SPEAK", set) != std::string::npos;
  return asked;
}

// On a real speech-dispatcher the menu lists the daemon's own voices, the
// one under the focus is asked of the daemon, and after Enter the page is
// read in the voice chosen, which the voice keeps.
TEST(VoiceMenuSpeechdTest, TheMenuListsTheDaemonsVoicesAndTheOneChosenReadsOn) {
  SpeechdSession session;
  std::string why;
  if (!session.Start(&why)) GTEST_SKIP() << "no speech-dispatcher session: " << why;
  TempDir folder("voice-menu-speechd");
  std::map<std::string, std::string> env = session.Variables();
  env["XDG_CONFIG_HOME"] = (folder / "config").string();
  const std::vector<std::string> daemons = DaemonsRussianVoices(env, folder.path());
  ASSERT_GE(daemons.size(), 2u) << "spd-say lists no Russian voices";

  WriteProgramFolder(folder.path(), CHTETS_BIN_DIR, kBook, 200);
  LinkedReader linked(CHTETS_BIN_DIR);
  linked.UseDesktopVoice(env);
  ASSERT_TRUE(linked.Start(folder.path(), 500)) << linked.VoiceErrors();
  OtherWindowsQt others(linked.window());
  const auto shown = [&] {
    return others.voice_menu() != nullptr && others.voice_menu()->isVisible();
  };
  const auto press = [](QWidget* w, Qt::Key key) { QTest::keyClick(w->windowHandle(), key); };
  const fs::path daemon_log =
      fs::path(env.at("XDG_RUNTIME_DIR")).parent_path() / "speech-dispatcher.log";

  press(&linked.window(), Qt::Key_V);
  ASSERT_TRUE(linked.PumpUntil(shown)) << linked.VoiceErrors();
  QListWidget* list = others.voice_menu()->list();
  std::vector<std::string> listed;
  for (int i = 0; i < list->count(); ++i) listed.push_back(list->item(i)->text().toStdString());
  EXPECT_EQ(listed, daemons);

  const std::string second = daemons[1];
  const std::string second_voice = second.substr(second.find('/') + 1);
  press(others.voice_menu(), Qt::Key_Down);
  EXPECT_TRUE(linked.PumpUntil([&] {
    const Asked asked = LastVoiceAsked(ReadFile(daemon_log));
    return asked.voice == second_voice && asked.spoke_after;
  })) << "the name under the focus is said in its voice\n"
      << linked.VoiceErrors();
  press(others.voice_menu(), Qt::Key_Return);
  const fs::path kept = folder / "config/chtets/voice.conf";
  ASSERT_TRUE(linked.PumpUntil([&] {
    return ReadFile(kept).find("voice=" + second + "\n") != std::string::npos;
  })) << ReadFile(kept)
      << linked.VoiceErrors();
  EXPECT_FALSE(shown());

  // V again: the menu opens on the voice chosen; Up, and the first name is
  // said in its voice; Esc, and the page is read in the voice chosen, not in
  // the one heard last.
  const std::string first_voice = daemons[0].substr(daemons[0].find('/') + 1);
  press(&linked.window(), Qt::Key_V);
  ASSERT_TRUE(linked.PumpUntil(shown));
  EXPECT_EQ(list->currentRow(), 1);
  press(others.voice_menu(), Qt::Key_Up);
  ASSERT_TRUE(
      linked.PumpUntil([&] { return LastVoiceAsked(ReadFile(daemon_log)).voice == first_voice; }));
  press(others.voice_menu(), Qt::Key_Escape);
  ASSERT_TRUE(linked.PumpUntil([&] { return !shown() && linked.window().isEnabled(); }));
  press(&linked.window(), Qt::Key_Return);
  ASSERT_TRUE(linked.PumpUntil([&] { return linked.reader().st.Stopped == kFalse; }));
  EXPECT_TRUE(linked.PumpUntil([&] {
    const Asked asked = LastVoiceAsked(ReadFile(daemon_log));
    return asked.voice == second_voice && asked.spoke_after;
  })) << LastVoiceAsked(ReadFile(daemon_log)).voice;
  press(&linked.window(), Qt::Key_Return);
}

}  // namespace
}  // namespace chtets::testing
