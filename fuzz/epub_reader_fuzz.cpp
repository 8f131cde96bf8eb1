// The EPUB reader over any package, content documents and table of
// contents: the input is cut at each "\n----\n" into the package file, two
// content documents, a navigation document (also read as the NCX) and an
// encryption list, which go into a zip in memory as an EPUB's parts; the
// checks on the book are those of the FictionBook target.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "books/book_reader.h"
#include "fuzz_support.h"

namespace {

const char* const kParts[] = {"OEBPS/content.opf", "OEBPS/text/one.xhtml",
                              "OEBPS/text/two b.xhtml", "OEBPS/nav.xhtml",
                              "META-INF/encryption.xml"};
constexpr const char* kContainer =
    "<?xml version=\"1.0\"?><container version=\"1.0\" "
    "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
    "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// The parts in a zip, stored, as the bytes of the archive.
std::string Zipped(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(out);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  FUZZ_CHECK(z != nullptr);
  for (const auto& [name, bytes] : parts) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t at = zip_file_add(z, name.c_str(), s, 0);
    FUZZ_CHECK(at >= 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
  }
  FUZZ_CHECK(zip_close(z) == 0);
  std::string archive;
  FUZZ_CHECK(zip_source_open(out) == 0);
  char piece[1 << 16];
  for (zip_int64_t n; (n = zip_source_read(out, piece, sizeof piece)) > 0;) {
    archive.append(piece, static_cast<size_t>(n));
  }
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&error);
  return archive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, std::string>> parts = {
      {"mimetype", "application/epub+zip"}, {"META-INF/container.xml", kContainer}};
  size_t start = 0;
  for (const char* name : kParts) {
    if (start > input.size()) break;
    size_t end = input.find("\n----\n", start);
    if (end == std::string::npos) end = input.size();
    parts.push_back({name, input.substr(start, end - start)});
    if (std::string(name) == "OEBPS/nav.xhtml") parts.push_back({"OEBPS/toc.ncx", parts.back().second});
    start = end + 6;
  }
  const chtets::BookText book = chtets::ReadBook(Zipped(parts));
  FUZZ_CHECK(book.kind == chtets::kBookEpub);
  int32_t last = 0;
  size_t lines = 0;
  for (size_t i = 0; i + 1 < book.text.size(); ++i) {
    FUZZ_CHECK((book.text[i] == '\r') == (book.text[i + 1] == '\n'));
    if (book.text[i] == '\r') ++lines;
  }
  for (const chtets::Chapter& c : book.info.chapters) {
    FUZZ_CHECK(c.line >= 1 && static_cast<size_t>(c.line) <= lines && c.line >= last);
    last = c.line;
  }
  return 0;
}
