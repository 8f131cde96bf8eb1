#pragma once

#include <QStringView>
#include <QXmlStreamReader>
#include <string>
#include <string_view>

namespace chtets {

// Text of the XML reader in the reader's CP1251.
std::string Cp1251Of(QStringView text);

// The value of the attribute of the element just started whose local name
// is name, in any namespace; empty when it has none.
QStringView AttributeOf(const QXmlStreamReader& r, QLatin1StringView name);

// The text of an entity that XHTML names and a document may use without
// declaring it ("nbsp", "mdash", ...), in CP1251; empty for any other.
std::string NamedEntity(QStringView name);

// Hands a document to an XML reader a piece at a time, so that the reader
// never holds more of it decoded than a piece. The document must outlive it.
class XmlPieces {
 public:
  XmlPieces(QXmlStreamReader& r, std::string_view xml) : r_(r), xml_(xml) {}

  // The reader's next token, more of the document added as it runs out;
  // Invalid at a fault or a document cut short, EndDocument at its end.
  QXmlStreamReader::TokenType Next();
  // Passes over the rest of the element just started, its end included.
  void SkipElement();

 private:
  static constexpr size_t kPiece = size_t{1} << 16;
  QXmlStreamReader& r_;
  std::string_view xml_;
  size_t fed_ = 0;
};

// Reads the document's tokens to its end, a fault, or until full() holds,
// handing them to parser: Start() and End() for an element's start and end,
// Text() with the CP1251 text of characters and of a named entity.
template <class Full, class Parser>
void ReadTokens(XmlPieces& pieces, const QXmlStreamReader& r, Full full, Parser& parser) {
  for (bool more = true; more && !full();) {
    switch (pieces.Next()) {
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::EndDocument:
        more = false;
        break;
      case QXmlStreamReader::StartElement:
        parser.Start();
        break;
      case QXmlStreamReader::EndElement:
        parser.End();
        break;
      case QXmlStreamReader::Characters:
        parser.Text(Cp1251Of(r.text()));
        break;
      case QXmlStreamReader::EntityReference:
        parser.Text(NamedEntity(r.name()));
        break;
      default:
        break;
    }
  }
}

// Sets what an XML reader of outside input may do: entities it declares
// expand to no more than a few thousand characters, and nothing outside the
// document is ever fetched (the reader has no resolver).
void LimitReader(QXmlStreamReader& r);

}  // namespace chtets
