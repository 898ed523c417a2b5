/*
 * Picks one of three sources on each paint: the image itself, a scaled copy or a full 8-bit
 * conversion. A copy is built by the first paint that needs it and kept until Drop or a change of
 * plan or, for the scaled one, a new shown size. The image's pixels are not compared with the
 * copy, so Drop has to be called when they change.
 */
#include "view/ui/view_display_copy.h"

#include "view/display_policy.h"
#include "view/ui/view_display.h"

#include <QPainter>

#include <cstdlib>
#include <utility>

void ViewDisplayCopy::Drop() {
    // The test keeps a second Drop in a row from replacing the spare picture with a null one.
    if (!scaled_.isNull())
        recycled_ = std::exchange(scaled_, QImage());
    if (conversion_)
        recycledConversion_ = std::move(conversion_);
    conversion_ = PackedDib();
}

bool ViewDisplayCopy::Paint(QPainter& painter, const PackedDib& image, ZoomRatio zoom, const QRect& rc,
                            const QRect& exposed) {
    const QSize shown = rc.size();
    const QSize size(image.width(), std::abs(image.height()));
    const DisplayCopyPlan plan = ChooseDisplayCopy(image.bitCount(), size, shown, DisplayCopyBudget());
    const PackedDib* source = &image;
    bool dropped = false;
    source_ = Source::Image;
    if (plan == DisplayCopyPlan::ScaledCopy) {
        conversion_ = PackedDib();
        recycledConversion_ = PackedDib();
        if (scaled_.size() != shown) {
            // The exchange leaves recycled_ null, so no second reference stays here; a picture
            // held elsewhere would not be written over.
            scaled_ = ScaledDisplayCopy(image, shown, std::exchange(recycled_, QImage()));
            ++builds_;
        }
        if (!scaled_.isNull()) {
            source_ = Source::ScaledCopy;
            // With rc at (10,20) and exposed at (15,30), the copy is read from (5,10).
            painter.drawImage(exposed.topLeft(), scaled_, exposed.translated(-rc.topLeft()));
            return false;
        }
    } else if (plan == DisplayCopyPlan::FullConversion) {
        scaled_ = QImage();
        recycled_ = QImage();
        if (!conversion_) {
            conversion_ = ConvertForDisplay(image, std::exchange(recycledConversion_, PackedDib()));
            ++builds_;
        }
        if (conversion_) {
            source = &conversion_;
            source_ = Source::FullConversion;
        }
    } else if (!scaled_.isNull() || conversion_) {
        Drop();
        dropped = true;
    }
    const QImage part = StretchRegion(*source, zoom, exposed.translated(-rc.topLeft()));
    if (!part.isNull())
        painter.drawImage(exposed.topLeft(), part);
    return dropped;
}
