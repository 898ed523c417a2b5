#pragma once
// Where the live focus-stacking window shows the live camera frame: an inset in one corner of the
// window, a share of its width wide and of the frame's aspect ratio, that the user drags to another
// corner. Window coordinates only; the window forwards its mouse and keys.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class Profile;

// The stored numbers of the corners.
enum class EdfInsetCorner { BottomLeft = 1, BottomRight = 2, TopLeft = 3, TopRight = 4 };

// The inset's width in percent of the window's width for the preferences' size choice (0..6 give
// 40 down to 10 percent, anything else 25).
int EdfInsetPercent(int sizeChoice);
int StoredEdfInsetPercent(const Profile& profile);

EdfInsetCorner StoredEdfInsetCorner(const Profile& profile);
void StoreEdfInsetCorner(Profile& profile, EdfInsetCorner corner);

// The inset rectangles of one window size.
struct EdfInsetLayout {
    QSize client;    // the window's drawing area
    QSize liveFrame; // the camera frame the inset shows; empty reads as 4:3
    int percent = 25;

    // Never taller than the window: a frame taller than the window allows is scaled down whole.
    QRect Rect(EdfInsetCorner corner) const;
    // The first corner, in stored order, whose inset holds the point.
    std::optional<EdfInsetCorner> CornerAt(QPoint point) const;
};

// Moving the inset: a press on it starts the drag, the corner whose inset the pointer is over
// becomes the drop target, the release moves the inset there and a key leaves it where it was.
class EdfInsetDrag {
public:
    explicit EdfInsetDrag(EdfInsetCorner corner) : corner_(corner) {}

    EdfInsetCorner Corner() const { return corner_; }
    bool Dragging() const { return target_.has_value(); }
    // While dragging: where a release would put the inset.
    std::optional<EdfInsetCorner> DropTarget() const { return target_; }

    // True when the point is on the inset and the drag started (its target the current corner).
    bool Press(const EdfInsetLayout& layout, QPoint point);
    // True when the drop target changed. Outside every corner's inset the target is the current corner.
    bool Move(const EdfInsetLayout& layout, QPoint point);
    // Both end a drag and are false when none ran.
    bool Release();
    bool Cancel();

private:
    EdfInsetCorner corner_;
    std::optional<EdfInsetCorner> target_;
};
