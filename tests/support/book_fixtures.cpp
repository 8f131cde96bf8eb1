/*
 * Builds books for tests in memory: FictionBook XML and the parts of an EPUB, both from the same
 * list of paragraphs. That list can come from a corpus text, read as UTF-8 and split at its
 * indented lines. The XML is made in UTF-8, and a separate step turns it into the encoding that
 * its prolog names. EPUB parts are names with bytes, in the order in which the zip writer stores
 * them.
 */
#include "support/book_fixtures.h"

#include <zip.h>

#include <fstream>
#include <sstream>

#include "base/cp1251.h"

namespace chtets::testing {
namespace {

// Goes through the text once, so the ampersand of an entity just added is not escaped again.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Para(const std::string& text) { return "<p>" + Escaped(text) + "</p>\n"; }

// Builds the reverse table by decoding every KOI8-R byte. For the letter "а", byte 0xC1 decodes to
// 0xE0 in CP1251, so table[0xE0] becomes 0xC1. Characters that no KOI8-R byte decodes to stay "?".
std::string Cp1251ToKoi8r(const std::string& cp1251) {
  char table[256];
  for (int b = 0; b < 256; ++b) table[b] = '?';
  // Runs downwards so that when several bytes decode to the same character, the lowest one is
  // written last and wins.
  for (int b = 255; b >= 0; --b) {
    std::string one(1, static_cast<char>(b));
    Koi8rToAnsiInPlace(one);
    table[static_cast<unsigned char>(one[0])] = static_cast<char>(b);
  }
  std::string out = cp1251;
  for (char& c : out) c = table[static_cast<unsigned char>(c)];
  return out;
}

}  // namespace

// For example, "  Один", "два", an empty line and "  Три" give "Один два" and "Три".
std::vector<std::string> Paragraphs(const std::string& utf8, size_t most) {
  std::vector<std::string> paragraphs;
  std::istringstream in(utf8);
  std::string line;
  std::string current;
  auto flush = [&] {
    std::string squeezed;
    bool space = false;
    for (char c : current) {
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        // A space is only noted here and written before the next visible character, so none is
        // left at the start or the end.
        space = !squeezed.empty();
        continue;
      }
      if (space) squeezed += ' ';
      space = false;
      squeezed += c;
    }
    // An empty line leaves only white space in current, which adds no paragraph at the next flush.
    if (!squeezed.empty()) paragraphs.push_back(squeezed);
    current.clear();
  };
  while (std::getline(in, line)) {
    // The line that starts a paragraph closes the one before it, so a paragraph is complete only
    // when the next begins or the text ends.
    if (line.empty() || line[0] == ' ') flush();
    // The added space keeps the last word of one line apart from the first word of the next.
    current += ' ' + line;
    if (most > 0 && paragraphs.size() >= most) break;
  }
  // The last paragraph has no line after it to close it. After an early stop, current holds the
  // start of one paragraph too many and is dropped.
  if (most == 0 || paragraphs.size() < most) flush();
  if (most > 0 && paragraphs.size() > most) paragraphs.resize(most);
  return paragraphs;
}

std::string CorpusText(const char* number) {
  std::ifstream in(std::string(CHTETS_TEST_DATA) + "/corpus/" + number + ".txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Some of the corpus is in CP1251.
  return LooksLikeUtf8(text.str()) ? text.str() : Cp1251ToUtf8(text.str());
}

// The encoding is only named, not applied: the result is UTF-8 until Encoded is called with the
// same name.
std::string Fb2Xml(const std::vector<std::string>& paragraphs, const std::string& encoding) {
  std::string x;
  x += encoding.empty() ? "<?xml version=\"1.0\"?>\n"
                        : "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
  x += "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
       "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
       "<description><title-info><genre>prose_classic</genre>"
       "<author><first-name>Антон</first-name><middle-name>Павлович</middle-name>"
       "<last-name>Чехов</last-name></author><book-title>Каштанка</book-title>"
       "<annotation><p>Аннотация не читается.</p></annotation>"
       "<coverpage><image l:href=\"#cover.jpg\"/></coverpage><lang>ru</lang></title-info>"
       "<document-info><author><nickname>верстальщик</nickname></author></document-info>"
       "</description>\n<body>\n<title><p>Антон Чехов</p><p>Каштанка</p></title>\n"
       "<section>\n<title><p>Глава первая</p><p>Дурное поведение</p></title>\n"
       "<epigraph><p>Тетка &amp; Федор.</p><text-author>Неизвестный</text-author></epigraph>\n";
  // Rounds down: of five paragraphs, two go to chapter one and three to chapter two. With a single
  // paragraph chapter one gets none, and the note mark is left out with it.
  const size_t half = paragraphs.size() / 2;
  for (size_t i = 0; i < half; ++i) {
    if (i == 0) {
      x += "<p>" + Escaped(paragraphs[i]) +
           "<a l:href=\"#n1\" type=\"note\">[1]</a></p>\n";
    } else {
      x += "<p><emphasis>" + Escaped(paragraphs[i]) + "</emphasis></p>\n";
    }
  }
  // Must stand between the two loops: it ends chapter one, inner section included, and opens
  // chapter two, which the loop below fills.
  x += "<poem><title><p>Песня</p></title><stanza><v>Первый стих</v><v>Второй стих</v></stanza>"
       "<stanza><v>Третий стих</v><v>Четвёртый стих</v></stanza></poem>\n"
       "<table><tr><td>Левая</td><td>Правая</td></tr></table>\n"
       "<image l:href=\"#pic.jpg\"/>\n"
       "<section><title><p>Часть вторая</p></title><p>Вложенный абзац.</p></section>\n"
       "</section>\n<section>\n<title><p>Глава вторая</p></title>\n";
  for (size_t i = half; i < paragraphs.size(); ++i) x += Para(paragraphs[i]);
  x += "</section>\n</body>\n<body name=\"notes\"><title><p>Примечания</p></title>\n"
       "<section id=\"n1\"><title><p>1</p></title><p>Текст примечания.</p></section>\n"
       "</body>\n<binary id=\"pic.jpg\" content-type=\"image/jpeg\">";
  // Valid base64 without padding, as 4000 is a multiple of four; it decodes to 3000 bytes.
  x += std::string(4000, 'A');
  x += "</binary>\n</FictionBook>\n";
  return x;
}

// every must not be zero, as it divides the index. With five paragraphs and every = 2, sections
// start at 0, 2 and 4 and are titled 1, 2 and 3.
std::string Fb2OfText(const std::vector<std::string>& paragraphs, size_t every) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">\n"
      "<description><title-info><author><first-name>Автор</first-name></author>"
      "<book-title>Книга</book-title></title-info></description>\n<body>\n";
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i % every == 0) {
      if (i > 0) x += "</section>\n";
      x += "<section><title><p>Глава " + std::to_string(i / every + 1) + "</p></title>\n";
    }
    x += Para(paragraphs[i]);
  }
  // The loop closes a section only when the next one starts, so the last is closed here; with no
  // paragraphs none was opened.
  if (!paragraphs.empty()) x += "</section>\n";
  x += "</body>\n</FictionBook>\n";
  return x;
}

// Each conversion goes through CP1251, UTF-16 too, so only characters found in CP1251 can come
// through unchanged. Any name not listed here returns the text as it is.
std::string Encoded(const std::string& utf8, const std::string& encoding) {
  if (encoding == "windows-1251") return Utf8ToCp1251(utf8);
  if (encoding == "koi8-r") return Cp1251ToKoi8r(Utf8ToCp1251(utf8));
  if (encoding == "utf-16") {
    const std::u16string wide = Cp1251ToUtf16(Utf8ToCp1251(utf8));
    // The byte order mark for low byte first. The loop keeps that order: "А", U+0410, becomes 10
    // 04.
    std::string out = "\xFF\xFE";
    for (char16_t c : wide) {
      out += static_cast<char>(c & 0xFF);
      out += static_cast<char>(c >> 8);
    }
    return out;
  }
  return utf8;
}

bool WriteZip(const std::filesystem::path& path,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (z == nullptr) return false;
  for (const auto& [name, bytes] : entries) {
    // The last argument, 0, leaves the bytes with the caller. libzip reads them only in zip_close,
    // so entries must stay alive and unchanged until then.
    zip_source_t* source = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(z, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // A source that was added belongs to the archive; one that was refused is still ours to
      // free. zip_discard then drops the archive without writing it.
      if (source != nullptr) zip_source_free(source);
      zip_discard(z);
      return false;
    }
    // EPUB wants mimetype uncompressed and first. Entries are written in the order given, so the
    // caller has to put it first.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                             name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
  }
  // The file is written here, so a full disk or a bad folder shows only in this result.
  return zip_close(z) == 0;
}

std::vector<std::pair<std::string, std::string>> EpubParts(
    int version, const std::vector<std::string>& paragraphs) {
  const size_t half = paragraphs.size() / 2;
  // Makes one chapter from paragraphs from up to, but not including, to. Both chapters carry the
  // id "top", which links from the table of contents point at.
  auto document = [&](const char* title, size_t from, size_t to, bool note) {
    std::string x =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        + std::string(version == 3 ? "<!DOCTYPE html>\n"
                                   : "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                     "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n") +
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
        "<head><title>x</title><style>p { margin: 0 }</style></head>\n<body>\n<h1 id=\"top\">";
    x += title;
    x += "</h1>\n";
    for (size_t i = from; i < to; ++i) {
      x += "<p>" + Escaped(paragraphs[i]);
      if (note && i == from) x += "<a epub:type=\"noteref\" href=\"#fn1\">1</a>";
      x += "</p>\n";
    }
    // A named entity such as &nbsp; needs the XHTML DTD that version 2 declares. The short doctype
    // of version 3 declares none, so the character is given by number.
    x += std::string("<p><img src=\"pic.png\" alt=\"картинка\"/>") +
         (version == 3 ? "&#160;" : "&nbsp;") + "</p>\n";
    if (note) x += "<aside epub:type=\"footnote\" id=\"fn1\"><p>Текст сноски.</p></aside>\n";
    x += "</body>\n</html>\n";
    return x;
  };
  std::vector<std::pair<std::string, std::string>> parts;
  parts.push_back({"mimetype", "application/epub+zip"});
  parts.push_back({"META-INF/container.xml",
                   "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                   "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                   "<rootfile full-path=\"OEBPS/content.opf\" "
                   "media-type=\"application/oebps-package+xml\"/></rootfiles></container>\n"});
  // The hrefs are relative to OEBPS, where this package file lies. The second chapter is written
  // with %20 here but stored under a name with a real space, so a reader must decode the href to
  // find it.
  std::string opf =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
      "version=\"" + std::string(version == 3 ? "3.0" : "2.0") +
      "\" unique-identifier=\"id\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
      "<dc:title>Каштанка</dc:title><dc:creator>Антон Чехов</dc:creator>"
      "<dc:language>ru</dc:language></metadata>\n<manifest>\n"
      "<item id=\"c1\" href=\"text/one.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
      "<item id=\"c2\" href=\"text/two%20b.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
      "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>\n";
  // Any version other than 3 is built as version 2.
  if (version == 3) {
    opf += "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
           "properties=\"nav\"/>\n</manifest>\n<spine>\n<itemref idref=\"nav\"/>";
  } else {
    opf += "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
           "</manifest>\n<spine toc=\"ncx\">\n";
  }
  opf += "<itemref idref=\"c1\"/><itemref idref=\"c2\"/>\n</spine>\n</package>\n";
  parts.push_back({"OEBPS/content.opf", opf});
  parts.push_back({"OEBPS/style.css", "p { text-indent: 1em }\n"});
  parts.push_back({"OEBPS/text/one.xhtml", document("Глава первая", 0, half, true)});
  parts.push_back({"OEBPS/text/two b.xhtml", document("Глава вторая", half, paragraphs.size(), false)});
  // Both tables of contents are nested: an entry for a place inside chapter one sits below that
  // chapter, and chapter two follows at the top level.
  if (version == 3) {
    parts.push_back(
        {"OEBPS/nav.xhtml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Оглавление</title></head><body>"
         "<nav epub:type=\"toc\"><h1>Оглавление</h1><ol>"
         "<li><a href=\"text/one.xhtml\">Глава первая</a><ol>"
         "<li><a href=\"text/one.xhtml#fn1\">Сноска</a></li></ol></li>"
         "<li><a href=\"text/two%20b.xhtml#top\">Глава вторая</a></li></ol></nav></body></html>\n"});
  } else {
    parts.push_back(
        {"OEBPS/toc.ncx",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" "
         "version=\"2005-1\"><navMap>"
         "<navPoint id=\"p1\"><navLabel><text>Глава первая</text></navLabel>"
         "<content src=\"text/one.xhtml\"/>"
         "<navPoint id=\"p2\"><navLabel><text>Начало</text></navLabel>"
         "<content src=\"text/one.xhtml#top\"/></navPoint></navPoint>"
         "<navPoint id=\"p3\"><navLabel><text>Глава вторая</text></navLabel>"
         "<content src=\"text/two%20b.xhtml\"/></navPoint></navMap></ncx>\n"});
  }
  return parts;
}

}  // namespace chtets::testing
