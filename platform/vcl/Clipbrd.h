// The clipboard of the desktop, as the component library hands it out.
#pragma once

#include "Graphics.h"

namespace vcl {

class TClipboard {
  public:
    // Puts the graphic on the clipboard as a picture, replacing what it held. Raises Exception
    // "Cannot open clipboard" when the program cannot take the clipboard.
    void Assign(const TGraphic& graphic);
};

// The program's one clipboard object.
TClipboard* Clipboard();

} // namespace vcl
