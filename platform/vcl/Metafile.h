// The metafile picture: a Windows metafile (.wmf, with or without the placeable header) kept as
// it was read and drawn by a small player of the common drawing records.
#pragma once

#include "Graphics.h"

#include <QByteArray>

namespace vcl {

class TMetafile : public TGraphic {
  public:
    // The picture's size in screen pixels (96 per inch), from the placeable header's frame or
    // else the window extent the records set.
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool Empty() const override { return data_.isEmpty(); }
    // EInvalidGraphic "Metafile is not valid" for a file that is no metafile, has records
    // reaching past its end, or gives no size.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    QImage ToImage() const override { return image_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

  private:
    // Plays the records into a picture of the metafile's size.
    QImage Render() const;
    QByteArray data_;
    QImage image_;
    int recordsAt_ = 0; // where the records start
    int width_ = 0, height_ = 0;
    int orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0; // the logical frame drawn
};

} // namespace vcl
