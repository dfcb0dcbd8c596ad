// Bitmap buttons: a kind gives a button the glyph the platform draws for that answer.
#pragma once

class QAbstractButton;

namespace vcl {

enum TBitBtnKind { bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose };

// The glyph of the kind; the caption stays the button's own.
void SetKind(QAbstractButton* button, TBitBtnKind kind);
// Clicks the button from the message loop, once the event at hand has been handled.
void PostClick(QAbstractButton* button);

} // namespace vcl
