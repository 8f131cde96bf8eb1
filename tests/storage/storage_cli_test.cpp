// chtets-cli settings and position: what the reader would take from a file,
// without touching it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cli/run_cli.h"
#include "storage/storage_test_util.h"

namespace chtets::testing {
namespace {

const std::string kCli = std::string(CHTETS_BIN_DIR) + "/chtets-cli";
const std::string kData = std::string(CHTETS_TEST_DATA) + "/storage/";

// Set CHTETS_UPDATE_GOLDEN=1 to write the outputs as the new golden files
// (then read the diff before committing it).
TEST(StorageCli, CompleteSettingsMatchTheirGoldenFile) {
  RunResult r = RunProgram(kCli, {"settings", kData + "complete.ini"});
  ASSERT_EQ(r.status, 0) << r.err;
  if (std::getenv("CHTETS_UPDATE_GOLDEN") != nullptr) {
    // The stream is a temporary that closes at the end of this statement, so the comparison below
    // reads the finished file.
    std::ofstream(kData + "complete.ini.json", std::ios::binary) << r.out;
  }
  EXPECT_EQ(r.out, FileText(kData + "complete.ini.json"));
}

TEST(StorageCli, SettingsApplyTheDefaultsAndFontRules) {
  TempFolder dir;
  Put(dir / "empty.ini", "");
  RunResult r = RunProgram(kCli, {"settings", dir / "empty.ini"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Nine significant digits show the float nearest to 0.0328 as 0.0328000002. The comma after the
  // zero keeps 0.009 from matching, and the brace after 10 rules out 100 and shows that the font
  // size comes last.
  for (const char* part :
       {"\"TextPath\":\"\"", "\"PageSize\":4000", "\"SecPerLetter\":0.0328000002",
        "\"SecPerSpace\":0,", "\"FontSize\":10}"}) {
    EXPECT_NE(r.out.find(part), std::string::npos) << part << " in " << r.out;
  }
  r = RunProgram(kCli, {"settings", kData + "short.ini"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The file holds this path in CP1251, but the output is UTF-8. The letter timing is 0 and not
  // the default, because the file has a text path.
  EXPECT_NE(r.out.find("\"TextPath\":\"/книги/a.txt\",\"PageSize\":2000,\"SecPerLetter\":0,"),
            std::string::npos)
      << r.out;
  // Printing the defaults must not write them back to the file.
  EXPECT_EQ(Slurp(dir / "empty.ini"), "");
}

TEST(StorageCli, PositionPrintsWhatLoadingWouldSet) {
  // The whole output is compared, so the order of the fields and the closing newline count too.
  const struct {
    const char* file;
    const char* json;
  } cases[] = {
      {"complete.sp",
       "{\"CurLine\":1234,\"EnToRus\":-1,\"CaretPos\":56,\"SecPerLine\":2.75,\"NoHyphen\":1,"
       "\"TextEncoding\":2}\n"},
      {"short.sp",
       "{\"CurLine\":77,\"EnToRus\":0,\"CaretPos\":0,\"SecPerLine\":0,\"NoHyphen\":0,"
       "\"TextEncoding\":1}\n"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram(kCli, {"position", kData + c.file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.json);
  }
}

// Status 1 means the file could not be read and the message names the reason or the path; status 2
// means wrong arguments and brings the usage line. Either way standard output stays empty.
TEST(StorageCli, UnreadableFilesAndWrongArguments) {
  TempFolder dir;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  } cases[] = {
      {{"settings", dir / "missing.ini"}, 1, dir / "missing.ini: "},
      {{"position", dir / "missing.sp"}, 1, dir / "missing.sp: "},
      {{"position", dir.path()}, 1, "is a folder"},
      {{"settings"}, 2, "usage: chtets-cli settings FILE"},
      {{"position", "a.sp", "b.sp"}, 2, "usage: chtets-cli position FILE"},
      {{"settings", "a.ini", "--page-size", "3"}, 2, "usage:"},
  };
  for (const auto& c : cases) {
    RunResult r = RunProgram(kCli, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // Looking is not opening: no file appears.
  EXPECT_FALSE(FileExists(dir / "missing.ini"));
  EXPECT_FALSE(FileExists(dir / "missing.sp"));
}

}  // namespace
}  // namespace chtets::testing
