// The fonts of the forms' resources. A resource gives a platform font ("MS Sans Serif",
// "System") in points of the old platform's screen of 96 dots per inch; there it stood for a
// whole number of pixels, and here it stays that many pixels on any screen.
#pragma once

class QWidget;

namespace vcl {

// Gives a platform font set on the widget (not one it inherits) in points the pixel size it
// had on the old platform; any other font stays as it is.
void UseFormFontPixels(QWidget* widget);

} // namespace vcl
