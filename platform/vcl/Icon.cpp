/*
 * Checks an icon by decoding it and keeps its bytes too, so drawing uses the decoded image and
 * saving writes back what was read.
 */
#include "Icon.h"

#include "SysUtils.h"

#include <QBuffer>
#include <QImageReader>

namespace vcl {

void TIcon::LoadFromStream(TStream& stream) {
    int64_t size = stream.Size() - stream.Position();
    // An icon directory alone takes 6 bytes, one entry 16 more.
    if (size < 22 || size > (int64_t{1} << 31)) throw EInvalidGraphic("Icon image is not valid");
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    stream.ReadBuffer(data.data(), static_cast<size_t>(size));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage image = reader.read();
    if (image.isNull()) throw EInvalidGraphic("Icon image is not valid");
    // The members change only once decoding has succeeded, so a refused stream leaves the icon as
    // it was.
    data_ = std::move(data);
    image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TIcon::SaveToStream(TStream& stream) {
    if (!data_.isEmpty()) stream.WriteBuffer(data_.constData(), static_cast<size_t>(data_.size()));
}

} // namespace vcl
