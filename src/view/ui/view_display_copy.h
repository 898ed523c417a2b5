#pragma once
// The display copy of an image view: what a still picture is painted from at the current zoom (the
// image itself, a scaled copy built once per image and zoom, or a full 8-bit conversion of deep
// samples), kept until the picture or the zoom changes.

#include "image/packed_dib.h"
#include "view/view_geometry.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

class QPainter;

class ViewDisplayCopy {
public:
    enum class Source { None, Image, ScaledCopy, FullConversion };

    // Paints the exposed part of `image` shown at `zoom` into `imageRect` (client terms). True when
    // a copy was dropped because the picture now paints without one.
    bool Paint(QPainter& painter, const PackedDib& image, ZoomRatio zoom, const QRect& imageRect,
               const QRect& exposed);
    // Forgets the copy; its memory is reused by the next copy of its size (a played recording's frames).
    void Drop();

    // What the picture was last painted from (for tests and the benchmark).
    Source CurrentSource() const { return source_; }
    const QImage& ScaledCopyForTesting() const { return scaled_; }
    const PackedDib& ConversionForTesting() const { return conversion_; }
    std::uint64_t Builds() const { return builds_; }

private:
    QImage scaled_;
    QImage recycled_; // the last dropped scaled copy, whose memory the next one of its size reuses
    PackedDib conversion_;
    PackedDib recycledConversion_; // the last dropped conversion, reused the same way
    Source source_ = Source::None;
    std::uint64_t builds_ = 0;
};
