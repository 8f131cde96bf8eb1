#include "books/epub_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "books/book_lines.h"
#include "books/xhtml_text.h"
#include "books/xml_text.h"

namespace chtets {
namespace {

using L1 = QLatin1StringView;

QByteArray Raw(const std::string& bytes) {
  return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Utf8(QStringView text) { return text.toString().toStdString(); }

struct Item {
  std::string path;
  std::string media_type;
  bool nav = false;
};

struct Package {
  std::string title;
  std::vector<std::string> creators;
  std::map<std::string, Item> items;  // by id
  std::vector<std::string> spine;     // ids
  std::string toc;                    // the NCX's id
};

std::string RootFile(const ZipArchive& zip) {
  std::string bytes;
  if (zip.Read("META-INF/container.xml", bytes) != ZipStatus::kOk) return {};
  QXmlStreamReader r(Raw(bytes));
  LimitReader(r);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == L1("rootfile")) {
      return ArchivePath("", Utf8(AttributeOf(r, L1("full-path"))));
    }
  }
  return {};
}

// The parts META-INF/encryption.xml says are encrypted.
std::set<std::string> EncryptedParts(const ZipArchive& zip) {
  std::set<std::string> parts;
  std::string bytes;
  if (zip.Read("META-INF/encryption.xml", bytes) != ZipStatus::kOk) return parts;
  QXmlStreamReader r(Raw(bytes));
  LimitReader(r);
  while (!r.atEnd()) {
    if (r.readNext() == QXmlStreamReader::StartElement && r.name() == L1("CipherReference")) {
      parts.insert(ArchivePath("", Utf8(AttributeOf(r, L1("URI")))));
    }
  }
  return parts;
}

bool ReadPackage(const ZipArchive& zip, const std::string& path, Package& p) {
  std::string bytes;
  if (zip.Read(path, bytes) != ZipStatus::kOk) return false;
  const std::string folder = FolderOf(path);
  QXmlStreamReader r(Raw(bytes));
  LimitReader(r);
  std::string* field = nullptr;
  bool metadata = false;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement: {
        const QStringView name = r.name();
        if (name == L1("metadata")) metadata = true;
        if (metadata && name == L1("title") && p.title.empty()) {
          field = &p.title;
        } else if (metadata && name == L1("creator")) {
          p.creators.emplace_back();
          field = &p.creators.back();
        } else if (name == L1("item")) {
          Item item;
          item.path = ArchivePath(folder, Utf8(AttributeOf(r, L1("href"))));
          item.media_type = Utf8(AttributeOf(r, L1("media-type")));
          const QStringView properties = AttributeOf(r, L1("properties"));
          for (QStringView word : properties.split(u' ', Qt::SkipEmptyParts)) {
            if (word == L1("nav")) item.nav = true;
          }
          p.items[Utf8(AttributeOf(r, L1("id")))] = item;
        } else if (name == L1("spine")) {
          p.toc = Utf8(AttributeOf(r, L1("toc")));
        } else if (name == L1("itemref")) {
          p.spine.push_back(Utf8(AttributeOf(r, L1("idref"))));
        }
        break;
      }
      case QXmlStreamReader::EndElement:
        field = nullptr;
        if (r.name() == L1("metadata")) metadata = false;
        break;
      case QXmlStreamReader::Characters:
        if (field != nullptr) *field += Cp1251Of(r.text());
        break;
      default:
        break;
    }
  }
  return true;
}

bool IsContent(const Item& item) {
  return item.media_type == "application/xhtml+xml" || item.media_type == "text/html" ||
         item.media_type.empty();
}

// The worse of two problems: what keeps a book shut over what is told.
void Note(BookText& book, BookProblem problem, int32_t line = 0) {
  if (book.problem == BookProblem::kNone) {
    book.problem = problem;
    book.problem_line = line;
  }
}

}  // namespace

bool IsEpub(const ZipArchive& zip) {
  std::string mimetype;
  if (zip.Read("mimetype", mimetype) == ZipStatus::kOk &&
      mimetype.rfind("application/epub+zip", 0) == 0) {
    return true;
  }
  for (const std::string& name : zip.Names()) {
    if (name == "META-INF/container.xml") return true;
  }
  return false;
}

void ReadEpub(const ZipArchive& zip, BookText& book) {
  book.kind = kBookEpub;
  book.encoding = kEncodingUtf8;
  const std::string root = RootFile(zip);
  Package package;
  if (root.empty() || !ReadPackage(zip, root, package)) {
    book.problem = BookProblem::kDamaged;
    return;
  }
  const std::set<std::string> encrypted = EncryptedParts(zip);
  for (const std::string& id : package.spine) {
    auto it = package.items.find(id);
    if (it != package.items.end() && encrypted.count(it->second.path) > 0) {
      book.problem = BookProblem::kProtected;
      return;
    }
  }

  BookLines out;
  Anchors anchors;
  ChapterList headings;
  std::string bytes;
  for (const std::string& id : package.spine) {
    auto it = package.items.find(id);
    if (it == package.items.end()) {
      Note(book, BookProblem::kMissingPart);
      continue;
    }
    const Item& item = it->second;
    if (!IsContent(item)) continue;
    switch (zip.Read(item.path, bytes)) {
      case ZipStatus::kOk:
        break;
      case ZipStatus::kTooLarge:
        book = Unread(kBookEpub, BookProblem::kTooLarge);
        return;
      case ZipStatus::kProtected:
        book = Unread(kBookEpub, BookProblem::kProtected);
        return;
      case ZipStatus::kMissing:
        Note(book, BookProblem::kMissingPart);
        continue;
      case ZipStatus::kDamaged:
        Note(book, BookProblem::kDamaged);
        continue;
    }
    const int32_t damaged_at = ReadXhtml(Raw(bytes), item.path, out, anchors, headings);
    if (damaged_at > 0) Note(book, BookProblem::kDamaged, damaged_at);
    if (out.Full()) break;
  }

  // The table of contents: the navigation document's, else the NCX's.
  std::vector<TocEntry> toc;
  for (const auto& [id, item] : package.items) {
    if (!item.nav || zip.Read(item.path, bytes) != ZipStatus::kOk) continue;
    toc = ReadNavToc(Raw(bytes), item.path);
    break;
  }
  if (toc.empty()) {
    auto it = package.items.find(package.toc);
    if (it == package.items.end()) {
      for (it = package.items.begin(); it != package.items.end(); ++it) {
        if (it->second.media_type == "application/x-dtbncx+xml") break;
      }
    }
    if (it != package.items.end() && zip.Read(it->second.path, bytes) == ZipStatus::kOk) {
      toc = ReadNcxToc(Raw(bytes), it->second.path);
    }
  }
  int found = 0;
  for (TocEntry& entry : toc) {
    auto at = anchors.find(entry.target);
    if (at == anchors.end()) at = anchors.find(entry.target.substr(0, entry.target.find('#')));
    if (at == anchors.end() || at->second < 1 || entry.title.empty()) continue;
    out.AddChapter(std::move(entry.title), entry.level, out.FirstFilled(at->second));
    ++found;
  }
  if (found == 0) {
    for (Chapter& c : headings) out.AddChapter(std::move(c.title), c.level, c.line);
  }

  std::string author;
  for (const std::string& creator : package.creators) {
    if (creator.empty()) continue;
    if (!author.empty()) author += ", ";
    author += creator;
  }
  book.info.author = Squeezed(author);
  book.info.title = Squeezed(package.title);
  book.text = out.Finish(TitleLine(book.info.author, book.info.title), book.info.chapters);
}

}  // namespace chtets
