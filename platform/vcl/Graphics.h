// Pictures of the component library: bitmaps at a device depth, the picture container with
// formats registered by file extension.
#pragma once

#include "Classes.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;

namespace vcl {

struct TPaletteEntry {
    uint8_t Red = 0, Green = 0, Blue = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

class TGraphic {
  public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    virtual void SaveToStream(TStream& stream) = 0;
    // Opens the file and calls LoadFromStream.
    virtual void LoadFromFile(const std::string& fileName);
    // Creates the file (replacing an existing one) and calls SaveToStream.
    virtual void SaveToFile(const std::string& fileName);
    // The picture as it is drawn.
    virtual QImage ToImage() const = 0;
    // Draws the picture into the target rectangle, scaled to it.
    virtual void Draw(QPainter& painter, const QRect& target) const;
    // A copy of the graphic; kinds that cannot copy themselves give a bitmap of their drawing.
    virtual std::unique_ptr<TGraphic> Clone() const;
};

// A bitmap at a device depth: PixelBits 1, 4, 8 (indexed, with a palette), 15, 16, 24 or 32.
// Scan lines are stored top-down. Their layout follows the depth: one palette index byte per
// pixel for 1 to 8 bits, a 16-bit 5-5-5 or 5-6-5 word for 15 and 16, and four bytes blue, green,
// red, unused for 24 and 32.
class TBitmap : public TGraphic {
  public:
    TBitmap() = default;
    TBitmap(int width, int height, int pixelBits) { SetSize(width, height, pixelBits); }

    // Allocates width x height pixels of the depth, all zero; 0 x 0 empties the bitmap.
    // Raises EOutOfMemory when the pixels cannot be had or need more memory than the machine
    // has available.
    void SetSize(int width, int height, int pixelBits);
    // The same for a caller that writes every row whole before anything reads it: at 24 and 32
    // bits, whose rows have no padding, the pixels are left as they come.
    void SetSizeUncleared(int width, int height, int pixelBits);
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    bool Empty() const override { return image_.isNull(); }
    int PixelBits() const { return pixelBits_; }
    uint8_t* ScanLine(int y) { return image_.scanLine(y); }
    const uint8_t* ScanLine(int y) const { return image_.constScanLine(y); }

    // Colours of the indexed depths; empty for the others. Missing entries read as black.
    std::vector<TPaletteEntry> Palette() const;
    void SetPalette(const std::vector<TPaletteEntry>& palette);

    void Assign(const TBitmap& source) { *this = source; }
    void Clear() { SetSize(0, 0, pixelBits_); }

    // Reads any valid BMP file; its pixel layout becomes the depth (BitmapFile.h).
    void LoadFromStream(TStream& stream) override;
    // Writes the store's BMP layout (BitmapFile.h).
    void SaveToStream(TStream& stream) override;
    QImage ToImage() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    // A bitmap of the given depth with the picture's pixels (colours reduced as needed).
    static TBitmap FromImage(const QImage& image, int pixelBits);
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
    int pixelBits_ = 24;
};

// The picture container: holds one graphic, loads files by their extension.
class TPicture {
  public:
    using Factory = std::function<std::unique_ptr<TGraphic>()>;
    // Registers a format; the extension is given without the dot and matched without regard
    // to case. A later registration of the same extension replaces the earlier.
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   Factory factory);
    // The description registered for the extension, empty when none.
    static std::string FileFormatDescription(const std::string& extension);

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    void Clear() { graphic_.reset(); }
    // Holds a copy of the source's graphic (nothing when it holds none).
    void Assign(const TPicture& source) {
        graphic_ = source.graphic_ ? source.graphic_->Clone() : nullptr;
    }
    bool Empty() const { return !graphic_ || graphic_->Empty(); }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    // The graphic as a bitmap; nullptr when it holds another kind.
    TBitmap* Bitmap() const { return dynamic_cast<TBitmap*>(graphic_.get()); }

    // EInvalidGraphic "Unknown picture file extension (.xxx)" for an unregistered extension;
    // on any failure the picture keeps what it held.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

  private:
    std::unique_ptr<TGraphic> graphic_;
};

} // namespace vcl
