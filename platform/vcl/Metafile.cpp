#include "Metafile.h"

#include "SysUtils.h"

#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vcl {

namespace {
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int ScreenDPI = 96;
constexpr int LargestSide = 8192; // pixels; a larger frame is drawn scaled down

enum : uint16_t {
    META_EOF = 0x0000,
    META_SETBKMODE = 0x0102,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
};

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

// Little-endian reads that never pass the end of the data.
class Reader {
  public:
    Reader(const QByteArray& data, int at, int end) : data_(data), at_(at), end_(end) {}
    bool Has(int bytes) const { return bytes >= 0 && at_ + bytes <= end_; }
    uint16_t U16() {
        if (!Has(2)) Invalid();
        uint16_t v = static_cast<uint8_t>(data_[at_]) |
                     static_cast<uint16_t>(static_cast<uint8_t>(data_[at_ + 1]) << 8);
        at_ += 2;
        return v;
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    int At() const { return at_; }

  private:
    const QByteArray& data_;
    int at_, end_;
};

QColor ColorOf(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

struct Record {
    uint16_t function;
    int params, end; // byte offsets of the parameters and of the next record
};

// Every record of the file, checked to lie within it; stops at the end record.
std::vector<Record> Records(const QByteArray& data, int at) {
    std::vector<Record> records;
    while (at + 6 <= data.size()) {
        Reader r(data, at, static_cast<int>(data.size()));
        uint32_t words = r.U32();
        uint16_t function = r.U16();
        if (function == META_EOF) return records;
        if (words < 3 || words > static_cast<uint32_t>(data.size() - at) / 2) Invalid();
        int end = at + static_cast<int>(words * 2);
        records.push_back({function, at + 6, end});
        at = end;
    }
    return records;
}

class Player {
  public:
    Player(QPainter& painter) : painter_(painter) { Reset(); }
    void Play(const QByteArray& data, const Record& record);

  private:
    void Reset() {
        painter_.setPen(QPen(Qt::black, 0));
        painter_.setBrush(Qt::white);
    }
    // Objects take the lowest free slot, as the records that select them expect.
    void Add(std::optional<QPen> pen, std::optional<QBrush> brush) {
        struct Object object {
            pen, brush
        };
        for (auto& slot : objects_)
            if (!slot) {
                slot = object;
                return;
            }
        if (objects_.size() < 65535) objects_.push_back(object);
    }
    QPolygon Points(Reader& r, int count) {
        QPolygon polygon;
        for (int i = 0; i < count; ++i) {
            int x = r.I16();
            polygon << QPoint(x, r.I16());
        }
        return polygon;
    }
    struct Object {
        std::optional<QPen> pen;
        std::optional<QBrush> brush;
    };
    QPainter& painter_;
    std::vector<std::optional<Object>> objects_;
    QPoint position_;
    QColor textColor_ = Qt::black;
    Qt::FillRule fillRule_ = Qt::OddEvenFill;
};

void Player::Play(const QByteArray& data, const Record& record) {
    Reader r(data, record.params, record.end);
    switch (record.function) {
    case META_SETPOLYFILLMODE:
        fillRule_ = r.U16() == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case META_SETBKMODE:
        painter_.setBackgroundMode(r.U16() == 2 ? Qt::OpaqueMode : Qt::TransparentMode);
        break;
    case META_SETTEXTCOLOR:
        textColor_ = ColorOf(r.U32());
        break;
    case META_CREATEPENINDIRECT: {
        uint16_t style = r.U16();
        int width = r.I16();
        r.I16();
        QColor color = ColorOf(r.U32());
        QPen pen(color, std::abs(width));
        switch (style & 0x0F) {
        case 1:
            pen.setStyle(Qt::DashLine);
            break;
        case 2:
            pen.setStyle(Qt::DotLine);
            break;
        case 5:
            pen.setStyle(Qt::NoPen);
            break;
        default:
            break;
        }
        Add(pen, std::nullopt);
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        uint16_t style = r.U16();
        QColor color = ColorOf(r.U32());
        Add(std::nullopt, style == 1 ? QBrush(Qt::NoBrush) : QBrush(color));
        break;
    }
    case META_SELECTOBJECT: {
        uint16_t index = r.U16();
        if (index >= objects_.size() || !objects_[index]) break;
        if (objects_[index]->pen) painter_.setPen(*objects_[index]->pen);
        if (objects_[index]->brush) painter_.setBrush(*objects_[index]->brush);
        break;
    }
    case META_DELETEOBJECT: {
        uint16_t index = r.U16();
        if (index < objects_.size()) objects_[index].reset();
        break;
    }
    case META_MOVETO: {
        int y = r.I16();
        position_ = QPoint(r.I16(), y);
        break;
    }
    case META_LINETO: {
        int y = r.I16();
        QPoint to(r.I16(), y);
        painter_.drawLine(position_, to);
        position_ = to;
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        int bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        QRect box(QPoint(left, top), QPoint(right - 1, bottom - 1));
        if (record.function == META_RECTANGLE)
            painter_.drawRect(box);
        else
            painter_.drawEllipse(box);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        int count = r.I16();
        if (count < 0 || !r.Has(count * 4)) Invalid();
        QPolygon points = Points(r, count);
        if (record.function == META_POLYGON)
            painter_.drawPolygon(points, fillRule_);
        else
            painter_.drawPolyline(points);
        break;
    }
    case META_POLYPOLYGON: {
        int polygons = r.I16();
        if (polygons < 0 || !r.Has(polygons * 2)) Invalid();
        std::vector<int> counts;
        for (int i = 0; i < polygons; ++i)
            counts.push_back(r.I16());
        QPainterPath path;
        path.setFillRule(fillRule_);
        for (int count : counts) {
            if (count < 0 || !r.Has(count * 4)) Invalid();
            path.addPolygon(Points(r, count));
            path.closeSubpath();
        }
        painter_.drawPath(path);
        break;
    }
    case META_TEXTOUT: {
        int length = r.I16();
        if (length < 0 || !r.Has(length + (length & 1) + 4)) Invalid();
        QByteArray text = data.mid(r.At(), length);
        Reader after(data, r.At() + length + (length & 1), record.end);
        int y = after.I16(), x = after.I16();
        painter_.save();
        painter_.setPen(textColor_);
        painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()),
                          QString::fromLatin1(text));
        painter_.restore();
        break;
    }
    default:
        break; // records the player does not draw are passed over
    }
}
} // namespace

void TMetafile::LoadFromStream(TStream& stream) {
    int64_t size = stream.Size() - stream.Position();
    if (size < 18 || size > (int64_t{1} << 30)) Invalid();
    QByteArray data(static_cast<qsizetype>(size), Qt::Uninitialized);
    stream.ReadBuffer(data.data(), static_cast<size_t>(size));

    Reader head(data, 0, static_cast<int>(data.size()));
    int width = 0, height = 0, orgX = 0, orgY = 0, extX = 0, extY = 0;
    int at = 0;
    if (head.U32() == PlaceableKey) {
        head.U16();
        int left = head.I16(), top = head.I16(), right = head.I16(), bottom = head.I16();
        int inch = head.U16();
        if (inch == 0) Invalid();
        orgX = left;
        orgY = top;
        extX = right - left;
        extY = bottom - top;
        width = static_cast<int>(std::abs(static_cast<int64_t>(extX)) * ScreenDPI / inch);
        height = static_cast<int>(std::abs(static_cast<int64_t>(extY)) * ScreenDPI / inch);
        at = 22;
    }
    Reader header(data, at, static_cast<int>(data.size()));
    uint16_t type = header.U16(), headerWords = header.U16();
    if ((type != 1 && type != 2) || headerWords != 9) Invalid();
    std::vector<Record> records = Records(data, at + 18);
    if (extX == 0 || extY == 0) {
        // No placeable header: the frame the records set, one logical unit a pixel.
        for (const Record& record : records) {
            Reader r(data, record.params, record.end);
            if (record.function == META_SETWINDOWORG && r.Has(4)) {
                orgY = r.I16();
                orgX = r.I16();
            } else if (record.function == META_SETWINDOWEXT && r.Has(4)) {
                extY = r.I16();
                extX = r.I16();
            }
        }
        width = std::abs(extX);
        height = std::abs(extY);
    }
    if (width <= 0 || height <= 0) Invalid();
    data_ = std::move(data);
    recordsAt_ = at + 18;
    width_ = width;
    height_ = height;
    orgX_ = orgX;
    orgY_ = orgY;
    extX_ = extX;
    extY_ = extY;
    image_ = Render();
}

void TMetafile::SaveToStream(TStream& stream) {
    if (!data_.isEmpty()) stream.WriteBuffer(data_.constData(), static_cast<size_t>(data_.size()));
}

QImage TMetafile::Render() const {
    if (data_.isEmpty()) return {};
    const double shrink =
        std::min(1.0, static_cast<double>(LargestSide) / std::max(width_, height_));
    QImage image(std::max(1, static_cast<int>(width_ * shrink)),
                 std::max(1, static_cast<int>(height_ * shrink)), QImage::Format_RGB32);
    if (image.isNull()) throw EOutOfMemory();
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(static_cast<double>(image.width()) / extX_,
                  static_cast<double>(image.height()) / extY_);
    painter.translate(-orgX_, -orgY_);
    Player player(painter);
    try {
        for (const Record& record : Records(data_, recordsAt_))
            player.Play(data_, record);
    } catch (const EInvalidGraphic&) {
        // What was drawn before a damaged record stays.
    }
    return image;
}

} // namespace vcl
