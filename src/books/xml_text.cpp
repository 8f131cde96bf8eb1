/*
 * Feeds XML to a QXmlStreamReader in pieces and converts what comes out to CP1251. XmlPieces wraps
 * the reader, and ReadTokens calls Next until the document ends, a fault stops it or the caller is
 * full. LimitReader is called on a reader before its first token.
 */
#include "books/xml_text.h"

#include <algorithm>
#include <utility>

#include "base/cp1251.h"

namespace chtets {

std::string Cp1251Of(QStringView text) {
  return Utf16ToCp1251(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<size_t>(text.size())));
}

QStringView AttributeOf(const QXmlStreamReader& r, QLatin1StringView name) {
  const QXmlStreamAttributes& attributes = r.attributes();
  for (const QXmlStreamAttribute& a : attributes) {
    if (a.name() == name) return a.value();
  }
  return {};
}

// The five entities built into XML, such as amp and lt, are not in the table, because the reader
// resolves them itself.
std::string NamedEntity(QStringView name) {
  static const std::pair<QLatin1StringView, char16_t> kEntities[] = {
      {QLatin1StringView("nbsp"), u' '},       {QLatin1StringView("mdash"), u'\u2014'},
      {QLatin1StringView("ndash"), u'\u2013'}, {QLatin1StringView("laquo"), u'\u00ab'},
      {QLatin1StringView("raquo"), u'\u00bb'}, {QLatin1StringView("hellip"), u'\u2026'},
      {QLatin1StringView("bdquo"), u'\u201e'}, {QLatin1StringView("ldquo"), u'\u201c'},
      {QLatin1StringView("rdquo"), u'\u201d'}, {QLatin1StringView("lsquo"), u'\u2018'},
      {QLatin1StringView("rsquo"), u'\u2019'}, {QLatin1StringView("copy"), u'\u00a9'},
      {QLatin1StringView("shy"), u'\u00ad'},   {QLatin1StringView("thinsp"), u' '},
      {QLatin1StringView("ensp"), u' '},       {QLatin1StringView("emsp"), u' '},
      {QLatin1StringView("deg"), u'\u00b0'},   {QLatin1StringView("sect"), u'\u00a7'},
      {QLatin1StringView("middot"), u'\u00b7'}, {QLatin1StringView("times"), u'\u00d7'},
  };
  for (const auto& [entity, c] : kEntities) {
    if (name == entity) return Utf16ToCp1251(std::u16string_view(&c, 1));
  }
  return {};
}

QXmlStreamReader::TokenType XmlPieces::Next() {
  for (;;) {
    const QXmlStreamReader::TokenType token = r_.readNext();
    // Running out of data is reported as a premature end, which the reader recovers from once more
    // is added. A new reader has none, so the first call feeds the first piece. 150000 bytes go in
    // as 65536, 65536 and 18928; after that, a premature end is real and is returned.
    if (token != QXmlStreamReader::Invalid ||
        r_.error() != QXmlStreamReader::PrematureEndOfDocumentError || fed_ >= xml_.size()) {
      return token;
    }
    const size_t n = std::min(kPiece, xml_.size() - fed_);
    r_.addData(QByteArray(xml_.data() + fed_, static_cast<qsizetype>(n)));
    fed_ += n;
  }
}

// Goes through Next instead of the reader's own skipping, which would stop where a piece runs out.
// It starts at 1 for the element itself, and a fault ends it early, so it cannot loop on a damaged
// document.
void XmlPieces::SkipElement() {
  for (int depth = 1; depth > 0;) {
    switch (Next()) {
      case QXmlStreamReader::StartElement:
        ++depth;
        break;
      case QXmlStreamReader::EndElement:
        --depth;
        break;
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::EndDocument:
        return;
      default:
        break;
    }
  }
}

void LimitReader(QXmlStreamReader& r) {
  // Makes name() the local name, so "x:p" is matched as "p", and fills namespaceUri().
  r.setNamespaceProcessing(true);
  r.setEntityExpansionLimit(4096);
}

}  // namespace chtets
