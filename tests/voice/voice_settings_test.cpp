/*
 * Checks where the speed setting is kept, how one step changes it, and what is read back from a
 * good, missing or damaged file. The path and step tests are plain calls that touch no disk. The
 * file tests share a fixture with a temporary folder per test, and fill the file either through
 * SaveSpeedPercent or through Put, which writes raw text past it.
 */
#include "voice/voice_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace chtets::voice {
namespace {

namespace fs = std::filesystem;

TEST(VoiceSettingsTest, ThePathFollowsTheConfigFolderOrHome) {
  EXPECT_EQ(VoiceSettingsPath("/c", "/h"), "/c/chtets/voice.conf");
  // A relative config folder counts as unset, so home is used just as for a null one.
  EXPECT_EQ(VoiceSettingsPath("relative", "/h"), "/h/.config/chtets/voice.conf");
  EXPECT_EQ(VoiceSettingsPath(nullptr, "/h"), "/h/.config/chtets/voice.conf");
  EXPECT_EQ(VoiceSettingsPath("", nullptr), "");
}

TEST(VoiceSettingsTest, StepsAreAboutATenthOfTheSpeedAndStayInTheRange) {
  struct Case {
    int percent, step, expected;
  };
  // The steps follow 100 times powers of 1.1, rounded: 110, 121, 133, 146, 161. 150 lies between
  // two of them, so it moves to 161 or 146, not to 165 or 136. 285 would go on to 314 and is held
  // at 300.
  const Case cases[] = {
      {100, 1, 110}, {110, 1, 121}, {121, -1, 110}, {110, -1, 100}, {100, -1, 91},
      {100, 0, 100}, {150, 1, 161}, {150, -1, 146}, {285, 1, 300},  {300, 1, 300},
      {51, -1, 50},  {50, -1, 50},  {50, 1, 51},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepSpeedPercent(c.percent, c.step), c.expected) << c.percent << " " << c.step;
  }
  // Up and down again comes back wherever it starts on the way.
  for (int p = 100; p < kFastestSpeedPercent; p = StepSpeedPercent(p, 1)) {
    EXPECT_EQ(StepSpeedPercent(StepSpeedPercent(p, 1), -1), p);
  }
}

class SpeedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.path().empty()); }

  void Put(const std::string& text) {
    fs::create_directories(path().parent_path());
    std::ofstream(path()) << text;
  }
  fs::path path() const { return dir_ / "config" / "chtets" / "voice.conf"; }

  testing::TempDir temp_{"voice-settings"};
  // Refers into temp_, so it must stay declared after it.
  const fs::path& dir_ = temp_.path();
};

TEST_F(SpeedFileTest, IsWrittenWholeInFoldersOfItsOwnAndReadBack) {
  std::string error;
  ASSERT_TRUE(SaveSpeedPercent(path().string(), 133, &error)) << error;
  EXPECT_EQ(LoadSpeedPercent(path().string()), 133);
  ASSERT_TRUE(SaveSpeedPercent(path().string(), 91, &error)) << error;
  EXPECT_EQ(LoadSpeedPercent(path().string()), 91);
  struct stat st;
  ASSERT_EQ(stat(path().parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(path().parent_path()), {}), 1);
}

TEST_F(SpeedFileTest, AMissingOrDamagedFileMeansTheNormalSpeed) {
  EXPECT_EQ(LoadSpeedPercent(path().string()), 100);
  // Values outside 50 to 300 count as damage and give 100; they are not pulled to the nearest
  // limit.
  for (const char* damaged : {"", "speed=", "speed=abc", "speed=-5", "speed=40", "speed=301",
                              "speed=1000000000000", "speed=12x", "\x01\x02"}) {
    Put(damaged);
    EXPECT_EQ(LoadSpeedPercent(path().string()), 100) << damaged;
  }
  Put("# the listener's\nspeed=250\n");
  EXPECT_EQ(LoadSpeedPercent(path().string()), 250);
}

TEST_F(SpeedFileTest, AFolderThatCannotBeMadeIsToldNotHidden) {
  // Makes voice.conf a plain file, so the save below needs a folder where a file already stands.
  Put("");
  std::string error;
  EXPECT_FALSE(SaveSpeedPercent((path() / "voice.conf").string(), 110, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(SaveSpeedPercent("", 110, &error));
}

}  // namespace
}  // namespace chtets::voice
