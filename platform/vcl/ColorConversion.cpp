#include "ColorConversion.h"

#include <QApplication>
#include <QPalette>

namespace vcl {

QColor ToQColor(TColor color) {
    if (color >= 0) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette pal = QApplication::palette();
    switch (-color - 1) {
    case 0:
        return pal.color(QPalette::Dark); // scroll bar
    case 1:
        return pal.color(QPalette::Window); // background
    case 2:
        return pal.color(QPalette::Highlight); // active caption
    case 3:
        return pal.color(QPalette::Mid); // inactive caption
    case 4:
        return pal.color(QPalette::Window); // menu
    case 5:
        return pal.color(QPalette::Base); // window
    case 6:
        return pal.color(QPalette::Shadow); // window frame
    case 7:
        return pal.color(QPalette::WindowText); // menu text
    case 8:
        return pal.color(QPalette::Text); // window text
    case 9:
        return pal.color(QPalette::HighlightedText); // caption text
    case 12:
        return pal.color(QPalette::Dark); // app workspace
    case 13:
        return pal.color(QPalette::Highlight); // highlight
    case 14:
        return pal.color(QPalette::HighlightedText); // highlight text
    case 15:
        return pal.color(QPalette::Button); // button face
    case 16:
        return pal.color(QPalette::Dark); // button shadow
    case 17:
        return pal.color(QPalette::PlaceholderText); // gray text
    case 18:
        return pal.color(QPalette::ButtonText); // button text
    case 20:
        return pal.color(QPalette::Light); // button highlight
    default:
        return pal.color(QPalette::Window);
    }
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace vcl
