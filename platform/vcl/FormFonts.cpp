#include "FormFonts.h"

#include <QFont>
#include <QWidget>

#include <cmath>

namespace vcl {

namespace {
constexpr double OldScreenDotsPerInch = 96, PointsPerInch = 72;

bool IsPlatformFont(const QFont& font) {
    const QString family = font.family();
    return family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 ||
           family.compare("System", Qt::CaseInsensitive) == 0;
}
} // namespace

void UseFormFontPixels(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_SetFont)) return;
    QFont font = widget->font();
    const double points = font.pointSizeF();
    if (points <= 0 || !IsPlatformFont(font)) return;
    // Rounded half away from zero, as the old platform scaled sizes.
    font.setPixelSize(static_cast<int>(std::lround(points * OldScreenDotsPerInch / PointsPerInch)));
    widget->setFont(font);
}

} // namespace vcl
