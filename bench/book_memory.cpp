// The memory a load takes at its peak: book_memory text|fb2|epub loads the
// bench's book of that kind in a process of its own and prints its peak
// resident size before and after the load (VmHWM), the growth, and the size
// of the book's text (its UTF-8 text file).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "book_texts.h"
#include "books/book_reader.h"
#include "core/memory_form.h"

namespace {

long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace chtets;
  if (argc != 2) {
    std::fprintf(stderr, "usage: book_memory text|fb2|epub\n");
    return 2;
  }
  const std::string kind = argv[1];
  // The books are made in a process of their own, so that what making them
  // took is not counted as the load's, nor reused by it.
  const pid_t maker = fork();
  if (maker == 0) {
    bench::TextBookPath();
    bench::Fb2BookPath();
    bench::EpubBookPath();
    _exit(0);
  }
  int status = 0;
  if (maker < 0 || waitpid(maker, &status, 0) != maker || status != 0) return 1;
  const std::string path = bench::BenchFile(kind == "fb2"    ? "chtets-bench-books.fb2"
                                            : kind == "epub" ? "chtets-bench-books.epub"
                                                             : "chtets-bench-books.txt");
  const auto text_bytes = std::filesystem::file_size(bench::BenchFile("chtets-bench-books.txt"));
  ReaderState st;
  MemoryForm form;
  st.MainForm = &form;
  st.PageSize = 2000;
  st.TextEncoding = kEncodingDetect;
  st.TextPath = path;
  const long before = PeakKb();
  if (!LoadBook(st, path)) return 1;
  const long after = PeakKb();
  std::printf("{\"kind\":\"%s\",\"file_kb\":%ju,\"text_kb\":%ju,\"peak_before_kb\":%ld,"
              "\"peak_after_kb\":%ld,\"growth_kb\":%ld,\"lines\":%d}\n",
              kind.c_str(), static_cast<uintmax_t>(std::filesystem::file_size(path) / 1024),
              static_cast<uintmax_t>(text_bytes / 1024), before, after, after - before,
              st.LineCount);
  return 0;
}
