#include "books/book_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "books/epub_reader.h"
#include "books/fb2_reader.h"
#include "books/zip_archive.h"
#include "base/cp1251.h"
#include "core/text_loader.h"
#include "base/files.h"

namespace chtets {
namespace {

// What a book's first bytes must show before it is read as anything but a
// text file.
constexpr size_t kHead = 4096;

// The first bytes of the ordinary file at path, read only.
bool ReadHead(const std::string& path, std::string& head) {
  if (!IsOrdinaryFile(path)) return false;
  const int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  head.resize(kHead);
  size_t got = 0;
  while (got < kHead) {
    const ssize_t n = ::read(fd, head.data() + got, kHead - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  head.resize(got);
  return true;
}

bool EndsWithNoCase(const std::string& name, std::string_view ending) {
  if (name.size() <= ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

// The first part of the archive whose name ends in ending, or empty.
std::string FirstPart(const ZipArchive& zip, std::string_view ending) {
  for (const std::string& name : zip.Names()) {
    if (EndsWithNoCase(name, ending)) return name;
  }
  return {};
}

BookProblem ProblemOf(ZipStatus status) {
  switch (status) {
    case ZipStatus::kTooLarge:
      return BookProblem::kTooLarge;
    case ZipStatus::kProtected:
      return BookProblem::kProtected;
    default:
      return BookProblem::kDamaged;
  }
}

void ReadZip(std::string bytes, BookText& book) {
  ZipArchive zip;
  if (!zip.Open(std::move(bytes))) {
    book.problem = BookProblem::kDamaged;
    return;
  }
  if (IsEpub(zip)) {
    ReadEpub(zip, book);
    return;
  }
  std::string part = FirstPart(zip, ".fb2");
  book.kind = part.empty() ? kBookZipText : kBookFb2;
  if (part.empty()) part = FirstPart(zip, ".txt");
  if (part.empty()) {
    book.problem = BookProblem::kNoBook;
    return;
  }
  std::string inner;
  const ZipStatus status = zip.Read(part, inner);
  if (status != ZipStatus::kOk) {
    book.problem = ProblemOf(status);
    return;
  }
  if (book.kind == kBookFb2) {
    ReadFb2(std::move(inner), book);
  } else {
    book.text = std::move(inner);
  }
}

// A problem that leaves nothing to read.
bool Keeps(const BookText& book) {
  switch (book.problem) {
    case BookProblem::kNone:
    case BookProblem::kMissingPart:
      return true;
    case BookProblem::kDamaged:
      return !book.text.empty();
    default:
      return false;
  }
}

const char* Told(BookProblem problem) {
  switch (problem) {
    case BookProblem::kDamaged:
      return "the book is damaged";
    case BookProblem::kMissingPart:
      return "a part of the book is missing";
    case BookProblem::kProtected:
      return "the book is protected (encrypted)";
    case BookProblem::kTooLarge:
      return "the book is too large";
    case BookProblem::kUnknownEncoding:
      return "the book's encoding is unknown";
    case BookProblem::kNoBook:
      return "the archive holds no book";
    default:
      return "";
  }
}

}  // namespace

BookText ReadBook(std::string bytes) {
  BookText book;
  if (LooksLikeZip(bytes)) {
    ReadZip(std::move(bytes), book);
  } else if (LooksLikeFb2(bytes)) {
    if (bytes.size() > kMaxPartBytes) {
      book = Unread(kBookFb2, BookProblem::kTooLarge);
    } else {
      ReadFb2(std::move(bytes), book);
    }
  } else {
    book.text = std::move(bytes);
  }
  if (!Keeps(book)) book.text.clear();
  return book;
}

bool LoadBook(ReaderState& st, const std::string& path) {
  st.Problem = BookProblem::kNone;
  st.ProblemLine = 0;
  std::string head;
  // A text file, or one that cannot be read, is LoadText's, read once.
  if (!ReadHead(path, head) || (!LooksLikeZip(head) && !LooksLikeFb2(head))) {
    return LoadText(st, path);
  }
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return LoadText(st, path);
  BookText book = ReadBook(std::move(bytes));
  st.Problem = book.problem;
  st.ProblemLine = book.problem_line;
  if (book.problem != BookProblem::kNone) {
    std::fprintf(stderr, "chtets: %s: %s", Cp1251ToUtf8(path).c_str(), Told(book.problem));
    if (book.problem_line > 0) std::fprintf(stderr, " at line %d", book.problem_line);
    std::fputc('\n', stderr);
  }
  if (!Keeps(book)) return false;
  if (book.kind == kBookZipText) {
    if (!LoadConvertedText(st, path, DecodeReachable(std::move(book.text), st.TextEncoding), true)) {
      return false;
    }
    st.BookKind = book.kind;
    return true;
  }
  DecodedText decoded;
  decoded.text = std::move(book.text);
  decoded.encoding = book.encoding;
  if (!LoadConvertedText(st, path, std::move(decoded), false)) return false;
  st.BookKind = book.kind;
  st.Book = std::move(book.info);
  return true;
}

bool ReadTextBytes(const std::string& path, std::string& bytes) {
  std::string head;
  // A text file is read only as far as its lines go.
  if (ReadHead(path, head) && !LooksLikeZip(head)) return ReadTextFileBytes(path, bytes);
  if (!ReadWholeFile(path, bytes)) return false;
  if (!LooksLikeZip(bytes)) return true;
  ZipArchive zip;
  if (!zip.Open(std::move(bytes))) return false;
  const std::string part = FirstPart(zip, ".txt");
  return !part.empty() && zip.Read(part, bytes) == ZipStatus::kOk;
}

}  // namespace chtets
