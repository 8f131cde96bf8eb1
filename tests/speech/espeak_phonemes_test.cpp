// What espeak-ng's Russian voice makes of the speech text of real books: with
// the reading rules, stanza numbers and chapter headings stay in Russian
// instead of switching to English ("(en)" in its phonemes).

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "base/cp1251.h"
#include "core/page_assembly.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "base/files.h"
#include "speech/speak_page_text.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::RunProgram;
using testing::TempDir;

const char* const kEspeak = "/usr/bin/espeak-ng";

// Each test gets a fresh world and temp directory. Load fills the reader state in w, and Speech
// then works on that same state.
class EspeakPhonemesTest : public ::testing::Test {
 protected:
  // espeak-ng's phonemes for a CP1251 text.
  std::string Phonemes(const std::string& cp1251) {
    const std::string path = (dir / "text.txt").string();
    EXPECT_TRUE(WriteWholeFile(path, Cp1251ToUtf8(cp1251)));
    // The text goes through a UTF-8 file that each call overwrites; -x prints phoneme mnemonics to
    // stdout and -q keeps the voice silent.
    const testing::RunResult r = RunProgram(kEspeak, {"-v", "ru", "-x", "-q", "-f", path});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  void Load(const char* book) {
    w.st.PageSize = 4000;
    w.st.SecPerLine = 1;  // known, so no estimate runs
    w.st.TextEncoding = kEncodingDetect;
    ASSERT_TRUE(LoadText(w.st, std::string(CHTETS_TEST_DATA) + "/corpus/" + book));
  }

  // Leaves AsWritten changed in the shared state, so each call sets it anew and the order of the
  // two readings does not matter.
  std::string Speech(const std::string& text, bool as_written) {
    w.st.AsWritten = as_written ? kTrue : kFalse;
    return MakeSpeechText(w.st, text).text;
  }

  TempDir dir{"espeak"};
  FakeWorld w;
};

// Looks for lower-case letters only, which is enough because speech text comes out in lower case:
// "XIX" left as written arrives as "xix".
bool HasLatin(const std::string& s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

constexpr const char* kEnglish = "(en)";

// The pages whose only Latin letters are the numbers of their stanzas.
TEST_F(EspeakPhonemesTest, StanzaNumbersOfAVerseNovelStayRussian) {
  ASSERT_EQ(access(kEspeak, X_OK), 0) << "scripts/install-deps.sh installs espeak-ng";
  Load("08.txt");
  int pages = 0;
  while (w.st.TextEnded == kFalse) {
    const std::string written = Speech(w.st.PageText, true);
    const std::string ruled = Speech(w.st.PageText, false);
    // A page with a foreign word keeps Latin letters under the rules too and is passed over, since
    // English phonemes would be right there.
    if (HasLatin(written) && !HasLatin(ruled)) {
      ++pages;
      EXPECT_NE(Phonemes(written).find(kEnglish), std::string::npos) << "as written";
      EXPECT_EQ(Phonemes(ruled).find(kEnglish), std::string::npos) << Cp1251ToUtf8(ruled);
    }
    // The next page starts at the line where this one stopped; without this step the loop would
    // assemble the same page again.
    w.st.PageLine = w.st.CurLine;
    AssemblePage(w.st);
  }
  EXPECT_GE(pages, 1);
}

TEST_F(EspeakPhonemesTest, ChapterHeadingsStayRussian) {
  ASSERT_EQ(access(kEspeak, X_OK), 0) << "scripts/install-deps.sh installs espeak-ng";
  Load("01.txt");
  const std::string part = Utf8ToCp1251("Часть");
  std::string written;
  std::string ruled;
  int headings = 0;
  // Lines count from 1, so LineCount itself is included.
  for (int32_t k = 1; k <= w.st.LineCount; ++k) {
    std::string line(w.st.Lines[k]);
    // Trailing spaces would spoil the numeral check: "XIV  " gives end 2 and is cut to 3
    // characters, while an all-space line becomes empty.
    const size_t end = line.find_last_not_of(' ');
    line.resize(end == std::string::npos ? 0 : end + 1);
    const bool numeral = !line.empty() && line.find_first_not_of("IVXLC") == std::string::npos;
    if (!numeral && !line.starts_with(part)) continue;
    ++headings;
    written += Speech(line, true) + "\n";
    ruled += Speech(line, false) + "\n";
  }
  // Guards the last check, which empty text would also pass.
  ASSERT_GE(headings, 5);
  EXPECT_NE(Phonemes(written).find(kEnglish), std::string::npos) << "as written";
  EXPECT_EQ(Phonemes(ruled).find(kEnglish), std::string::npos) << Cp1251ToUtf8(ruled);
}

}  // namespace
}  // namespace chtets
