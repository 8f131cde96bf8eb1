// chtets-cli run as a listener's script would run it: golden outputs for
// small books, and the errors it reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_cli.h"

namespace chtets::testing {
namespace {

// Both macros must expand to string literals. The full path matters because RunProgram starts the
// program without searching PATH.
const std::string kCli = std::string(CHTETS_BIN_DIR) + "/chtets-cli";
// The slash at the end lets file names be appended directly; the folder itself also serves as an
// argument in the error cases.
const std::string kData = std::string(CHTETS_TEST_DATA) + "/cli/";

struct GoldenCase {
  std::vector<std::string> args;  // FILE names are relative to the data folder
  std::string golden;
};

// Prefixes each argument that contains ".txt", wherever it stands, so the file after
// --replacements is found too while "150" or "--poetry" pass unchanged. An absolute path would be
// spoilt by it, so the other tests build their paths themselves.
std::vector<std::string> WithDataPaths(std::vector<std::string> args) {
  for (std::string& a : args) {
    if (a.find(".txt") != std::string::npos) a = kData + a;
  }
  return args;
}

// Set CHTETS_UPDATE_GOLDEN=1 to write the outputs as the new golden files
// (then read the diff before committing it).
TEST(CliGolden, OutputsMatchTheirGoldenFiles) {
  const std::vector<GoldenCase> cases = {
      {{"pages", "small_win.txt", "--page-size", "150", "--as-written"}, "small_win.pages.json"},
      {{"pages", "small_dos.txt", "--page-size", "150", "--poetry", "--as-written"},
       "small_dos.poetry.json"},
      {{"pages", "small_win.txt", "--from", "3", "--no-hyphen", "--en-to-rus", "--as-written"},
       "small_win.from3.json"},
      {{"speech", "worked.txt", "--lines-left", "10", "--replacements", "zamena.txt",
        "--as-written"},
       "worked.speech.json"},
      {{"time", "small_win.txt", "--cur-line", "4"}, "small_win.time.json"},
  };
  // Only the variable's presence counts: an empty value or 0 turns updating on as well.
  const bool update = std::getenv("CHTETS_UPDATE_GOLDEN") != nullptr;
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.golden);
    RunResult r = RunProgram(kCli, WithDataPaths(c.args));
    // A failed run ends the test here, before its output could overwrite a golden file.
    ASSERT_EQ(r.status, 0) << r.err;
    // The temporary stream is closed at the end of this statement, so the comparison below already
    // reads the complete new file.
    if (update) std::ofstream(kData + c.golden, std::ios::binary) << r.out;
    EXPECT_EQ(r.out, FileText(kData + c.golden));
  }
}

// The same book in UTF-8 gives the same pages, and says which encoding it
// was read in; --encoding takes every encoding's name.
TEST(CliPages, ReportsTheDetectedEncodingAndTakesEveryName) {
  RunResult win = RunProgram(kCli, {"pages", kData + "small_win.txt"});
  RunResult utf8 = RunProgram(kCli, {"pages", kData + "small_utf8.txt"});
  ASSERT_EQ(win.status, 0) << win.err;
  ASSERT_EQ(utf8.status, 0) << utf8.err;
  // The two outputs may differ only in this opening field. Each head is cut off by its own length,
  // and what remains must be identical.
  const std::string utf8_head = "{\"encoding\":\"utf-8\",";
  const std::string win_head = "{\"encoding\":\"win\",";
  EXPECT_EQ(utf8.out.substr(0, utf8_head.size()), utf8_head);
  EXPECT_EQ(utf8.out.substr(utf8_head.size()), win.out.substr(win_head.size()));
  // The names mix capitals and small letters, so matching must not depend on one spelling.
  for (const char* name : {"detect", "dos", "win", "utf-8", "UTF-16", "koi8-r"}) {
    RunResult r = RunProgram(kCli, {"pages", kData + "small_win.txt", "--encoding", name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
  }
  RunResult koi8r = RunProgram(kCli, {"pages", kData + "small_win.txt", "--encoding", "KOI8-R"});
  // rfind with position 0 can match only at the very start, so this is a test for a prefix.
  EXPECT_EQ(koi8r.out.rfind("{\"encoding\":\"koi8-r\",", 0), 0u) << koi8r.out.substr(0, 30);
  // An unknown encoding is a usage error, status 2, and not a failure to read the book.
  EXPECT_EQ(RunProgram(kCli, {"pages", kData + "small_win.txt", "--encoding", "latin1"}).status, 2);
}

// The reading rules are on unless --as-written turns them off.
TEST(CliSpeech, WorkedExampleGivesItsSpeechText) {
  // With --as-written the number stays "50"; the next run, without it, must give "пятьдесят". The
  // spaces inside the quotes are part of the expected speech.
  RunResult r = RunProgram(kCli, {"speech", kData + "worked.txt", "--as-written"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"sent\":true"), std::string::npos);
  EXPECT_NE(r.out.find("\"speech\":\" глава 1. он сказал: да это я. и ушёл. было 50 процентов \""),
            std::string::npos)
      << r.out;
  r = RunProgram(kCli, {"speech", kData + "worked.txt"});
  EXPECT_NE(r.out.find("было пятьдесят процентов \""), std::string::npos) << r.out;
  // The rules apply to pages as well as to speech.
  r = RunProgram(kCli, {"pages", kData + "worked.txt"});
  EXPECT_NE(r.out.find("было пятьдесят процентов"), std::string::npos) << r.out;
}

// Nothing to say is a normal result: status 0, and the output is exactly this object and a
// newline.
TEST(CliSpeech, EmptyTextIsNotSent) {
  RunResult r = RunProgram(kCli, {"speech", kData + "empty.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "{\"sent\":false}\n");
}

// Status 1 is for files that cannot be used, status 2 for wrong arguments. In both, stdout stays
// empty, so a script never takes an error for a result.
TEST(CliErrors, UnreadableFilesAndWrongArguments) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_has;
  };
  const std::vector<Case> cases = {
      {{"pages", "/nonexistent/book.txt"}, 1, "/nonexistent/book.txt: "},
      {{"time", kData}, 1, "is a folder"},
      {{"pages", "/dev/null"}, 1, "not an ordinary file"},
      {{"speech", kData + "worked.txt", "--replacements", "/nonexistent/z.txt"}, 1,
       "/nonexistent/z.txt"},
      {{"pages"}, 2, "usage: chtets-cli pages"},
      {{"pages", "a.txt", "b.txt"}, 2, "usage:"},
      {{"pages", kData + "small_win.txt", "--page-size", "40000"}, 2, "usage:"},
      {{"speech", kData + "worked.txt", "--letter", "x"}, 2, "usage:"},
      {{"nosuch"}, 2, "usage:"},
  };
  for (const Case& c : cases) {
    // One case has a command and no second argument, so args[1] is read only after the size check.
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    RunResult r = RunProgram(kCli, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
    if (c.status == 1) {
      // The first newline must be the last character, which makes the message exactly one line
      // that a script can log.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
  }
}

}  // namespace
}  // namespace chtets::testing
