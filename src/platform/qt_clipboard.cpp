/*
 * Passes text between the reader and the desktop's clipboard, converting between CP1251 and
 * Unicode on the way.
 */
#include "platform/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/qt_text.h"

namespace chtets {

bool QtClipboard::SetText(const std::string& cp1251) {
  QGuiApplication::clipboard()->setText(ToQString(cp1251));
  return true;
}

std::string QtClipboard::Text() { return FromQString(QGuiApplication::clipboard()->text()); }

}  // namespace chtets
