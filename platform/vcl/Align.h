// Alignment of a control within its parent: kept as the parent is resized.
#pragma once

class QWidget;

namespace vcl {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// Top and bottom controls take the parent's width at their own height; a client control fills
// what they leave.
void SetAlign(QWidget* control, TAlign align);

} // namespace vcl
