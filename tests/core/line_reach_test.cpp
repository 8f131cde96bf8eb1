// LineReach looks at blocks of bytes at once: what it says for a file fed to
// it in pieces must be what a plain walk over the file's units, one at a
// time, says of the whole file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/line_reach.h"
#include "core/line_splitter.h"

namespace chtets {
namespace {

struct Verdict {
  bool done = false;
  size_t reached = 0;
  bool too_long = false;
  std::vector<size_t> crs;  // in bytes only
  // The lines the CRs end, as CutLines cuts them: from the end of the line
  // before (and an LF right after it) to the CR.
  std::vector<LineStore::Piece> lines;
};

// The rules of line_reach.h, unit by unit over the whole file.
Verdict PlainWalk(const std::string& file, size_t unit, size_t cr_at) {
  const auto lines = static_cast<size_t>(kFileLines.max_lines);
  const auto first_line_lfs = static_cast<size_t>(kFileLines.max_split_pieces) + 1;
  const size_t whole = file.size() - file.size() % unit;
  const auto is = [&](size_t at, char c) {
    return unit == 1 ? file[at] == c : file[at + cr_at] == c && file[at + 1 - cr_at] == '\0';
  };
  Verdict v;
  const auto found = [&v](size_t end, bool too_long) {
    v.done = true;
    v.reached = end;
    v.too_long = too_long;
    return v;
  };
  size_t line_start = 0, last_cr = 0, lfs = 0;
  bool first_line = true;
  for (size_t at = 0; at < whole; at += unit) {
    if (v.crs.size() == lines) break;
    const bool cr = is(at, '\r');
    const bool lf = first_line && is(at, '\n');
    if ((cr || lf) && at - line_start > kLongestFileLine) {
      return found(line_start + kLongestFileLine, true);
    }
    if (lf) {
      if (++lfs == first_line_lfs) return found(at + unit, false);
      line_start = at + unit;
    } else if (cr) {
      size_t start = v.crs.empty() ? 0 : v.crs.back() + 1;
      if (!v.crs.empty() && file[start] == '\n') ++start;
      v.lines.push_back({start, at - start});
      v.crs.push_back(at);
      first_line = false;
      last_cr = at;
      line_start = at + unit;
    }
  }
  if (v.crs.size() == lines) {
    if (whole >= last_cr + 8 * unit) return found(last_cr + 8 * unit, false);
    return v;
  }
  if (whole - line_start > kLongestFileLine) return found(line_start + kLongestFileLine, true);
  return v;
}

unsigned g_state = 1;
size_t Random(size_t below) {
  g_state = g_state * 1103515245u + 12345u;
  return (g_state >> 8) % below;
}

// Feeds file in pieces of random sizes, into one growing buffer or (bytes
// only) each piece on its own, as the loaders do; the lines noted or not.
Verdict Fed(const std::string& file, bool utf16, bool big_endian, bool pieces_apart, bool note) {
  LineReach reach(utf16, big_endian);
  std::vector<LineStore::Piece> table = {{0, 0}};
  if (note) reach.NoteLinesIn(&table);
  Verdict v;
  size_t fed = 0;
  while (fed < file.size() && !v.done) {
    const size_t piece = std::min(file.size() - fed, 1 + Random(Random(2) == 0 ? 200 : 300000));
    v.done = pieces_apart ? reach.Scan(std::string_view(file).substr(fed, piece), fed)
                          : reach.Scan(std::string_view(file).substr(0, fed + piece));
    fed += piece;
  }
  if (v.done) {
    v.reached = reach.reached();
    v.too_long = reach.line_too_long();
  }
  if (note && !utf16) v.lines.assign(table.begin() + 1, table.end());
  return v;
}

std::string RandomText(size_t length, size_t unit, const std::string& mix) {
  std::string text;
  text.reserve(length);
  while (text.size() < length) {
    if (unit == 2) text += Random(4) == 0 ? mix[Random(mix.size())] : '\0';
    text += Random(8) == 0 ? mix[Random(mix.size())] : static_cast<char>(0xE0 + Random(32));
  }
  return text;
}

TEST(LineReachTest, SaysOfAFileFedInPiecesWhatAWalkOverItsUnitsSays) {
  const std::string mix = std::string("\r\n\r\n \x0D\x0A", 8) + std::string(1, '\0') + "a";
  const std::string crs_only(99997, '\r');
  // Files at the limits: 99998 lines and the units after them, the first
  // line's LFs, lines longer than the longest taken.
  std::vector<std::string> files = {
      crs_only + "\r" + std::string(9, 'x'), crs_only + "\r\n", std::string(100001, '\n') + "\r",
      std::string(kLongestFileLine, 'a') + "\r" + std::string(kLongestFileLine + 1, 'b') + "\r",
      "x\r" + std::string(kLongestFileLine + 3, 'a'), std::string(kLongestFileLine + 1, '\n'),
      // The same with text after them, so that the CR that ends the last
      // line or a line too long stands in a block of its own length.
      crs_only + "\r" + std::string(200, 'x'), crs_only + std::string(100, 'x') + "\r\r",
      "x\r" + std::string(kLongestFileLine + 1, 'a') + "\r" + std::string(200, 'b'),
      "x\r" + std::string(kLongestFileLine - 70, 'a') + "\r" +
          std::string(kLongestFileLine + 90, 'b') + "\r\r" + std::string(200, 'c'),
  };
  for (int round = 0; round < 300; ++round) {
    const size_t length = Random(round % 10 == 0 ? 200000 : 700);
    files.push_back(RandomText(length, 1 + round % 2, mix));
  }
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& file = files[f];
    for (const bool utf16 : {false, true}) {
      for (const bool big_endian : {false, true}) {
        if (!utf16 && big_endian) continue;
        const Verdict plain = PlainWalk(file, utf16 ? 2 : 1, big_endian ? 1 : 0);
        // Growing and noted, as a single-byte page is read; apart and not
        // noted, as UTF-8 is.
        for (const bool apart : {false, true}) {
          if (utf16 && apart) continue;
          SCOPED_TRACE(::testing::Message() << "file " << f << " of " << file.size() << " bytes"
                                            << (utf16 ? (big_endian ? " UTF-16 BE" : " UTF-16 LE")
                                                      : " bytes")
                                            << (apart ? ", pieces apart" : ""));
          const bool note = !utf16 && !apart;
          const Verdict fed = Fed(file, utf16, big_endian, apart, note);
          EXPECT_EQ(fed.done, plain.done);
          EXPECT_EQ(fed.reached, plain.reached);
          EXPECT_EQ(fed.too_long, plain.too_long);
          if (note) {
            ASSERT_EQ(fed.lines.size(), plain.lines.size());
            for (size_t k = 0; k < fed.lines.size(); ++k) {
              ASSERT_EQ(fed.lines[k].offset, plain.lines[k].offset) << "line " << k + 1;
              ASSERT_EQ(fed.lines[k].length, plain.lines[k].length) << "line " << k + 1;
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace chtets
