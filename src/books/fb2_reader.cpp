#include "books/fb2_reader.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <array>
#include <utility>
#include <vector>

#include "books/book_lines.h"
#include "books/xml_text.h"
#include "base/cp1251.h"

namespace chtets {
namespace {

using L1 = QLatin1StringView;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The end of an XML prolog at the start of text ("<?xml ... ?>"), 0 if none.
size_t PrologEnd(std::string_view text) {
  if (text.substr(0, 5) != "<?xml") return 0;
  const size_t end = text.find("?>");
  return end == std::string_view::npos || end > 1024 ? 0 : end + 2;
}

// The encoding a prolog declares, in lower case; empty when none.
std::string DeclaredEncoding(std::string_view prolog) {
  const size_t at = prolog.find("encoding");
  if (at == std::string_view::npos) return {};
  const size_t open = prolog.find_first_of("\"'", at);
  if (open == std::string_view::npos) return {};
  const size_t close = prolog.find(prolog[open], open + 1);
  if (close == std::string_view::npos) return {};
  return Lower(prolog.substr(open + 1, close - open - 1));
}

// The FictionBook as UTF-8 without its prolog (blanked, so that the lines
// keep their numbers), and the encoding it was in; false when the prolog
// names one the reader does not know.
bool ToUtf8(std::string& bytes, int16_t& encoding) {
  const auto b = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const bool le_mark = bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE;
  const bool be_mark = bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF;
  const bool zeros = bytes.size() >= 2 && (b(0) == 0 || b(1) == 0);
  if (le_mark || be_mark || zeros) {
    const bool be = be_mark || (!le_mark && b(0) == 0);
    std::string text = Utf16BytesToCp1251(std::string_view(bytes).substr(le_mark || be_mark ? 2 : 0), be);
    bytes = Cp1251ToUtf8(text);
    encoding = kEncodingUtf16;
  } else {
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) bytes.erase(0, 3);
    const std::string declared = DeclaredEncoding(std::string_view(bytes).substr(0, PrologEnd(bytes)));
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii" ||
        declared == "ascii" || declared == "utf-16") {
      // A UTF-16 prolog over bytes with no zeros in them: the bytes say UTF-8.
      encoding = kEncodingUtf8;
    } else if (declared == "windows-1251" || declared == "cp1251" || declared == "x-cp1251") {
      bytes = Cp1251ToUtf8(bytes);
      encoding = kEncodingWin;
    } else if (declared == "koi8-r" || declared == "koi8r") {
      Koi8rToAnsiInPlace(bytes);
      bytes = Cp1251ToUtf8(bytes);
      encoding = kEncodingKoi8r;
    } else if (declared == "ibm866" || declared == "cp866") {
      OemToAnsiInPlace(bytes);
      bytes = Cp1251ToUtf8(bytes);
      encoding = kEncodingDos;
    } else {
      return false;
    }
  }
  // The text is UTF-8 now, whatever the prolog said.
  const size_t end = PrologEnd(bytes);
  for (size_t i = 0; i < end; ++i) {
    if (bytes[i] != '\n') bytes[i] = ' ';
  }
  return true;
}

// Joins the parts of a title ("Глава 1", "В дороге") as one line.
void AppendPart(std::string& title, const std::string& part) {
  if (part.empty()) return;
  if (!title.empty()) {
    const char last = title.back();
    if (last != '.' && last != '!' && last != '?' && last != ':' && last != '\x85') title += '.';
    title += ' ';
  }
  title += part;
}


class Fb2Parser {
  // The token loop calls Start, End and Text.
  template <class Full, class Parser>
  friend void chtets::ReadTokens(XmlPieces&, const QXmlStreamReader&, Full, Parser&);

 public:
  Fb2Parser(std::string_view xml, BookText& book) : pieces_(r_, xml), book_(book) {
    LimitReader(r_);
    // The text is never longer than its XML.
    out_.Reserve(xml.size());
  }

  // Reads the document; then the reader lets go of it.
  void Run() {
    ReadTokens(pieces_, r_, [this] { return out_.Full(); }, *this);
    if (r_.hasError()) {
      book_.problem = BookProblem::kDamaged;
      book_.problem_line = static_cast<int32_t>(r_.lineNumber());
    }
    r_.clear();
  }

  // The book's text and description, once the document is read.
  void Finish() {
    std::string author;
    for (const std::string& a : authors_) {
      if (a.empty()) continue;
      if (!author.empty()) author += ", ";
      author += a;
    }
    book_.info.author = author;
    book_.info.title = Squeezed(book_title_);
    book_.text = out_.Finish(TitleLine(book_.info.author, book_.info.title), book_.info.chapters);
  }

 private:
  void Start() {
    const QStringView name = r_.name();
    ++depth_;
    if (name == L1("binary") || name == L1("image") || name == L1("stylesheet")) {
      pieces_.SkipElement();
      --depth_;
      return;
    }
    if (depth_ == 2 && name == L1("description")) description_ = true;
    if (description_) {
      StartDescription(name);
      return;
    }
    if (name == L1("body")) {
      ++bodies_;
      const QStringView body_name = AttributeOf(r_, L1("name"));
      const bool notes = bodies_ > 1 && (body_name == L1("notes") || body_name == L1("comments"));
      out_.SetNotes(notes);
      sections_ = 0;
    } else if (name == L1("section")) {
      out_.EndLine();
      ++sections_;
    } else if (name == L1("title")) {
      title_ = true;
      title_text_.clear();
      part_.clear();
    } else if (name == L1("a") && AttributeOf(r_, L1("type")) == L1("note")) {
      note_ref_ = true;
      part_.clear();
    } else if (name == L1("stanza") || name == L1("poem") || name == L1("empty-line")) {
      if (name == L1("poem")) ++poems_;
      out_.EmptyLine();
    } else if (IsBlock(name)) {
      EndBlock();
    }
  }

  void End() {
    const QStringView name = r_.name();
    --depth_;
    if (description_) {
      EndDescription(name);
      if (depth_ == 1 && name == L1("description")) description_ = false;
      return;
    }
    if (name == L1("title") && title_) {
      title_ = false;
      TakeTitlePart();
      EndTitle();
    } else if (name == L1("a") && note_ref_) {
      note_ref_ = false;
      NoteMark();
    } else if (name == L1("poem")) {
      if (poems_ > 0) --poems_;
      out_.EmptyLine();
    } else if (name == L1("section")) {
      out_.EndLine();
      if (sections_ > 0) --sections_;
    } else if (name == L1("body")) {
      out_.SetNotes(false);
    } else if (IsBlock(name)) {
      EndBlock();
    }
  }

  void Text(const std::string& text) {
    if (description_) {
      if (field_ != nullptr) *field_ += text;
    } else if (title_ || note_ref_) {
      part_ += text;
    } else {
      out_.Add(text);
    }
  }

  // A title: of a section, a chapter; of a body, already in the first line
  // (the book's) or replaced by "Примечания" (the notes'); of a poem or a
  // stanza, or in the notes, a line of its own.
  // The words gathered since the last block go to the title.
  void TakeTitlePart() {
    AppendPart(title_text_, Squeezed(part_));
    part_.clear();
  }

  // A paragraph (or a title's line) ends.
  void EndBlock() {
    if (title_) {
      TakeTitlePart();
    } else {
      out_.EndLine();
    }
  }

  void EndTitle() {
    if (sections_ == 0 && poems_ == 0) return;
    if (out_.InNotes() || poems_ > 0) {
      out_.Line(title_text_);
    } else {
      out_.Heading(title_text_, sections_);
    }
  }

  // A reference to a note: "[1]", which the voice passes over.
  void NoteMark() {
    std::string mark = Squeezed(part_);
    while (!mark.empty() && (mark.front() == '[' || mark.front() == '{' || mark.front() == '(')) {
      mark.erase(0, 1);
    }
    while (!mark.empty() && (mark.back() == ']' || mark.back() == '}' || mark.back() == ')')) {
      mark.pop_back();
    }
    if (mark.empty()) return;
    out_.Add("[" + mark + "]");
  }

  void StartDescription(QStringView name) {
    if (name == L1("title-info")) title_info_ = true;
    if (!title_info_) return;
    if (name == L1("author")) {
      authors_.emplace_back();
      names_ = {};
    } else if (name == L1("book-title")) {
      field_ = &book_title_;
    } else if (name == L1("first-name")) {
      field_ = &names_[0];
    } else if (name == L1("middle-name")) {
      field_ = &names_[1];
    } else if (name == L1("last-name")) {
      field_ = &names_[2];
    } else if (name == L1("nickname")) {
      field_ = &names_[3];
    }
  }

  void EndDescription(QStringView name) {
    field_ = nullptr;
    if (name == L1("title-info")) title_info_ = false;
    if (!title_info_ || name != L1("author") || authors_.empty()) return;
    std::string full;
    for (int k = 0; k < 3; ++k) AppendWord(full, Squeezed(names_[k]));
    if (full.empty()) full = Squeezed(names_[3]);
    authors_.back() = full;
  }

  static void AppendWord(std::string& text, const std::string& word) {
    if (word.empty()) return;
    if (!text.empty()) text += ' ';
    text += word;
  }

  static bool IsBlock(QStringView name) {
    return name == L1("p") || name == L1("v") || name == L1("subtitle") ||
           name == L1("text-author") || name == L1("td") || name == L1("th") ||
           name == L1("tr") || name == L1("table") || name == L1("date") ||
           name == L1("epigraph") || name == L1("cite") || name == L1("annotation");
  }

  QXmlStreamReader r_;
  XmlPieces pieces_;
  BookText& book_;
  BookLines out_;
  int depth_ = 0;
  int bodies_ = 0;
  int sections_ = 0;
  int poems_ = 0;
  bool description_ = false;
  bool title_info_ = false;
  bool title_ = false;
  bool note_ref_ = false;
  std::string title_text_;
  std::string part_;
  std::string* field_ = nullptr;
  std::string book_title_;
  std::vector<std::string> authors_;
  std::array<std::string, 4> names_;
};

}  // namespace

bool LooksLikeFb2(std::string_view bytes) {
  std::string head(bytes.substr(0, 4096));
  const bool wide = head.size() >= 2 && (head[0] == 0 || head[1] == 0 ||
                                         (head[0] == '\xFF' && head[1] == '\xFE') ||
                                         (head[0] == '\xFE' && head[1] == '\xFF'));
  if (wide) {
    const bool be = head[0] == 0 || head[0] == '\xFE';
    head = Utf16BytesToCp1251(std::string_view(head).substr(head[0] == 0 || head[1] == 0 ? 0 : 2), be);
  }
  const size_t root = head.find("<FictionBook");
  if (root == std::string::npos) return false;
  // Only a prolog, comments, a DOCTYPE and white space may come before it.
  const size_t first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return first != std::string::npos && head[first] == '<';
}

void ReadFb2(std::string bytes, BookText& book) {
  book.kind = kBookFb2;
  if (!ToUtf8(bytes, book.encoding)) {
    book.problem = BookProblem::kUnknownEncoding;
    return;
  }
  Fb2Parser parser(bytes, book);
  parser.Run();
  // The XML is done with before the text is put together.
  std::string().swap(bytes);
  parser.Finish();
}

}  // namespace chtets
