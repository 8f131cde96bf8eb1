/*
 * Builds a font from a layout name, a point size and a weight, with an ordered list of families to
 * fall back on.
 */
#include "ui/fonts.h"

#include <QStringList>
#include <cstring>

namespace chtets {
namespace {

// The match is exact and case-sensitive; a family not listed here comes back alone, without
// substitutes.
QStringList WithSubstitutes(const char* family) {
  QStringList families{QString::fromLatin1(family)};
  if (std::strcmp(family, "Arial") == 0) {
    families << "Liberation Sans"
             << "Arimo"
             << "Nimbus Sans"
             << "DejaVu Sans";
  } else if (std::strcmp(family, "MS Sans Serif") == 0) {
    families << "Microsoft Sans Serif"
             << "Liberation Sans"
             << "Nimbus Sans"
             << "DejaVu Sans";
  } else if (std::strcmp(family, "MS Serif") == 0) {
    families << "Liberation Serif"
             << "Tinos"
             << "Nimbus Roman"
             << "DejaVu Serif";
  }
  return families;
}

}  // namespace

QFont LayoutFont(const char* family, double points, bool bold) {
  QFont font;
  // Qt tries the families in order, so the named one must stay first.
  font.setFamilies(WithSubstitutes(family));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

}  // namespace chtets
