// The icon picture: an icon file kept as it was read, drawn through Qt's icon reader.
#pragma once

#include "Graphics.h"

#include <QByteArray>

namespace vcl {

class TIcon : public TGraphic {
  public:
    int Width() const override { return image_.width(); }
    int Height() const override { return image_.height(); }
    bool Empty() const override { return image_.isNull(); }
    // The first image of the file is the one shown; a file Qt cannot read raises
    // EInvalidGraphic "Icon image is not valid".
    void LoadFromStream(TStream& stream) override;
    // Writes the file's bytes unchanged.
    void SaveToStream(TStream& stream) override;
    QImage ToImage() const override { return image_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }

  private:
    QByteArray data_;
    QImage image_;
};

} // namespace vcl
