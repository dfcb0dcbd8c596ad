// Colour values of the system as Qt colours and back.
#pragma once

#include "Colors.h"

#include <QColor>

namespace vcl {

// System colours come from the desktop's palette.
QColor ToQColor(TColor color);
// The colour value of an RGB colour the user picked.
TColor FromQColor(const QColor& color);

} // namespace vcl
