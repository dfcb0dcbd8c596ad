#include "ColorConversion.h"

#include <QApplication>
#include <QPalette>

#include <utility>

namespace vcl {

namespace {
// The palette role that stands for each system colour (its COLOR_ index); any other is the
// window background.
constexpr std::pair<int, QPalette::ColorRole> SystemColours[] = {
    {0, QPalette::Dark},             // scroll bar
    {1, QPalette::Window},           // background
    {2, QPalette::Highlight},        // active caption
    {3, QPalette::Mid},              // inactive caption
    {4, QPalette::Window},           // menu
    {5, QPalette::Base},             // window
    {6, QPalette::Shadow},           // window frame
    {7, QPalette::WindowText},       // menu text
    {8, QPalette::Text},             // window text
    {9, QPalette::HighlightedText},  // caption text
    {12, QPalette::Dark},            // app workspace
    {13, QPalette::Highlight},       // highlight
    {14, QPalette::HighlightedText}, // highlight text
    {15, QPalette::Button},          // button face
    {16, QPalette::Dark},            // button shadow
    {17, QPalette::PlaceholderText}, // gray text
    {18, QPalette::ButtonText},      // button text
    {20, QPalette::Light},           // button highlight
};
} // namespace

QColor ToQColor(TColor color) {
    if (color >= 0) return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette pal = QApplication::palette();
    for (const auto& [index, role] : SystemColours)
        if (index == -color - 1) return pal.color(role);
    return pal.color(QPalette::Window);
}

TColor FromQColor(const QColor& color) {
    return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace vcl
