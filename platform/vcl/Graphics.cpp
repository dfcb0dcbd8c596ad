/*
 * Carries out the bitmap, the default file and drawing behaviour of graphics, and the table from
 * which a picture chooses a graphic by file extension. Loading a picture looks up the extension,
 * makes an empty graphic from the factory found and lets it read the file through its own stream
 * method. A bitmap keeps its pixels in a QImage and its depth beside it, since several depths
 * share one storage format.
 */
#include "Graphics.h"

#include "BitmapFile.h"
#include "Icon.h"
#include "Metafile.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <win/Memory.h>

#include <map>

namespace vcl {

void TGraphic::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead);
    LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
    stream.Close();
}

namespace {
// Depths 1, 4 and 8 all take a byte per pixel, so the depth cannot be read back from the format.
// Callers ask for the format before changing anything, so a bad depth raises with the bitmap
// untouched.
QImage::Format StorageFormat(int pixelBits) {
    switch (pixelBits) {
    case 1:
    case 4:
    case 8:
        return QImage::Format_Indexed8;
    case 15:
        return QImage::Format_RGB555;
    case 16:
        return QImage::Format_RGB16;
    case 24:
    case 32:
        return QImage::Format_RGB32;
    default:
        throw EInvalidGraphic("Invalid bitmap depth " + std::to_string(pixelBits));
    }
}

int BytesPerPixel(QImage::Format format) {
    return format == QImage::Format_Indexed8 ? 1 : format == QImage::Format_RGB32 ? 4 : 2;
}
} // namespace

void TBitmap::SetSize(int width, int height, int pixelBits) {
    QImage::Format format = StorageFormat(pixelBits);
    pixelBits_ = pixelBits;
    // The new depth is kept even when the bitmap becomes empty.
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    // Memory the machine does not have would be taken by the kernel's out-of-memory killer, not
    // by a failed allocation: such a picture is refused before it is allocated.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                           static_cast<uint64_t>(BytesPerPixel(format));
    // The product is 64-bit because large sizes overflow an int: 40000 x 30000 at 32 bits needs
    // 4,800,000,000 bytes. An answer of 0 skips the check.
    const uint64_t available = win::GetFreeSpace(0);
    if (available != 0 && bytes > available) throw EOutOfMemory();
    QImage image(width, height, format);
    if (image.isNull()) throw EOutOfMemory();
    image.fill(0);
    if (format == QImage::Format_Indexed8) {
        // The table is full for the depth (2, 16 or 256 entries), so each index the depth allows
        // has a colour.
        QList<QRgb> table(1 << std::min(pixelBits, 8), qRgb(0, 0, 0));
        if (pixelBits == 1) table[1] = qRgb(255, 255, 255);
        image.setColorTable(table);
    }
    image_ = std::move(image);
}

// Other depths go through SetSize: indexed ones need a colour table, and 16-bit rows can end in
// padding the caller may not write (5 pixels take 10 bytes, stored as 12).
void TBitmap::SetSizeUncleared(int width, int height, int pixelBits) {
    if ((pixelBits != 24 && pixelBits != 32) || width <= 0 || height <= 0)
        return SetSize(width, height, pixelBits);
    QImage image(width, height, StorageFormat(pixelBits));
    if (image.isNull()) throw EOutOfMemory();
    pixelBits_ = pixelBits;
    image_ = std::move(image);
}

std::vector<TPaletteEntry> TBitmap::Palette() const {
    std::vector<TPaletteEntry> result;
    if (image_.format() != QImage::Format_Indexed8) return result;
    for (QRgb c : image_.colorTable())
        result.push_back({static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                          static_cast<uint8_t>(qBlue(c))});
    return result;
}

// Has no effect on an empty bitmap, so the size must be set first. At 4 bits, 16 entries are kept:
// surplus ones are dropped and absent ones become black.
void TBitmap::SetPalette(const std::vector<TPaletteEntry>& palette) {
    if (image_.format() != QImage::Format_Indexed8) return;
    size_t n = size_t{1} << std::min(pixelBits_, 8);
    QList<QRgb> table(static_cast<qsizetype>(n), qRgb(0, 0, 0));
    for (size_t i = 0; i < n && i < palette.size(); ++i)
        table[static_cast<qsizetype>(i)] = qRgb(palette[i].Red, palette[i].Green, palette[i].Blue);
    image_.setColorTable(table);
}

void TBitmap::SaveToStream(TStream& stream) {
    WriteBitmapFile(*this, stream);
}

void TBitmap::LoadFromStream(TStream& stream) {
    ReadBitmapFile(stream, *this);
}

// Smoothing is requested only when the picture is scaled; the hint then stays set on the painter.
void TGraphic::Draw(QPainter& painter, const QRect& target) const {
    const QImage image = ToImage();
    if (target.size() != image.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

std::unique_ptr<TGraphic> TGraphic::Clone() const {
    return std::make_unique<TBitmap>(TBitmap::FromImage(ToImage(), 32));
}

// The returned image shares its pixels until one side is written to, when Qt makes the copy.
QImage TBitmap::ToImage() const {
    return image_;
}

TBitmap TBitmap::FromImage(const QImage& image, int pixelBits) {
    TBitmap bmp;
    QImage::Format format = StorageFormat(pixelBits);
    bmp.pixelBits_ = pixelBits;
    if (image.isNull()) {
        bmp.image_ = QImage();
        return bmp;
    }
    if (format == QImage::Format_Indexed8) {
        QImage converted =
            image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
                    image.format() == QImage::Format_MonoLSB
                ? image.convertToFormat(QImage::Format_Indexed8)
                : image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        // At 4 bits the limit is 16 colours: the first 16 of the new table are kept and the source
        // is mapped onto them. At 8 bits the limit is 256, which an indexed image cannot exceed.
        if (converted.colorCount() > (1 << pixelBits)) {
            // Too many colours for the depth: reduce through a fresh quantisation.
            converted = image.convertToFormat(QImage::Format_RGB32)
                            .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
            QList<QRgb> table = converted.colorTable();
            table.resize(1 << pixelBits);
            converted = image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
        }
        bmp.image_ = converted;
    } else {
        bmp.image_ = image.convertToFormat(format);
    }
    // A null source has already returned, so a null image here means the conversion failed.
    if (bmp.image_.isNull()) throw EOutOfMemory();
    return bmp;
}

namespace {
struct Format {
    std::string description;
    TPicture::Factory factory;
};
// Built on first use, so a registration made during static initialisation finds the table ready.
std::map<std::string, Format>& Formats() {
    static std::map<std::string, Format> formats = [] {
        std::map<std::string, Format> f;
        f["bmp"] = {"Bitmaps", [] { return std::make_unique<TBitmap>(); }};
        f["ico"] = {"Icons", [] { return std::make_unique<TIcon>(); }};
        f["wmf"] = {"Metafiles", [] { return std::make_unique<TMetafile>(); }};
        return f;
    }();
    return formats;
}
// ".BMP" and "bmp" both give "bmp"; only one leading dot is removed.
std::string KeyOf(const std::string& extension) {
    std::string e = LowerCase(extension);
    if (!e.empty() && e[0] == '.') e.erase(0, 1);
    return e;
}
} // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  Factory factory) {
    Formats()[KeyOf(extension)] = {description, std::move(factory)};
}

std::string TPicture::FileFormatDescription(const std::string& extension) {
    auto it = Formats().find(KeyOf(extension));
    return it == Formats().end() ? std::string() : it->second.description;
}

void TPicture::LoadFromFile(const std::string& fileName) {
    std::string ext = ExtractFileExt(fileName);
    auto it = Formats().find(KeyOf(ext));
    if (it == Formats().end())
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    std::unique_ptr<TGraphic> graphic = it->second.factory();
    graphic->LoadFromFile(fileName);
    // Reached only after a complete load. The former graphic is destroyed here, so pointers
    // obtained earlier from Graphic or Bitmap become invalid.
    graphic_ = std::move(graphic);
}

// The graphic's kind decides what is written, not the extension; an empty picture creates no file
// and raises nothing.
void TPicture::SaveToFile(const std::string& fileName) {
    if (graphic_) graphic_->SaveToFile(fileName);
}

} // namespace vcl
