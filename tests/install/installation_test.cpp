// What cmake --install and the Debian package put in place: the programs
// answer --help and --version, the desktop entries are valid, and the package
// holds the files and names what they need.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/installed_copy.h"
#include "support/child_process.h"
#include "support/voice_log.h"

namespace chtets::testing {
namespace {

namespace fs = std::filesystem;

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The value of the field name in dpkg-deb -f's output, empty when it is missing.
std::string Field(const std::string& fields, const std::string& name) {
  const size_t start = fields.find(name + ": ");
  if (start == std::string::npos) return "";
  const size_t value = start + name.size() + 2;
  // With "Package: chtets\n" and the name Package, value is 9 and the line end is at 15, so 6
  // characters are taken. With no line end the count is huge and substr stops at the end of the
  // text.
  return fields.substr(value, fields.find('\n', value) - value);
}

// Gtest builds a new fixture for each test, so every test installs into a temporary folder of its
// own.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here keeps the test body from running without an installed copy.
    ASSERT_TRUE(copy_.Install(&error)) << error;
  }

  Ran Run(const std::vector<std::string>& argv,
          const std::vector<std::string>& env = EnvironmentWith({})) {
    // All runs share one log, which RunToEnd removes before each start, so they must follow one
    // another. The output is already copied into the Ran by then.
    return RunToEnd(argv, env, copy_.root() / "run.log");
  }

  InstalledCopy copy_;
};

TEST_F(InstallationTest, EveryProgramAnswersHelpAndVersionWithoutADisplay) {
  // Qt aborts when told to use X11 and given no display: an answer proves
  // that none was opened.
  const auto env = EnvironmentWith({{"QT_QPA_PLATFORM", "xcb"}}, {"DISPLAY"});
  for (const std::string name : {"chtets", "chtets-voice", "chtets-cli"}) {
    SCOPED_TRACE(name);
    const std::string program = (copy_.bin() / name).string();
    const Ran help = Run({program, "--help"}, env);
    EXPECT_EQ(help.status, 0) << help.output;
    // Searching backwards from position 0 can match only at the very start, so the usage line must
    // come before any warning.
    EXPECT_EQ(help.output.rfind("usage: " + name, 0), 0u) << help.output;
    EXPECT_TRUE(Holds(help.output, "--version")) << help.output;
    const Ran version = Run({program, "--version"}, env);
    EXPECT_EQ(version.status, 0) << version.output;
    // Output holds standard error too, so an exact match also rules out stray messages.
    EXPECT_EQ(version.output, name + " " + CHTETS_VERSION + "\n");
  }
}

TEST_F(InstallationTest, TheDesktopEntriesAreValidAndNameTheReaderInBothLanguages) {
  const fs::path entry = copy_.share() / "applications/chtets.desktop";
  // This entry lies outside the /usr prefix, hence the path from dest() and not share().
  const fs::path autostart = copy_.dest() / "etc/xdg/autostart/chtets-voice.desktop";
  EXPECT_TRUE(fs::is_regular_file(copy_.share() / "icons/hicolor/scalable/apps/chtets.svg"));
  EXPECT_TRUE(fs::is_regular_file(copy_.share() / "chtets/Kiv.def"));
  EXPECT_TRUE(fs::is_regular_file(copy_.share() / "chtets/Zamena.txt"));

  const std::string reader = ReadFile(entry);
  // The line ends on both sides pin whole lines: "\nExec=chtets\n" is not satisfied by
  // Exec=chtets-voice.
  for (const char* line : {"\nName=chtets\n", "\nName[ru]=Чтец\n", "\nExec=chtets\n",
                           "\nIcon=chtets\n", ";Accessibility;"})
    EXPECT_TRUE(Holds(reader, line)) << line;
  EXPECT_TRUE(Holds(ReadFile(autostart), "\nExec=chtets-voice -o\n"));

  // Skipping leaves the test at once, so the checks that need no validator come first.
  if (!fs::exists("/usr/bin/desktop-file-validate")) GTEST_SKIP() << "no desktop-file-validate";
  for (const fs::path& file : {entry, autostart}) {
    const Ran check = Run({"desktop-file-validate", file.string()});
    EXPECT_EQ(check.status, 0) << file << ": " << check.output;
    // A remark printed with exit code 0 fails the test as well.
    EXPECT_EQ(check.output, "") << file;
  }
}

TEST_F(InstallationTest, ThePackageHoldsTheProgramsAndNamesWhatTheyNeed) {
  if (!fs::exists("/usr/bin/dpkg-deb") || !fs::exists("/usr/bin/dpkg-shlibdeps"))
    GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing";
  // Packs the build tree as it is, into a folder of this test's own.
  const fs::path folder = copy_.root() / "package";
  const Ran pack =
      Run({CPACK_COMMAND, "--config", std::string(CHTETS_BUILD_DIR) + "/CPackConfig.cmake", "-G",
           "DEB", "-B", folder.string()});
  ASSERT_EQ(pack.status, 0) << pack.output;
  fs::path deb;
  // Only the top level is searched, not the subfolders CPack works in. Without a package deb stays
  // empty and the next assertion stops the test.
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".deb") deb = entry.path();
  ASSERT_FALSE(deb.empty()) << pack.output;

  const Ran contents = Run({"dpkg-deb", "-c", deb.string()});
  ASSERT_EQ(contents.status, 0) << contents.output;
  // The listing ends each line with the path, so the line end keeps chtets-voice from passing for
  // chtets.
  for (const char* path :
       {"./usr/bin/chtets\n", "./usr/bin/chtets-voice\n", "./usr/bin/chtets-cli\n",
        "./usr/share/chtets/Kiv.def\n", "./usr/share/chtets/Zamena.txt\n",
        "./usr/share/applications/chtets.desktop\n",
        "./usr/share/icons/hicolor/scalable/apps/chtets.svg\n",
        "./etc/xdg/autostart/chtets-voice.desktop\n"})
    EXPECT_TRUE(Holds(contents.output, path)) << path << contents.output;

  // Asked for several fields, dpkg-deb puts the name before each value, which Field relies on; for
  // a single field it prints the bare value.
  const Ran fields =
      Run({"dpkg-deb", "-f", deb.string(), "Package", "Version", "Depends", "Recommends"});
  ASSERT_EQ(fields.status, 0) << fields.output;
  EXPECT_EQ(Field(fields.output, "Package"), "chtets");
  EXPECT_EQ(Field(fields.output, "Version"), CHTETS_VERSION);
  // From dpkg-shlibdeps: the libraries the three programs link.
  const std::string depends = Field(fields.output, "Depends");
  // Parts of names are enough, so version limits and suffixes such as t64 do not matter.
  for (const char* library : {"libqt6widgets6", "libqt6gui6", "libspeechd2", "libespeak-ng1",
                              "libx11-6", "libxtst6", "libstdc++6"})
    EXPECT_TRUE(Holds(depends, library)) << library << "\n" << fields.output;
  const std::string recommends = Field(fields.output, "Recommends");
  // The comma tells the package itself from speech-dispatcher-espeak-ng, so it must be neither
  // last in the list nor given a version.
  EXPECT_TRUE(Holds(recommends, "speech-dispatcher,")) << fields.output;
  EXPECT_TRUE(Holds(recommends, "speech-dispatcher-espeak-ng")) << fields.output;

  const Ran conffiles = Run({"dpkg-deb", "-I", deb.string(), "conffiles"});
  // Equality means that the autostart entry is the only file whose local changes dpkg guards on
  // upgrade.
  EXPECT_EQ(conffiles.output, "/etc/xdg/autostart/chtets-voice.desktop\n");
}

}  // namespace
}  // namespace chtets::testing
