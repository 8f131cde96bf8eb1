#pragma once

// The book the books benchmarks load, in each kind: the paragraphs of the
// corpus book 01 (or of the UTF-8 text CHTETS_BENCH_BOOK names), repeated
// to about 3 MB, as a UTF-8 text file of one paragraph a line, as a
// FictionBook (UTF-8, a section every 50 paragraphs) and as an EPUB 3 of two
// content documents. Each written once into the temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files.h"
#include "support/book_fixtures.h"

namespace chtets::bench {

inline constexpr size_t kBookBytes = size_t{3} << 20;

inline const std::vector<std::string>& BookParagraphs() {
  static const std::vector<std::string> paragraphs = [] {
    std::string text;
    const char* own = std::getenv("CHTETS_BENCH_BOOK");
    if (own == nullptr || !ReadWholeFile(own, text)) text = testing::CorpusText("01");
    const std::vector<std::string> once = testing::Paragraphs(text);
    std::vector<std::string> all;
    size_t bytes = 0;
    while (bytes < kBookBytes && !once.empty()) {
      for (const std::string& p : once) {
        all.push_back(p);
        bytes += p.size() + 2;
      }
    }
    return all;
  }();
  return paragraphs;
}

inline std::string BenchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

inline const std::string& TextBookPath() {
  static const std::string path = [] {
    std::string text;
    for (const std::string& p : BookParagraphs()) text += p + "\r\n";
    const std::string at = BenchFile("chtets-bench-books.txt");
    WriteWholeFile(at, text);
    return at;
  }();
  return path;
}

inline const std::string& Fb2BookPath() {
  static const std::string path = [] {
    const std::string at = BenchFile("chtets-bench-books.fb2");
    WriteWholeFile(at, testing::Fb2OfText(BookParagraphs(), 50));
    return at;
  }();
  return path;
}

inline const std::string& EpubBookPath() {
  static const std::string path = [] {
    const std::string at = BenchFile("chtets-bench-books.epub");
    testing::WriteZip(at, testing::EpubParts(3, BookParagraphs()));
    return at;
  }();
  return path;
}

}  // namespace chtets::bench
