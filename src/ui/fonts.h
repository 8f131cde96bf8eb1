#pragma once

#include <QFont>

namespace chtets {

// The window's fonts by the names the layout gives them, each followed by
// look-alikes a Linux desktop has (metric twins first), so that a machine
// without the named font shows the nearest one it has.
QFont LayoutFont(const char* family, double points, bool bold = false);

}  // namespace chtets
