// A book that is written to while it is loaded, as a download or a copy
// still under way leaves it: it grows after it was opened and between the
// reads, or is cut shorter. The load never fails, and its lines are the
// book's first lines, the last perhaps cut short; once the book is whole
// again, it loads whole.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>


#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/cp1251.h"
#include "core/code_page.h"
#include "core/text_loader.h"
#include "fakes/fakes.h"
#include "support/temp_dir.h"

namespace chtets {
namespace {

using testing::FakeWorld;
using testing::TempDir;

unsigned g_state = 11;
size_t Random(size_t below) {
  g_state = g_state * 1103515245u + 12345u;
  return (g_state >> 8) % below;
}

// Lines of Russian words with CR LF ends; 4000 of them are some 300 KB in
// UTF-8, more than the first piece a load reads.
std::string Cp1251Book(int lines) {
  const char* const kWords[] = {"слово", "за", "словом", "идёт", "медленно", "и", "верно"};
  std::string book;
  for (int line = 0; line < lines; ++line) {
    const size_t words = 1 + Random(12);
    for (size_t w = 0; w < words; ++w) book += Utf8ToCp1251(kWords[Random(7)]) + " ";
    book += std::to_string(line) + "\r\n";
  }
  return book;
}

std::string Utf16Le(const std::string& cp1251) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : Cp1251ToUtf16(cp1251)) {
    bytes += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  }
  return bytes;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, p, n);
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

std::vector<std::string> Lines(const ReaderState& st) {
  std::vector<std::string> lines;
  for (int32_t i = 1; i <= st.LineCount; ++i) lines.emplace_back(st.Lines[i]);
  return lines;
}

// Lines that are the first of whole, the last perhaps cut (and then ending
// in what a cut character or a cut that the file system has not yet caught
// up with leaves: spaces, zero bytes).
void ExpectFirstLinesOf(const std::vector<std::string>& lines,
                        const std::vector<std::string>& whole) {
  ASSERT_LE(lines.size(), whole.size());
  for (size_t i = 0; i + 1 < lines.size(); ++i) ASSERT_EQ(lines[i], whole[i]) << "line " << i + 1;
  if (lines.empty()) return;
  std::string last = lines.back();
  while (!last.empty() && (last.back() == ' ' || last.back() == '\0')) last.pop_back();
  EXPECT_EQ(whole[lines.size() - 1].substr(0, last.size()), last) << "line " << lines.size();
}

class ChangingBookTest : public ::testing::Test {
 protected:
  // The book whole, loaded in encoding: the lines every load must begin with.
  std::vector<std::string> LoadWhole(const std::string& bytes, int16_t encoding) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_TRUE(fd >= 0 && WriteAll(fd, bytes.data(), bytes.size()));
    ::close(fd);
    return Load(encoding);
  }

  std::vector<std::string> Load(int16_t encoding) {
    FakeWorld w;
    w.st.TextEncoding = encoding;
    EXPECT_TRUE(LoadText(w.st, path)) << "encoding " << encoding;
    return Lines(w.st);
  }

  TempDir dir{"changing-book"};
  std::string path = (dir / "book.txt").string();
};

struct Encoded {
  int16_t encoding;
  std::string bytes;
};

TEST_F(ChangingBookTest, ABookThatGrowsWhileItIsReadLoadsTheLinesWrittenSoFar) {
  const std::string book = Cp1251Book(4000);
  const Encoded kBooks[] = {{kEncodingWin, book},
                            {kEncodingUtf8, Cp1251ToUtf8(book)},
                            {kEncodingUtf16, Utf16Le(book)}};
  for (const Encoded& b : kBooks) {
    SCOPED_TRACE(::testing::Message() << "encoding " << b.encoding);
    const std::vector<std::string> whole = LoadWhole(b.bytes, b.encoding);
    ASSERT_EQ(whole.size(), 4000u);
    for (int round = 0; round < 40; ++round) {
      const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_APPEND | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      // The book is written in pieces of any size while it is loaded, the
      // first before it is opened.
      const size_t first = Random(b.bytes.size() / 2);
      ASSERT_TRUE(WriteAll(fd, b.bytes.data(), first));
      std::thread writer([&b, fd, first, seed = static_cast<unsigned>(round)] {
        unsigned state = seed;
        for (size_t at = first; at < b.bytes.size();) {
          state = state * 1103515245u + 12345u;
          const size_t n = std::min<size_t>(b.bytes.size() - at, 1 + (state >> 8) % 40000);
          if (!WriteAll(fd, b.bytes.data() + at, n)) return;
          at += n;
        }
      });
      const std::vector<std::string> lines = Load(b.encoding);
      writer.join();
      ::close(fd);
      SCOPED_TRACE(::testing::Message() << "round " << round << ": " << lines.size() << " lines");
      ExpectFirstLinesOf(lines, whole);
      EXPECT_EQ(Load(b.encoding), whole);
    }
  }
}

TEST_F(ChangingBookTest, ABookCutShorterWhileItIsReadLoadsTheLinesLeft) {
  // Big enough to be cut while it is read.
  const std::string book = Cp1251Book(40000);
  const std::vector<std::string> whole = LoadWhole(book, kEncodingWin);
  for (int round = 0; round < 40; ++round) {
    LoadWhole(book, kEncodingWin);
    const auto cut = static_cast<off_t>(Random(book.size()));
    const auto wait = std::chrono::microseconds(Random(3000));
    std::thread cutter([this, cut, wait] {
      std::this_thread::sleep_for(wait);
      EXPECT_EQ(::truncate(path.c_str(), cut), 0);
    });
    const std::vector<std::string> lines = Load(kEncodingWin);
    cutter.join();
    SCOPED_TRACE(::testing::Message() << "round " << round << ": cut at " << cut << ", "
                                      << lines.size() << " lines");
    ExpectFirstLinesOf(lines, whole);
  }
}

}  // namespace
}  // namespace chtets
