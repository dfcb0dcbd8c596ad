/*
 * Puts pictures on the desktop's clipboard through Qt, by way of one shared object.
 */
#include "Clipbrd.h"

#include "SysUtils.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vcl {

void TClipboard::Assign(const TGraphic& graphic) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw Exception("Cannot open clipboard");
    clipboard->setImage(graphic.ToImage(), QClipboard::Clipboard);
    // setImage() reports no result, so ownership afterwards tells whether the clipboard was taken.
    if (!clipboard->ownsClipboard()) throw Exception("Cannot open clipboard");
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}

} // namespace vcl
