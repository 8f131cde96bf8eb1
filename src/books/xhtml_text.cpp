/*
 * Turns XHTML documents from a book archive into lines, notes, headings and link anchors, and
 * reads the entries of a navigation document or an NCX. ReadXhtml runs one XhtmlParser per
 * document: ReadTokens pulls the tokens and calls Start, End and Text, which share depth counters
 * to tell whether text belongs to a reference mark, a heading or the lines. The two contents
 * readers walk their tokens in loops of their own. Both sides write a place as "path" or
 * "path#id", so a contents target can be looked up among the anchors.
 */
#include "books/xhtml_text.h"

#include <QXmlStreamReader>
#include <utility>

#include "books/xml_text.h"
#include "books/zip_archive.h"

namespace chtets {
namespace {

using L1 = QLatin1StringView;

// Keeps the slash, because ArchivePath joins folder and href as they stand: "OEBPS/ch1.xhtml"
// gives "OEBPS/", and "ch1.xhtml" gives "".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where href, written in the document at path, points: "path#id" or "path".
std::string Target(const std::string& path, QStringView href) {
  const std::string link = href.toString().toStdString();
  const size_t hash = link.find('#');
  const std::string file = link.substr(0, hash);
  // A link of "#n1" alone has no file part and stays in the document at path. From
  // "OEBPS/toc.xhtml", "Text/a.xhtml#b" becomes "OEBPS/Text/a.xhtml#b".
  std::string target = file.empty() ? path : ArchivePath(FolderOf(path), file);
  // A lone "#" at the end names no element and is dropped, leaving the document's start.
  if (hash != std::string::npos && hash + 1 < link.size()) target += link.substr(hash);
  return target;
}

// The words of the element's epub:type and role, as one list.
bool HasType(const QXmlStreamReader& r, std::initializer_list<const char*> words) {
  for (const QXmlStreamAttribute& a : r.attributes()) {
    // A plain type attribute, such as the numbering style of an ol, must not count, so the
    // namespace or the prefix is checked too.
    const bool type = a.name() == L1("type") &&
                      (a.namespaceUri() == L1("http://www.idpf.org/2007/ops") ||
                       a.qualifiedName() == L1("epub:type"));
    if (!type && a.name() != L1("role")) continue;
    for (QStringView word : a.value().split(u' ', Qt::SkipEmptyParts)) {
      for (const char* w : words) {
        if (word == QLatin1StringView(w)) return true;
      }
    }
  }
  return false;
}

bool IsSkipped(QStringView name) {
  static const char* const kSkipped[] = {"head",  "script", "style",  "nav",    "svg",
                                         "img",   "math",   "object", "audio",  "video",
                                         "iframe", "template", "picture", "image", "embed"};
  for (const char* s : kSkipped) {
    if (name == QLatin1StringView(s)) return true;
  }
  return false;
}

// A line ends both where such an element starts and where it ends. h1 to h6 are not listed, since
// Start and End gather their text apart.
bool IsBlock(QStringView name) {
  static const char* const kBlocks[] = {
      "p",       "div",   "li",     "blockquote", "dt",      "dd",     "td",  "th",
      "caption", "pre",   "figcaption", "section", "article", "aside", "header", "footer",
      "address", "table", "tr",     "ul",         "ol",      "dl",     "hr",  "br",
      "body",    "main",  "figure", "center"};
  for (const char* s : kBlocks) {
    if (name == QLatin1StringView(s)) return true;
  }
  return false;
}

int HeadingLevel(QStringView name) {
  if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6') {
    return name[1].unicode() - u'0';
  }
  return 0;
}

class XhtmlParser {
  // The token loop calls Start, End and Text.
  template <class Full, class Parser>
  friend void chtets::ReadTokens(XmlPieces&, const QXmlStreamReader&, Full, Parser&);

 public:
  XhtmlParser(const QByteArray& xml, const std::string& path, BookLines& out, Anchors& anchors,
              ChapterList& headings)
      : pieces_(r_, std::string_view(xml.constData(), static_cast<size_t>(xml.size()))),
        path_(path), out_(out), anchors_(anchors), headings_(headings) {
    LimitReader(r_);
  }

  int32_t Run() {
    out_.EmptyLine();
    // Taken before any token is read, so a link to the bare path leads to the document's first
    // line.
    anchors_.emplace(path_, out_.NextLine());
    ReadTokens(pieces_, r_, [this] { return out_.Full(); }, *this);
    out_.EndLine();
    // Reading can stop inside a note, at a fault or when out_ is full. out_ outlives this parser,
    // so the next document must not begin in the notes.
    if (notes_depth_ > 0) out_.SetNotes(false);
    return r_.hasError() ? static_cast<int32_t>(r_.lineNumber()) : 0;
  }

 private:
  void Start() {
    const QStringView name = r_.name();
    if (IsSkipped(name)) {
      // SkipElement consumes the end tag as well, so End is not called for this element and depth_
      // must not have counted it.
      pieces_.SkipElement();
      return;
    }
    ++depth_;
    // Only the outermost note element is remembered: a footnote inside a footnotes section leaves
    // the section in charge of switching back. This comes before the id below, so that a note's
    // own anchor is already 0.
    if (notes_depth_ == 0 && HasType(r_, {"footnote", "endnote", "rearnote", "footnotes",
                                          "endnotes", "rearnotes", "doc-footnote",
                                          "doc-endnote", "doc-endnotes"})) {
      notes_depth_ = depth_;
      out_.SetNotes(true);
    }
    // A place in the notes is no place in the running text: 0.
    const QStringView id = AttributeOf(r_, L1("id"));
    if (!id.isEmpty()) {
      // emplace keeps the first place when an id occurs twice.
      anchors_.emplace(path_ + "#" + id.toString().toStdString(),
                       notes_depth_ == 0 ? out_.NextLine() : 0);
    }
    // Tested before headings and blocks and whether or not a heading is open, so a reference
    // inside a heading still gets its mark.
    if (name == L1("a") && HasType(r_, {"noteref", "doc-noteref"}) && mark_depth_ == 0) {
      mark_depth_ = depth_;
      mark_.clear();
    } else if (const int level = HeadingLevel(name); level > 0 && heading_level_ == 0) {
      heading_level_ = level;
      heading_.clear();
    } else if (IsBlock(name)) {
      out_.EndLine();
    }
  }

  void End() {
    const QStringView name = r_.name();
    // depth_ is at least 1 here, so a mark_depth_ of 0, no mark open, never matches.
    if (depth_ == mark_depth_) {
      // Cleared before Text is called below, or the finished mark would go back into mark_ instead
      // of the heading or line around it.
      mark_depth_ = 0;
      // Brackets the book wrote itself are stripped first, so "1", "(1)" and "[1]" all come out as
      // "[1]". A mark with nothing left adds nothing.
      std::string mark = Squeezed(mark_);
      while (!mark.empty() && (mark.front() == '[' || mark.front() == '(')) mark.erase(0, 1);
      while (!mark.empty() && (mark.back() == ']' || mark.back() == ')')) mark.pop_back();
      if (!mark.empty()) Text("[" + mark + "]");
    } else if (heading_level_ > 0 && HeadingLevel(name) == heading_level_) {
      const std::string title = Squeezed(heading_);
      const int level = heading_level_;
      heading_level_ = 0;
      if (out_.InNotes()) {
        out_.Line(title);
      } else {
        out_.Heading(title, level, false);
        // The heading has just been added, so its line is the one before the next. An empty
        // heading makes no chapter.
        if (!title.empty()) headings_.push_back({title, level, out_.NextLine() - 1});
      }
    } else if (IsBlock(name)) {
      out_.EndLine();
    }
    // Comes after the line or heading was closed above, so the note's last line still lands in the
    // notes.
    if (depth_ == notes_depth_) {
      notes_depth_ = 0;
      out_.SetNotes(false);
    }
    --depth_;
  }

  // The innermost collector wins: an open mark takes the text before an open heading does, and End
  // later hands the finished mark on to the heading.
  void Text(const std::string& text) {
    if (mark_depth_ > 0) {
      mark_ += text;
    } else if (heading_level_ > 0) {
      heading_ += text;
    } else {
      out_.Add(text);
    }
  }

  QXmlStreamReader r_;
  XmlPieces pieces_;
  const std::string& path_;
  BookLines& out_;
  Anchors& anchors_;
  ChapterList& headings_;
  // Elements open now, skipped ones left out; the root is 1.
  int depth_ = 0;
  // The depth of the element that opened the notes, and below it of the one that opened the mark;
  // 0 when none is open.
  int notes_depth_ = 0;
  int mark_depth_ = 0;
  // The level of the heading being gathered, 0 outside one. A heading nested in another does not
  // replace it.
  int heading_level_ = 0;
  std::string mark_;
  std::string heading_;
};

}  // namespace

int32_t ReadXhtml(const QByteArray& xml, const std::string& path, BookLines& out,
                  Anchors& anchors, ChapterList& headings) {
  return XhtmlParser(xml, path, out, anchors, headings).Run();
}

std::vector<TocEntry> ReadNavToc(const QByteArray& xml, const std::string& path) {
  std::vector<TocEntry> entries;
  QXmlStreamReader r(xml);
  LimitReader(r);
  int nav = 0;  // depth inside the nav read, 0 outside it
  bool done = false;
  // Lists open inside the nav; this gives an entry its level, so a link in an ol within an ol is
  // level 2.
  int lists = 0;
  // The value nav had at the open link, 0 outside one. For nav, ol, li, a it is 4, and the end tag
  // seen while nav is still 4 closes the entry.
  int link = 0;
  TocEntry entry;
  while (!r.atEnd() && !done) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement:
        if (nav > 0) {
          ++nav;
          if (r.name() == L1("ol") || r.name() == L1("ul")) ++lists;
          if (r.name() == L1("a") && link == 0) {
            link = nav;
            // A link outside any list still gets level 1, the lowest a level goes.
            entry = {{}, lists > 0 ? lists : 1, Target(path, AttributeOf(r, L1("href")))};
          }
        } else if (r.name() == L1("nav") && HasType(r, {"toc", "doc-toc"})) {
          nav = 1;
        }
        break;
      case QXmlStreamReader::EndElement:
        if (nav == 0) break;
        if (nav == link) {
          link = 0;
          entry.title = Squeezed(entry.title);
          entries.push_back(std::move(entry));
        }
        if (r.name() == L1("ol") || r.name() == L1("ul")) --lists;
        if (--nav == 0) done = true;
        break;
      case QXmlStreamReader::Characters:
        if (link > 0) entry.title += Cp1251Of(r.text());
        break;
      default:
        break;
    }
  }
  return entries;
}

std::vector<TocEntry> ReadNcxToc(const QByteArray& xml, const std::string& path) {
  std::vector<TocEntry> entries;
  QXmlStreamReader r(xml);
  LimitReader(r);
  // Indices rather than pointers, because adding an entry may move the vector's storage.
  std::vector<size_t> open;  // the entries of the navPoints we are inside
  bool label = false;
  while (!r.atEnd()) {
    switch (r.readNext()) {
      case QXmlStreamReader::StartElement:
        if (r.name() == L1("navPoint")) {
          open.push_back(entries.size());
          // Added at the start tag, so a parent comes before its children, and its level is the
          // number of navPoints open, itself included.
          entries.push_back({{}, static_cast<int>(open.size()), {}});
        } else if (!open.empty() && r.name() == L1("text")) {
          // Only the first text fills the title; a later one finds it taken and is ignored.
          label = entries[open.back()].title.empty();
        } else if (!open.empty() && r.name() == L1("content")) {
          entries[open.back()].target = Target(path, AttributeOf(r, L1("src")));
        }
        break;
      case QXmlStreamReader::EndElement:
        if (r.name() == L1("navPoint") && !open.empty()) open.pop_back();
        if (r.name() == L1("text")) label = false;
        break;
      case QXmlStreamReader::Characters:
        if (label && !open.empty()) entries[open.back()].title += Cp1251Of(r.text());
        break;
      default:
        break;
    }
  }
  // Squeezed only now, since a title may arrive in several pieces and the spaces between them
  // matter until it is whole.
  for (TocEntry& e : entries) e.title = Squeezed(e.title);
  return entries;
}

}  // namespace chtets
