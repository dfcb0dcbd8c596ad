// The metafile picture: a Windows metafile (.wmf, with or without the placeable header) kept as
// it was read and drawn by a small player of the common drawing records (MetafilePlayer).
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
    // reaching past its end, gives no size, holds too many records, or cannot be drawn at the
    // largest size it is shown at (its own, at most the screen's) within the drawing time.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The drawing at the largest size it is shown at.
    QImage ToImage() const override { return shown_; }
    // Drawn afresh at the target's size (the last such drawing is kept).
    void Draw(QPainter& painter, const QRect& target) const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TMetafile>(*this); }

  private:
    // The records played into a picture of that size; null when the drawing time ran out.
    QImage Render(QSize size, bool* complete) const;
    QByteArray data_;
    int recordsAt_ = 0; // where the records start
    int width_ = 0, height_ = 0;
    int orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0; // the logical frame drawn
    QImage shown_;
    mutable QImage sized_;
};

} // namespace vcl
