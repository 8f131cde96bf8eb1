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

// Sets what an XML reader of outside input may do: entities it declares
// expand to no more than a few thousand characters, and nothing outside the
// document is ever fetched (the reader has no resolver).
void LimitReader(QXmlStreamReader& r);

}  // namespace chtets
