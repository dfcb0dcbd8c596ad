/*
 * Loads a metafile in three steps: the headers are read, the records are scanned for their frame
 * and count, and the picture is drawn once as a trial. LoadFromStream does this on a separate
 * object and takes it over only at the end. Draw then paints the trial image when the size
 * matches, or a second image that Render makes for the size asked for. Both rest on the logical
 * frame, an origin and an extent that must not be zero.
 */
#include "Metafile.h"

#include "MetafilePlayer.h"
#include "SysUtils.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace vcl {

namespace {
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int ScreenDPI = 96;
// What one file may ask of the program: its records, and the time to draw them.
constexpr int MaxRecords = 1'000'000;
constexpr std::chrono::milliseconds DrawingTime(1000);

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

// Each header read goes through this bounds check, so a file cut off inside a header is refused.
int16_t I16(const QByteArray& data, int at) {
    if (at + 2 > data.size()) Invalid();
    return static_cast<int16_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1])
                                                                     << 8);
}
uint32_t U32(const QByteArray& data, int at) {
    return static_cast<uint16_t>(I16(data, at)) |
           static_cast<uint32_t>(static_cast<uint16_t>(I16(data, at + 2))) << 16;
}

// The largest size a picture is shown at: its own, shrunk to fit the screen.
QSize LargestShown(int width, int height) {
    // A 3840 by 1080 picture on a 1920 by 1080 screen gets scale 0.5 and is shown at 1920 by 540.
    // A very thin picture keeps at least one pixel each way.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize box = screen ? screen->size() : QSize(1280, 1024);
    const double scale = std::min({1.0, static_cast<double>(box.width()) / width,
                                   static_cast<double>(box.height()) / height});
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}
} // namespace

void TMetafile::LoadFromStream(TStream& stream) {
    int64_t size = stream.Size() - stream.Position();
    if (size < 18 || size > (int64_t{1} << 30)) Invalid();
    // A throw at any later step discards this object and leaves the current picture unchanged.
    TMetafile loaded;
    QByteArray& data = loaded.data_;
    data = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
    stream.ReadBuffer(data.data(), static_cast<size_t>(size));

    int at = 0;
    if (U32(data, 0) == PlaceableKey) {
        int left = I16(data, 6), top = I16(data, 8), right = I16(data, 10), bottom = I16(data, 12);
        int inch = static_cast<uint16_t>(I16(data, 14));
        if (inch == 0) Invalid();
        loaded.orgX_ = left;
        loaded.orgY_ = top;
        loaded.extX_ = right - left;
        loaded.extY_ = bottom - top;
        // A frame 2880 units wide at 1440 units per inch gives 2880 * 96 / 1440 = 192 pixels. The
        // extent keeps its sign, which tells Render the direction of the axis.
        loaded.width_ = static_cast<int>(std::abs(int64_t{loaded.extX_}) * ScreenDPI / inch);
        loaded.height_ = static_cast<int>(std::abs(int64_t{loaded.extY_}) * ScreenDPI / inch);
        at = 22;
    }
    // The standard header is 9 words, 18 bytes, so the records start 18 bytes after it.
    int type = I16(data, at), headerWords = I16(data, at + 2);
    if ((type != 1 && type != 2) || headerWords != 9) Invalid();
    loaded.recordsAt_ = at + 18;
    const MetafileRecords records = ScanMetafile(data, loaded.recordsAt_, MaxRecords);
    if (loaded.extX_ == 0 || loaded.extY_ == 0) {
        // No placeable header: the frame the records set, one logical unit a pixel.
        const QPoint org = records.windowOrg.value_or(QPoint());
        const QSize ext = records.windowExt.value_or(QSize(0, 0));
        loaded.orgX_ = org.x();
        loaded.orgY_ = org.y();
        loaded.extX_ = ext.width();
        loaded.extY_ = ext.height();
        loaded.width_ = std::abs(loaded.extX_);
        loaded.height_ = std::abs(loaded.extY_);
    }
    // This also keeps Render from dividing by a zero extent, since a size above zero needs an
    // extent other than zero.
    if (loaded.width_ <= 0 || loaded.height_ <= 0) Invalid();
    // A file that cannot be drawn as large as it is shown within the time is refused here, not
    // drawn by halves later.
    bool complete = false;
    loaded.shown_ = loaded.Render(LargestShown(loaded.width_, loaded.height_), &complete);
    if (!complete) Invalid();
    *this = std::move(loaded);
}

void TMetafile::SaveToStream(TStream& stream) {
    if (!data_.isEmpty()) stream.WriteBuffer(data_.constData(), static_cast<size_t>(data_.size()));
}

void TMetafile::Draw(QPainter& painter, const QRect& target) const {
    if (data_.isEmpty() || target.isEmpty()) return;
    if (target.size() == shown_.size()) {
        painter.drawImage(target.topLeft(), shown_);
        return;
    }
    // Only the last size is kept, so painting one picture at two sizes in turn plays the records
    // each time. Loading replaces this image along with the rest of the object.
    if (sized_.size() != target.size()) {
        bool complete = false;
        sized_ = Render(target.size(), &complete);
    }
    painter.drawImage(target.topLeft(), sized_);
}

QImage TMetafile::Render(QSize size, bool* complete) const {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) throw EOutOfMemory();
    image.fill(Qt::white);
    QPainter painter(&image);
    // Qt applies the later call first: the origin is subtracted, then the result is scaled. With
    // origin 100, extent 200 and a width of 400, x = 150 lands at (150 - 100) * 2 = 100. A
    // negative extent flips its axis.
    painter.scale(static_cast<double>(size.width()) / extX_,
                  static_cast<double>(size.height()) / extY_);
    painter.translate(-orgX_, -orgY_);
    *complete =
        PlayMetafile(data_, recordsAt_, painter, std::chrono::steady_clock::now() + DrawingTime);
    return image;
}

} // namespace vcl
