/*
 * Reads the records of a Windows metafile and draws them with a QPainter. ScanMetafile checks the
 * records' sizes and count and finds the window frame; PlayMetafile then draws. Both step through
 * the data with Records and read parameters with a Reader that stops at the record's end. Player
 * carries the drawing state, the saved states and the object table from one record to the next,
 * and records name objects by slot number alone, so they must be played in order from the first. A
 * wrong record size refuses the file in the scan, while damaged parameters merely end the drawing.
 */
#include "MetafilePlayer.h"

#include "SysUtils.h"
#include "Text.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace vcl {

namespace {

// The window origin and extent are used by ScanMetafile alone. Player passes them over, since the
// painter's transform is already set for the whole picture.
enum : uint16_t {
    META_EOF = 0x0000,
    META_SAVEDC = 0x001E,
    META_CREATEPALETTE = 0x00F7,
    META_SETBKCOLOR = 0x0201,
    META_SETBKMODE = 0x0102,
    META_SETPOLYFILLMODE = 0x0106,
    META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_LINETO = 0x0213,
    META_MOVETO = 0x0214,
    META_RESTOREDC = 0x0127,
    META_SELECTOBJECT = 0x012D,
    META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPATTERNBRUSH = 0x01F9,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418,
    META_RECTANGLE = 0x041B,
    META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538,
    META_ROUNDRECT = 0x061C,
    META_CREATEREGION = 0x06FF,
    META_ARC = 0x0817,
    META_PIE = 0x081A,
    META_CHORD = 0x0830,
    META_EXTTEXTOUT = 0x0A32,
    META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};

// Text alignment and ExtTextOut options.
constexpr uint16_t TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr uint16_t ETO_OPAQUE = 2, ETO_CLIPPED = 4;
constexpr int MaxSavedStates = 1024;
// A bitmap in a record is decoded only up to this many pixels (64 MB of true colour); a pattern
// brush, which the object table keeps, up to far fewer.
constexpr int64_t MaxBitmapPixels = int64_t{16} << 20;
constexpr int64_t MaxPatternPixels = 256 * 256;

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Metafile is not valid");
}

// Little-endian reads that never pass the end of the data.
class Reader {
  public:
    // The data is held by reference and must outlive the reader. The end given must not lie past
    // the data's own end, as reads are checked against it alone.
    Reader(const QByteArray& data, int at, int end) : data_(data), at_(at), end_(end) {}
    // The sum is made in 64 bits, so a large count cannot wrap round, and a negative count is
    // refused.
    bool Has(int64_t bytes) const { return bytes >= 0 && at_ + bytes <= end_; }
    uint8_t U8() {
        if (!Has(1)) Invalid();
        return static_cast<uint8_t>(data_[at_++]);
    }
    uint16_t U16() {
        uint16_t low = U8();
        return static_cast<uint16_t>(low | U8() << 8);
    }
    int16_t I16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        uint32_t low = U16();
        return low | (static_cast<uint32_t>(U16()) << 16);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    QByteArray Bytes(int count) {
        if (!Has(count)) Invalid();
        QByteArray bytes = data_.mid(at_, count);
        at_ += count;
        return bytes;
    }
    void Skip(int count) {
        if (!Has(count)) Invalid();
        at_ += count;
    }
    int At() const { return at_; }
    int End() const { return end_; }

  private:
    const QByteArray& data_;
    int at_, end_;
};

struct Record {
    uint16_t function;
    int params, end; // byte offsets of the parameters and of the next record
};

// Walks the records one by one; stops at the end record or the end of the data.
class Records {
  public:
    Records(const QByteArray& data, int at) : data_(data), at_(at) {}
    std::optional<Record> Next() {
        // A rest too short for a size and a function number ends the walk quietly, like an end
        // record.
        if (at_ + 6 > data_.size()) return std::nullopt;
        Reader r(data_, at_, static_cast<int>(data_.size()));
        uint32_t words = r.U32();
        uint16_t function = r.U16();
        if (function == META_EOF) return std::nullopt;
        // The size counts the record's own 3-word head. A smaller one could leave the walk
        // standing still, and one above the words left would reach past the data.
        if (words < 3 || words > static_cast<uint32_t>(data_.size() - at_) / 2) Invalid();
        // A record of 5 words at offset 40 has its parameters at 46 and the next record at 50,
        // which leaves 4 bytes of parameters.
        Record record{function, at_ + 6, at_ + static_cast<int>(words * 2)};
        at_ = record.end;
        return record;
    }

  private:
    const QByteArray& data_;
    int at_;
};

// Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
QColor ColorOf(uint32_t colorRef) {
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// The lowest free slot of the object table in constant time: a bit for each slot, and a bit for
// each word of slots that is full.
class ObjectSlots {
  public:
    static constexpr int Capacity = 65535;
    // The count of trailing one bits is the index of the first zero bit. With slots 0 to 63 taken,
    // bit 0 of full_[0] is set, so the search goes to word 1 and returns slot 64. Returns -1 when
    // the table is full.
    int Take() {
        for (size_t s = 0; s < full_.size(); ++s) {
            if (full_[s] == ~uint64_t{0}) continue;
            const size_t word = s * 64 + static_cast<size_t>(std::countr_one(full_[s]));
            const int slot = static_cast<int>(word * 64) + std::countr_one(used_[word]);
            // The bits cover 65536 slots, one more than the capacity, so the last one is found
            // here but never handed out.
            if (slot >= Capacity) return -1;
            used_[word] |= uint64_t{1} << (slot % 64);
            if (used_[word] == ~uint64_t{0}) full_[s] |= uint64_t{1} << (word % 64);
            return slot;
        }
        return -1;
    }
    // Both levels are cleared, because a word with a free slot must not stay marked as full or
    // Take would pass it by.
    void Free(int slot) {
        const size_t word = static_cast<size_t>(slot) / 64;
        used_[word] &= ~(uint64_t{1} << (slot % 64));
        full_[word / 64] &= ~(uint64_t{1} << (word % 64));
    }

  private:
    std::array<uint64_t, 1024> used_{};
    std::array<uint64_t, 16> full_{};
};

// A GDI object; a palette or region only holds its slot.
struct Object {
    std::optional<QPen> pen;
    std::optional<QBrush> brush;
    std::optional<QFont> font;
    int escapement = 0; // of a font, tenths of a degree counter-clockwise
};

// What SaveDC keeps.
struct State {
    // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale. These values hold until
    // records select or set others.
    QPen pen{QColor(Qt::black), 0};
    QBrush brush{Qt::white};
    QFont font;
    int escapement = 0;
    QColor textColor = Qt::black;
    QColor backColor = Qt::white;
    bool opaque = true;
    uint16_t textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF position;
};

// A packed device-independent bitmap (header, colours, pixels) as an image; a null image for a
// kind this player does not take.
struct Dib {
    QImage image;
    bool bottomUp = true; // rows stored from the bottom
};
Dib DecodeDib(const QByteArray& data, int at, int end, int64_t maxPixels) {
    Reader r(data, at, end);
    const uint32_t headerSize = r.U32();
    int64_t width = 0, height = 0, colours = 0;
    int bits = 0, entry = 4;
    // The old 12-byte header has unsigned 16-bit sizes and 3-byte colours, and its colour count
    // follows from the depth: 4 bits give 16 colours, above 8 bits there is no table.
    if (headerSize == 12) {
        width = r.U16();
        height = r.U16();
        r.U16();
        bits = r.U16();
        colours = bits <= 8 ? int64_t{1} << bits : 0;
        entry = 3;
    } else if (headerSize >= 40) {
        width = r.I32();
        height = r.I32();
        r.U16();
        bits = r.U16();
        const uint32_t compression = r.U32();
        // Steps over the image size and the two resolutions to reach the number of colours used,
        // where 0 means the full table for the depth.
        r.Skip(12);
        const uint32_t used = r.U32();
        colours = used ? used : (bits <= 8 ? int64_t{1} << bits : 0);
        // The three masks are 4 bytes each, as long as a colour entry here, so they count as three
        // more entries between header and pixels.
        if (headerSize == 40 && compression == 3) colours += 3; // the bit field masks
    } else {
        return {};
    }
    // A negative height marks rows stored from the top and is valid, so only zero is refused. The
    // pixel limit is tested before anything is decoded.
    if (width <= 0 || height == 0 || std::abs(height) * width > maxPixels || colours > 256 + 3)
        return {};
    // As a BMP file: its header in front of the record's bitmap.
    const int64_t pixelsAt = 14 + headerSize + colours * entry;
    if (pixelsAt - 14 > end - at) return {};
    QByteArray file(14, '\0');
    const int64_t fileSize = 14 + (end - at);
    file[0] = 'B';
    file[1] = 'M';
    // Writes the file size at offset 2 and the start of the pixels at offset 10, lowest byte
    // first. A 40-byte header with 256 colours puts the pixels at 14 + 40 + 1024 = 1078.
    for (int i = 0; i < 4; ++i) {
        file[2 + i] = static_cast<char>((fileSize >> (8 * i)) & 0xFF);
        file[10 + i] = static_cast<char>((pixelsAt >> (8 * i)) & 0xFF);
    }
    file.append(data.constData() + at, end - at);
    // Data Qt cannot decode gives a null image, which the callers test for.
    return {QImage::fromData(file, "BMP"), height > 0};
}

// Turns single records into painter calls. state_ is the truth about the drawing state; the
// painter's own pen, brush and background are copies that Apply brings up to date.
class Player {
  public:
    // The painter must have its final transform by now, as both limits are taken from it. For a
    // 400 by 200 image at 0.1 pixels a unit, deviceScale_ is 0.1 and the frame is 4000 by 2000
    // units, so largest_ is 4000. Pen widths and font heights are capped at that.
    explicit Player(QPainter& painter) : painter_(painter) {
        state_.font.setPixelSize(16);
        Apply();
        const QTransform t = painter.transform();
        deviceScale_ = std::min(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
        const QRectF frame = t.inverted().mapRect(QRectF(painter.viewport()));
        largest_ = std::max(16.0, std::max(frame.width(), frame.height()));
    }
    void Play(const QByteArray& data, const Record& record);

  private:
    // Has to follow each change to the pen, brush, background colour or background mode. The font
    // and text colour are not set here, because Text takes them from the state itself.
    void Apply() {
        painter_.setPen(state_.pen);
        painter_.setBrush(state_.brush);
        painter_.setBackground(state_.backColor);
        painter_.setBackgroundMode(state_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    }
    // The object goes to the lowest free slot, the number by which later records select or delete
    // it. Each creating record has to come through here, even for an object that cannot be drawn,
    // or the numbers after it would shift.
    void Add(Object object) {
        const int slot = slots_.Take();
        if (slot < 0) return; // a full table creates nothing, as GDI does
        // The lowest free slot is at most one past the end, so the table grows by one entry at a
        // time.
        if (static_cast<size_t>(slot) >= objects_.size()) objects_.resize(slot + 1);
        objects_[slot] = std::move(object);
    }
    // An index with no object is ignored. The object's values are copied into the state, so
    // deleting a selected object does not change what is drawn with it.
    void Select(uint16_t index) {
        if (index >= objects_.size() || !objects_[index]) return;
        const Object& o = *objects_[index];
        if (o.pen) {
            // At 0.1 pixels a unit, a pen of 5 units would be half a pixel wide and becomes width
            // 0, while one of 20 units stays as it is.
            state_.pen = *o.pen;
            // GDI draws a geometric pen at least one device pixel wide.
            if (state_.pen.widthF() * deviceScale_ < 1) state_.pen.setWidth(0);
        }
        if (o.brush) state_.brush = *o.brush;
        if (o.font) {
            state_.font = *o.font;
            state_.escapement = o.escapement;
        }
        Apply();
    }
    // The freed slot goes to a later creation. An empty slot returns early and stays as it is.
    void Delete(uint16_t index) {
        if (index >= objects_.size() || !objects_[index]) return;
        objects_[index].reset();
        slots_.Free(index);
    }
    QPen PenOf(Reader& r) {
        uint16_t style = r.U16();
        int width = std::abs(r.I16());
        // The width is stored as a point, whose y is read only to get to the colour.
        r.I16();
        QPen pen(ColorOf(r.U32()), std::min<double>(width, largest_));
        static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen,
                                              Qt::SolidLine};
        // Only the low four bits choose the line style. Values from 6 up are drawn solid, and the
        // limit keeps the index inside the table.
        pen.setStyle(styles[std::min<int>(style & 0x0F, 6)]);
        return pen;
    }
    QBrush BrushOf(Reader& r) {
        uint16_t style = r.U16();
        QColor color = ColorOf(r.U32());
        // The hatch is read only if the record still has room for it, so a shorter brush record is
        // accepted.
        uint16_t hatch = r.Has(2) ? r.U16() : 0;
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        // Style 1 draws no fill and style 2 hatches in the colour; each other style becomes a
        // solid fill.
        if (style == 1) return QBrush(Qt::NoBrush);
        if (style == 2) return QBrush(color, hatches[std::min<int>(hatch, 5)]);
        return QBrush(color);
    }
    Object FontOf(Reader& r) {
        const int height = r.I16();
        r.I16(); // width: the face's own proportions are kept
        const int escapement = r.I16();
        r.I16();
        const int weight = r.I16();
        const bool italic = r.U8(), underline = r.U8(), strikeOut = r.U8();
        // Five single-byte fields, from the character set to the pitch, lie between the strike-out
        // flag and the face name.
        r.Skip(5);
        std::string face;
        // The name ends at a zero byte, after 32 characters or at the end of the record, whichever
        // comes first.
        while (r.Has(1) && face.size() < 32) {
            char c = static_cast<char>(r.U8());
            if (!c) break;
            face += c;
        }
        QFont font(face.empty() ? QString() : FromAnsi(face));
        // Heights are logical units: negative the character's, positive the whole cell's.
        const double wanted = std::clamp<double>(height ? std::abs(height) : 16, 1, largest_);
        font.setPixelSize(std::max(1, static_cast<int>(wanted)));
        // The size is corrected by the ratio of wanted to measured height. If a cell of 20 is
        // wanted and the font at 20 pixels measures 25, the size becomes 20 * 20 / 25 = 16.
        if (height > 0) {
            const double cell = QFontMetricsF(font).height();
            if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(wanted * wanted / cell)));
        }
        // Weight 0 leaves the font's default; others are limited to the range from 100 to 900.
        if (weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
        font.setItalic(italic);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        return {std::nullopt, std::nullopt, font, escapement};
    }
    // The bounding box of the rectangle-based records: bottom, right, top, left.
    QRectF Box(Reader& r) {
        // Corners stored the wrong way round are put right by normalized, so the width and height
        // are never negative.
        int bottom = r.I16(), right = r.I16(), top = r.I16(), left = r.I16();
        return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }
    // Start and span, in sixteenths of a degree, of the arc between the two radials, drawn
    // counter-clockwise as GDI does.
    static std::pair<int, int> Angles(const QRectF& box, QPointF start, QPointF end) {
        // Dividing by the radii turns the ellipse into a circle before the angle is taken, and y
        // is negated because it grows downwards. The tiny lower limit avoids dividing by zero for
        // a flat box.
        auto angle = [&](QPointF p) {
            const double rx = std::max(box.width() / 2, 1e-9),
                         ry = std::max(box.height() / 2, 1e-9);
            return std::atan2(-(p.y() - box.center().y()) / ry, (p.x() - box.center().x()) / rx) *
                   180 / std::numbers::pi;
        };
        const double a1 = angle(start);
        double span = angle(end) - a1;
        // From 90 to 0 degrees the difference is -90, which becomes a span of 270, or 4320
        // sixteenths. Equal angles give the full turn of 360.
        if (span <= 0) span += 360;
        return {static_cast<int>(std::lround(a1 * 16)), static_cast<int>(std::lround(span * 16))};
    }
    QPolygonF Points(Reader& r, int count) {
        // Each point takes 4 bytes. Checking them all first means a false count is refused before
        // memory is reserved for it.
        if (count < 0 || !r.Has(int64_t{count} * 4)) Invalid();
        QPolygonF polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i) {
            // In point lists x comes before y, the reverse of most parameters in Play.
            int x = r.I16();
            polygon << QPointF(x, r.I16());
        }
        return polygon;
    }
    void Text(double x, double y, const QByteArray& bytes, uint16_t options, const QRectF& box) {
        const QString text = FromAnsi(bytes.toStdString());
        // The font, text colour, clip and rotation set below belong to this text alone, and
        // restore takes them back.
        painter_.save();
        if (options & ETO_OPAQUE) painter_.fillRect(box, state_.backColor);
        if (options & ETO_CLIPPED) painter_.setClipRect(box, Qt::IntersectClip);
        painter_.setFont(state_.font);
        painter_.setPen(state_.textColor);
        const QFontMetricsF metrics(state_.font);
        const double width = metrics.horizontalAdvance(text);
        // With TA_UPDATECP the text starts at the current position and the record's own x and y
        // are not used.
        QPointF at = (state_.textAlign & TA_UPDATECP) ? state_.position : QPointF(x, y);
        // TA_CENTER (6) contains the bit of TA_RIGHT (2), so the whole mask is compared first;
        // otherwise centred text would be taken for right-aligned. TA_BASELINE and TA_BOTTOM are
        // told apart below in the same way.
        double dx = (state_.textAlign & TA_CENTER) == TA_CENTER ? -width / 2
                    : (state_.textAlign & TA_RIGHT)             ? -width
                                                                : 0;
        // drawText places the baseline, so text aligned by its top moves down by the ascent and
        // text aligned by its bottom moves up by the descent.
        double dy = (state_.textAlign & TA_BASELINE) == TA_BASELINE ? 0
                    : (state_.textAlign & TA_BOTTOM)                ? -metrics.descent()
                                                                    : metrics.ascent();
        painter_.translate(at);
        // The offsets are applied after the rotation, so aligned text turns about its reference
        // point. An escapement of 900 is 90 degrees counter-clockwise, which for Qt, turning
        // clockwise, is -90.
        painter_.rotate(-state_.escapement / 10.0);
        painter_.drawText(QPointF(dx, dy), text);
        painter_.restore();
        if (state_.textAlign & TA_UPDATECP) state_.position = at + QPointF(dx + width, 0);
    }
    // A bitmap from its source rectangle into the destination, combined by the raster
    // operation.
    void Bitmap(uint32_t rop, const QImage& image, QRect source, bool sourceFromBottom,
                QRectF dest) {
        if (image.isNull()) return;
        // Turns a top counted from the bottom into one counted from the top: in an image 100 high,
        // a source of height 30 at 10 starts at 100 - 10 - 30 = 60.
        if (sourceFromBottom) source.moveTop(image.height() - source.top() - source.height());
        QImage part = image;
        // A negative extent asks for a mirrored picture. The source part is cut out and mirrored,
        // and from then on the source is the whole of that part and the destination an ordinary
        // rectangle.
        if (dest.width() < 0 || dest.height() < 0) {
            part = image.copy(source).mirrored(dest.width() < 0, dest.height() < 0);
            source = part.rect();
            dest = dest.normalized();
        }
        painter_.save();
        // These three combine the source with what is already drawn, bit by bit. Other operations
        // paint the source over it.
        switch (rop) {
        case 0x008800C6: // SRCAND
            painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            break;
        case 0x00EE0086: // SRCPAINT
            painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
            break;
        case 0x00660046: // SRCINVERT
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        default: // SRCCOPY and the rest
            break;
        }
        painter_.drawImage(dest, part, QRectF(source));
        painter_.restore();
    }

    QPainter& painter_;
    double deviceScale_ = 1, largest_ = 16;
    ObjectSlots slots_;
    std::vector<std::optional<Object>> objects_;
    State state_;
    std::vector<State> saved_;
};

// Most parameters are stored last first, so y comes before x and bottom before top. A record too
// short for its function makes the reader throw, and PlayMetafile ends the drawing there.
void Player::Play(const QByteArray& data, const Record& record) {
    Reader r(data, record.params, record.end);
    switch (record.function) {
    case META_SETPOLYFILLMODE:
        state_.fillRule = r.U16() == 2 ? Qt::WindingFill : Qt::OddEvenFill;
        break;
    case META_SETBKMODE:
        state_.opaque = r.U16() == 2;
        Apply();
        break;
    case META_SETBKCOLOR:
        state_.backColor = ColorOf(r.U32());
        Apply();
        break;
    case META_SETTEXTCOLOR:
        state_.textColor = ColorOf(r.U32());
        break;
    case META_SETTEXTALIGN:
        state_.textAlign = r.U16();
        break;
    case META_CREATEPENINDIRECT:
        Add({PenOf(r), std::nullopt, std::nullopt});
        break;
    case META_CREATEBRUSHINDIRECT:
        Add({std::nullopt, BrushOf(r), std::nullopt});
        break;
    case META_CREATEFONTINDIRECT:
        Add(FontOf(r));
        break;
    case META_DIBCREATEPATTERNBRUSH: {
        // Two words, the style and the colour usage, come before the bitmap.
        r.U16();
        r.U16();
        const QImage pattern = DecodeDib(data, r.At(), record.end, MaxPatternPixels).image;
        // A pattern that cannot be decoded is still added, without a brush, so that it holds its
        // slot. Selecting it then leaves the current brush in place.
        Add({std::nullopt,
             pattern.isNull() ? std::optional<QBrush>() : std::optional<QBrush>(QBrush(pattern)),
             std::nullopt});
        break;
    }
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION:
        Add({});
        break;
    case META_SELECTOBJECT:
        Select(r.U16());
        break;
    case META_DELETEOBJECT:
        Delete(r.U16());
        break;
    case META_SAVEDC:
        // Beyond the limit a state is not saved, which bounds the memory that a file full of such
        // records can use.
        if (saved_.size() < MaxSavedStates) saved_.push_back(state_);
        break;
    case META_RESTOREDC: {
        // Negative: that many states back; positive: the state of that number.
        const int which = r.I16();
        // With three states saved, -1 gives keep = 2, the newest, and 1 gives keep = 0, the
        // oldest. 0 gives -1 and is ignored.
        const int64_t keep = which < 0 ? static_cast<int64_t>(saved_.size()) + which : which - 1;
        if (keep < 0 || keep >= static_cast<int64_t>(saved_.size())) break;
        state_ = saved_[static_cast<size_t>(keep)];
        // The restored state leaves the list together with those saved after it.
        saved_.resize(static_cast<size_t>(keep));
        Apply();
        break;
    }
    case META_MOVETO: {
        // y is stored first and is read in its own statement to keep that order.
        int y = r.I16();
        state_.position = QPointF(r.I16(), y);
        break;
    }
    case META_LINETO: {
        int y = r.I16();
        QPointF to(r.I16(), y);
        painter_.drawLine(state_.position, to);
        state_.position = to;
        break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE: {
        const QRectF box = Box(r);
        if (record.function == META_RECTANGLE)
            painter_.drawRect(box);
        else
            painter_.drawEllipse(box);
        break;
    }
    case META_ROUNDRECT: {
        // The corner's height and width are whole ellipse diameters, stored height first. They are
        // limited to the box and halved into radii.
        const double h = std::abs(r.I16()), w = std::abs(r.I16());
        const QRectF box = Box(r);
        painter_.drawRoundedRect(box, std::min(w, box.width()) / 2, std::min(h, box.height()) / 2);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        // The end point is stored before the start point, and the box follows both. The points
        // only give directions from the centre and need not lie on the ellipse.
        int yEnd = r.I16(), xEnd = r.I16(), yStart = r.I16(), xStart = r.I16();
        const QRectF box = Box(r);
        const auto [start, span] = Angles(box, QPointF(xStart, yStart), QPointF(xEnd, yEnd));
        if (record.function == META_ARC)
            painter_.drawArc(box, start, span);
        else if (record.function == META_PIE)
            painter_.drawPie(box, start, span);
        else
            painter_.drawChord(box, start, span);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        QPolygonF points = Points(r, r.I16());
        if (record.function == META_POLYGON)
            painter_.drawPolygon(points, state_.fillRule);
        else
            painter_.drawPolyline(points);
        break;
    }
    case META_POLYPOLYGON: {
        int polygons = r.I16();
        // The counts of all polygons come first, then all their points, so the counts must be read
        // in full before the first point.
        if (polygons < 0 || !r.Has(int64_t{polygons} * 2)) Invalid();
        std::vector<int> counts;
        for (int i = 0; i < polygons; ++i)
            counts.push_back(r.I16());
        QPainterPath path;
        path.setFillRule(state_.fillRule);
        // All polygons go into one path, so that the fill rule works across them and one inside
        // another can leave a hole.
        for (int count : counts) {
            path.addPolygon(Points(r, count));
            path.closeSubpath();
        }
        painter_.drawPath(path);
        break;
    }
    case META_TEXTOUT: {
        int length = r.I16();
        if (length < 0) Invalid();
        QByteArray text = r.Bytes(length);
        // Strings are padded to whole words: 5 characters take 6 bytes, and y and x follow the
        // padding.
        r.Skip(length & 1);
        int y = r.I16(), x = r.I16();
        Text(x, y, text, 0, {});
        break;
    }
    case META_EXTTEXTOUT: {
        int y = r.I16(), x = r.I16(), length = r.I16();
        uint16_t options = r.U16();
        QRectF box;
        // The rectangle is in the record only when one of these options is set; otherwise the
        // string comes straight after the options.
        if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
            int left = r.I16(), top = r.I16(), right = r.I16(), bottom = r.I16();
            box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        }
        if (length < 0) Invalid();
        Text(x, y, r.Bytes(length), options, box);
        break;
    }
    case META_STRETCHDIB:
    case META_DIBSTRETCHBLT: {
        const uint32_t rop = r.U32();
        // Only this function has a usage word here, and the order of the test makes sure it is
        // read for no other. Skipping it would shift all the fields after it.
        if (record.function == META_STRETCHDIB && r.U16() != 0) break; // palette indices
        int srcH = r.I16(), srcW = r.I16(), ySrc = r.I16(), xSrc = r.I16();
        int destH = r.I16(), destW = r.I16(), yDest = r.I16(), xDest = r.I16();
        if (r.At() >= record.end) break; // a pattern fill without a bitmap
        // A negative source extent mirrors, as a negative destination one does.
        if (srcW < 0) xSrc += srcW, srcW = -srcW, xDest += destW, destW = -destW;
        // A source height of -10 at y = 10 becomes 10 at y = 0, and a destination height of 20 at
        // 0 becomes -20 at 20, which Bitmap mirrors. If both were negative, the destination turns
        // positive and nothing is mirrored.
        if (srcH < 0) ySrc += srcH, srcH = -srcH, yDest += destH, destH = -destH;
        const Dib dib = DecodeDib(data, r.At(), record.end, MaxBitmapPixels);
        // StretchDIBits counts the source from the bottom of a bottom-up bitmap.
        Bitmap(rop, dib.image, QRect(xSrc, ySrc, srcW, srcH),
               record.function == META_STRETCHDIB && dib.bottomUp,
               QRectF(xDest, yDest, destW, destH));
        break;
    }
    default:
        break; // records the player does not draw are passed over
    }
}

} // namespace

// Goes through the records without drawing. A wrong record size or too many records throws
// EInvalidGraphic, so the file is refused before a painter is involved.
MetafileRecords ScanMetafile(const QByteArray& data, int recordsAt, int maxRecords) {
    MetafileRecords found;
    Records records(data, recordsAt);
    while (std::optional<Record> record = records.Next()) {
        if (++found.count > maxRecords) Invalid();
        Reader r(data, record->params, record->end);
        // Later records replace earlier ones, so the last origin and extent count. One too short
        // for its two values is passed over, and a value never set stays empty for the caller to
        // fill in.
        if (record->function == META_SETWINDOWORG && r.Has(4)) {
            int y = r.I16();
            found.windowOrg = QPoint(r.I16(), y);
        } else if (record->function == META_SETWINDOWEXT && r.Has(4)) {
            int height = r.I16();
            found.windowExt = QSize(r.I16(), height);
        }
    }
    return found;
}

// Returns false only when the deadline has passed, and the painter then keeps what was drawn so
// far. Each call starts with a new Player, so no objects or state carry over from an earlier
// drawing.
bool PlayMetafile(const QByteArray& data, int recordsAt, QPainter& painter,
                  std::chrono::steady_clock::time_point deadline) {
    Player player(painter);
    Records records(data, recordsAt);
    try {
        while (std::optional<Record> record = records.Next()) {
            // The time is looked at between records, so a record once begun is drawn to its end
            // even if that passes the deadline.
            if (std::chrono::steady_clock::now() > deadline) return false;
            player.Play(data, *record);
        }
    } catch (const EInvalidGraphic&) {
        // What was drawn before a damaged record stays.
    }
    // Reached after a damaged record too, so such a drawing counts as complete.
    return true;
}

} // namespace vcl
