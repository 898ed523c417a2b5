/*
 * Places a live-frame inset in one of four corners of a drawing area and tracks its drag between
 * them. EdfInsetLayout computes the rectangles, and EdfInsetDrag tests pointer positions against
 * them, keeping the settled corner apart from the drop target. Press must succeed before Move,
 * Release or Cancel has any effect.
 */
#include "composite/live_edf_inset.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "platform/win32_math.h"

#include <algorithm>
#include <array>

namespace {

// The search order of CornerAt: where tall insets overlap, the earlier corner wins.
constexpr std::array<EdfInsetCorner, 4> kCorners = {EdfInsetCorner::BottomLeft, EdfInsetCorner::BottomRight,
                                                    EdfInsetCorner::TopLeft, EdfInsetCorner::TopRight};

// The inset's size before it is placed: width a share of the window's, height by the frame's shape.
QSize InsetSize(const EdfInsetLayout& layout) {
    // The 4:3 fallback also keeps the divisors below from being zero.
    const QSize frame = layout.liveFrame.isEmpty() ? QSize(4, 3) : layout.liveFrame;
    // In a 1000 by 600 window at 25 percent, a 4:3 frame gives 250 by 188. A 100 by 400 frame
    // would be 1000 high, so it is cut to 600 and its width becomes 150.
    int width = layout.client.width() * layout.percent / 100;
    int height = MulDiv(frame.height(), width, frame.width());
    if (height > layout.client.height()) {
        height = layout.client.height();
        width = MulDiv(frame.width(), height, frame.height());
    }
    return {std::max(0, width), std::max(0, height)};
}

} // namespace

int EdfInsetPercent(int sizeChoice) {
    static constexpr std::array<int, 7> kPercent = {40, 35, 30, 25, 20, 15, 10};
    return sizeChoice >= 0 && sizeChoice < int(kPercent.size()) ? kPercent[std::size_t(sizeChoice)] : 25;
}

int StoredEdfInsetPercent(const Profile& profile) {
    return EdfInsetPercent(settings::Get(profile, settings::kEdfSize));
}

EdfInsetCorner StoredEdfInsetCorner(const Profile& profile) {
    return EdfInsetCorner(settings::Get(profile, settings::kEdfInsetCorner));
}

void StoreEdfInsetCorner(Profile& profile, EdfInsetCorner corner) {
    settings::Put(profile, settings::kEdfInsetCorner, int(corner));
}

QRect EdfInsetLayout::Rect(EdfInsetCorner corner) const {
    const QSize size = InsetSize(*this);
    const bool right = corner == EdfInsetCorner::BottomRight || corner == EdfInsetCorner::TopRight;
    const bool bottom = corner == EdfInsetCorner::BottomLeft || corner == EdfInsetCorner::BottomRight;
    return QRect(
        QPoint(right ? client.width() - size.width() : 0, bottom ? client.height() - size.height() : 0),
        size);
}

std::optional<EdfInsetCorner> EdfInsetLayout::CornerAt(QPoint point) const {
    for (EdfInsetCorner corner : kCorners)
        if (Rect(corner).contains(point))
            return corner;
    return std::nullopt;
}

bool EdfInsetDrag::Press(const EdfInsetLayout& layout, QPoint point) {
    if (Dragging() || !layout.Rect(corner_).contains(point))
        return false;
    // A set target_ is what marks a running drag. Starting at the current corner means a press and
    // release without a move changes nothing.
    target_ = corner_;
    return true;
}

bool EdfInsetDrag::Move(const EdfInsetLayout& layout, QPoint point) {
    if (!Dragging())
        return false;
    const EdfInsetCorner target = layout.CornerAt(point).value_or(corner_);
    if (target == *target_)
        return false;
    target_ = target;
    return true;
}

bool EdfInsetDrag::Release() {
    if (!Dragging())
        return false;
    // Copied before the reset, which empties target_ and so ends the drag.
    corner_ = *target_;
    target_.reset();
    return true;
}

bool EdfInsetDrag::Cancel() {
    if (!Dragging())
        return false;
    // corner_ was not touched during the drag, so nothing needs restoring.
    target_.reset();
    return true;
}
