#include "Graphics.h"

#include "Icon.h"
#include "Metafile.h"
#include "SysUtils.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

#include <cstring>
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

void PutLE16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = v & 0xFF;
    b[at + 1] = v >> 8;
}
void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = (v >> (8 * i)) & 0xFF;
}
} // namespace

void TBitmap::SetSize(int width, int height, int pixelBits) {
    QImage::Format format = StorageFormat(pixelBits);
    pixelBits_ = pixelBits;
    if (width <= 0 || height <= 0) {
        image_ = QImage();
        return;
    }
    QImage image(width, height, format);
    if (image.isNull()) throw EOutOfMemory();
    image.fill(0);
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table(1 << std::min(pixelBits, 8), qRgb(0, 0, 0));
        if (pixelBits == 1) table[1] = qRgb(255, 255, 255);
        image.setColorTable(table);
    }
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

void TBitmap::SetPalette(const std::vector<TPaletteEntry>& palette) {
    if (image_.format() != QImage::Format_Indexed8) return;
    size_t n = size_t{1} << std::min(pixelBits_, 8);
    QList<QRgb> table(static_cast<qsizetype>(n), qRgb(0, 0, 0));
    for (size_t i = 0; i < n && i < palette.size(); ++i)
        table[static_cast<qsizetype>(i)] = qRgb(palette[i].Red, palette[i].Green, palette[i].Blue);
    image_.setColorTable(table);
}

void TBitmap::SaveToStream(TStream& stream) {
    if (image_.isNull()) return;
    const int w = Width(), h = Height();
    const int bits = pixelBits_ == 16 || pixelBits_ == 32 || pixelBits_ == 15 ? 24 : pixelBits_;
    const size_t rowBytes = ((static_cast<size_t>(w) * bits + 31) / 32) * 4;
    const size_t colours = bits < 24 ? (size_t{1} << bits) : 0;
    const size_t offBits = 14 + 40 + colours * 4;
    const size_t imageBytes = rowBytes * static_cast<size_t>(h);
    if (offBits + imageBytes > 0xFFFFFFFFu) throw EInvalidGraphic("Bitmap too large");

    std::vector<uint8_t> head(offBits, 0);
    head[0] = 'B';
    head[1] = 'M';
    PutLE32(head, 2, static_cast<uint32_t>(offBits + imageBytes));
    PutLE32(head, 10, static_cast<uint32_t>(offBits));
    PutLE32(head, 14, 40);
    PutLE32(head, 18, static_cast<uint32_t>(w));
    PutLE32(head, 22, static_cast<uint32_t>(h));
    PutLE16(head, 26, 1);
    PutLE16(head, 28, static_cast<uint16_t>(bits));
    PutLE32(head, 34, static_cast<uint32_t>(imageBytes));
    if (colours) {
        const QList<QRgb> table = image_.colorTable();
        for (size_t i = 0; i < colours; ++i) {
            QRgb c = i < static_cast<size_t>(table.size()) ? table[static_cast<qsizetype>(i)] : 0;
            size_t at = 54 + i * 4;
            head[at] = static_cast<uint8_t>(qBlue(c));
            head[at + 1] = static_cast<uint8_t>(qGreen(c));
            head[at + 2] = static_cast<uint8_t>(qRed(c));
        }
    }
    stream.WriteBuffer(head.data(), head.size());

    // 15/16-bit pixels are widened through Qt; the others are packed straight from storage.
    QImage wide;
    if (pixelBits_ == 15 || pixelBits_ == 16) wide = image_.convertToFormat(QImage::Format_RGB32);
    const QImage& src = wide.isNull() ? image_ : wide;

    std::vector<uint8_t> row(rowBytes);
    for (int y = h - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        const uint8_t* s = src.constScanLine(y);
        if (bits == 24) {
            for (int x = 0; x < w; ++x)
                std::memcpy(&row[x * 3], s + x * 4, 3);
        } else if (bits == 8) {
            std::memcpy(row.data(), s, static_cast<size_t>(w));
        } else if (bits == 4) {
            for (int x = 0; x < w; ++x)
                row[x / 2] |= (s[x] & 0x0F) << (x % 2 ? 0 : 4);
        } else {
            for (int x = 0; x < w; ++x)
                if (s[x] & 1) row[x / 8] |= 0x80 >> (x % 8);
        }
        stream.WriteBuffer(row.data(), row.size());
    }
}

void TBitmap::LoadFromStream(TStream& stream) {
    int64_t start = stream.Position();
    int64_t size = stream.Size() - start;
    if (size < 30 || size > (int64_t{1} << 31)) throw EInvalidGraphic("Bitmap image is not valid");
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    stream.ReadBuffer(data.data(), static_cast<size_t>(size));

    // The bit count sits at 28 in the Windows headers, 24 in the OS/2 core header.
    auto le16 = [&](int at) {
        return static_cast<int>(static_cast<uint8_t>(data[at]) |
                                (static_cast<uint8_t>(data[at + 1]) << 8));
    };
    uint32_t headerSize = static_cast<uint32_t>(le16(14) | (le16(16) << 16));
    int fileBits = headerSize == 12 ? le16(24) : le16(28);

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (data[0] != 'B' || data[1] != 'M' || image.isNull())
        throw EInvalidGraphic("Bitmap image is not valid");

    int depth = fileBits == 1 || fileBits == 4 || fileBits == 8 || fileBits == 16 || fileBits == 32
                    ? fileBits
                    : 24;
    *this = FromImage(image, depth);
}

void TGraphic::Draw(QPainter& painter, const QRect& target) const {
    const QImage image = ToImage();
    if (target.size() != image.size()) painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

std::unique_ptr<TGraphic> TGraphic::Clone() const {
    return std::make_unique<TBitmap>(TBitmap::FromImage(ToImage(), 32));
}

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
    if (bmp.image_.isNull()) throw EOutOfMemory();
    return bmp;
}

namespace {
struct Format {
    std::string description;
    TPicture::Factory factory;
};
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
    graphic_ = std::move(graphic);
}

void TPicture::SaveToFile(const std::string& fileName) {
    if (graphic_) graphic_->SaveToFile(fileName);
}

} // namespace vcl
