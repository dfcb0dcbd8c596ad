#include "Canvas.h"

#include "ColorConversion.h"
#include "SysUtils.h"
#include "Text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace vcl {

namespace {
// Bitmaps hold crisp pixels: text is drawn without smoothing.
QFont BitmapFont(const TFont& font) {
    QFont f = ToQFont(font);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Measures on an image so that sizes match what is drawn on bitmaps.
QFontMetrics Metrics(const TFont& font) {
    static const QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(BitmapFont(font), &device);
}

// Qt cannot paint on indexed images: paint on a true-colour copy and store it back.
template <class F> void Paint(TBitmap& target, F&& paint) {
    if (target.Empty()) return;
    QImage image = target.ToImage().convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint(painter);
    }
    target = TBitmap::FromImage(image, target.PixelBits());
}

int BytesPerPixel(int pixelBits) {
    return pixelBits <= 8 ? 1 : pixelBits <= 16 ? 2 : 4;
}
} // namespace

bool CanHoldBitmap(long long width, long long height) {
    return width >= 0 && height >= 0 && width <= MaxBitmapSide && height <= MaxBitmapSide &&
           width * height <= MaxBitmapPixels;
}

int TextWidth(const TFont& font, const std::string& text) {
    return Metrics(font).horizontalAdvance(FromAnsi(text));
}

int TextHeight(const TFont& font) {
    return Metrics(font).height();
}

TBitmap WhiteBitmap(int width, int height, int pixelBits) {
    TBitmap bitmap(width, height, pixelBits);
    if (bitmap.Empty()) return bitmap;
    if (pixelBits <= 8) {
        // White is whichever palette entry the depth's colours put nearest.
        QImage image(width, height, QImage::Format_RGB32);
        if (image.isNull()) throw EOutOfMemory();
        image.fill(Qt::white);
        return TBitmap::FromImage(image, pixelBits);
    }
    // True colour is filled in place: a picture at the edits' limit is held only once.
    const uint16_t white16 = pixelBits == 15 ? 0x7FFF : 0xFFFF;
    for (int y = 0; y < height; ++y) {
        uint8_t* line = bitmap.ScanLine(y);
        if (pixelBits > 16)
            std::memset(line, 0xFF, 4 * static_cast<size_t>(width));
        else
            for (int x = 0; x < width; ++x)
                std::memcpy(line + 2 * x, &white16, 2);
    }
    return bitmap;
}

void Draw(TBitmap& target, int x, int y, const TBitmap& source) {
    if (source.Empty()) return;
    Paint(target, [&](QPainter& p) { p.drawImage(x, y, source.ToImage()); });
}

void TextOut(TBitmap& target, int x, int y, const std::string& text, const TFont& font) {
    Paint(target, [&](QPainter& p) {
        QFont f = BitmapFont(font);
        p.setFont(f);
        p.setPen(ToQColor(font.Color));
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(Qt::white);
        p.drawText(QPoint(x, y + QFontMetrics(f, p.device()).ascent()), FromAnsi(text));
    });
}

void StretchDraw(TBitmap& target, const TBitmap& source) {
    if (source.Empty() || target.Empty()) return;
    QImage scaled =
        source.ToImage()
            .convertToFormat(QImage::Format_RGB32)
            .scaled(target.Width(), target.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scaled.isNull()) throw EOutOfMemory();
    target = TBitmap::FromImage(scaled, target.PixelBits());
}

void InvertBitmap(TBitmap& bitmap) {
    const int bits = bitmap.PixelBits();
    for (int y = 0; y < bitmap.Height(); ++y) {
        uint8_t* line = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bits <= 8) {
                line[x] ^= static_cast<uint8_t>((1u << bits) - 1);
            } else if (bits <= 16) {
                uint16_t v;
                std::memcpy(&v, line + 2 * x, 2);
                v ^= bits == 15 ? 0x7FFF : 0xFFFF;
                std::memcpy(line + 2 * x, &v, 2);
            } else {
                // Blue, green, red; the unused fourth byte stays as it is.
                for (int c = 0; c < 3; ++c)
                    line[4 * x + c] ^= 0xFF;
            }
        }
    }
}

void CropBitmap(TBitmap& bitmap, int left, int top, int width, int height) {
    TBitmap result(width, height, bitmap.PixelBits());
    result.SetPalette(bitmap.Palette());
    const int bpp = BytesPerPixel(bitmap.PixelBits());
    const int x0 = std::max(left, 0), x1 = std::min(left + width, bitmap.Width());
    const int y0 = std::max(top, 0), y1 = std::min(top + height, bitmap.Height());
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::memcpy(result.ScanLine(y - top) + (x0 - left) * bpp, bitmap.ScanLine(y) + x0 * bpp,
                    static_cast<size_t>(x1 - x0) * bpp);
    bitmap = std::move(result);
}

} // namespace vcl
