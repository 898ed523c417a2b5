/*
 * Keeps the anchored controls of a side bar dialog in place as its width changes. A dialog
 * registers its controls with AddAnchors; InitDialogLayout then records their rectangles and the
 * dialog's own and reads the camera. Later width changes run Relayout, which starts from those
 * recorded rectangles and not from the last result, so rounding does not add up over many resizes.
 */
#include "camera/ui/camera_base_dlg.h"

#include "sdk/lngx/ui/lngx_widgets.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

// D is how far the dialog's right edge moved. Going from 190 to 250 wide, D is 60: a control at
// 120 with width 62 moves to 180 under Right, and keeps 120 but grows to 122 under Stretch.
QRect AnchoredRect(Anchor anchor, const QRect& layout, const QRect& before, const QRect& now) {
    const int L = layout.left(), T = layout.top(), R = L + layout.width(), H = layout.height();
    const int W0 = before.width(), W1 = now.width(), left1 = now.left();
    const int D = (now.left() + W1) - (before.left() + W0);
    switch (anchor) {
    case Anchor::Stretch:
        return {L, T, R + D - L, H};
    case Anchor::Right:
    case Anchor::RightFixed:
        return {L + D, T, R - L, H};
    case Anchor::Center:
        return {(L + left1 + W1 - R - left1) / 2, T, R - L, H};
    case Anchor::LeftHalf:
        return {L, T, W1 / 2 + R - W0 / 2 - L, H};
    case Anchor::RightHalf: {
        const int left = W1 / 2 + L - W0 / 2;
        return {left, T, R + D - left, H};
    }
    // Once the centre stops the control from moving further left, its width shrinks instead, so
    // its right edge still follows the dialog's.
    case Anchor::RightOfCentre: {
        const int centre = left1 + W1 / 2;
        const int left = std::max(L + D, centre);
        return {left, T, centre > L + D ? R + D - left : R - L, H};
    }
    case Anchor::None:
        break;
    }
    return layout;
}

CCameraBaseDlg::CCameraBaseDlg(const CameraContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setAutoFillBackground(true);
}

CCameraBaseDlg::~CCameraBaseDlg() = default;

void CCameraBaseDlg::AddAnchors(std::initializer_list<std::pair<int, Anchor>> anchors) {
    for (const auto& [id, anchor] : anchors)
        anchors_.push_back({id, anchor, {}});
}

QRect CCameraBaseDlg::AnchorLayoutRect(int controlId) const {
    for (const AnchorEntry& entry : anchors_)
        if (entry.controlId == controlId)
            return entry.layoutRect;
    return {};
}

void CCameraBaseDlg::SetAnchorLayoutRect(int controlId, const QRect& rect) {
    for (AnchorEntry& entry : anchors_)
        if (entry.controlId == controlId)
            entry.layoutRect = rect;
}

QWidget* CCameraBaseDlg::Control(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

void CCameraBaseDlg::InitDialogLayout(const char* translationName) {
    if (translationName)
        lngx_dialog(this, translationName);
    layoutRect_ = rect();
    lastWidth_ = layoutRect_.width();
    for (AnchorEntry& entry : anchors_)
        if (const QWidget* control = Control(entry.controlId))
            entry.layoutRect = control->geometry();
    laidOut_ = true;
    // This is a virtual call, so InitDialogLayout has to run after the derived constructor for the
    // dialog's own override to be reached.
    OnCameraUpdate();
}

void CCameraBaseDlg::Relayout() {
    const QRect now = rect();
    for (const AnchorEntry& entry : anchors_) {
        if (entry.anchor == Anchor::None)
            continue;
        if (QWidget* control = Control(entry.controlId))
            control->setGeometry(AnchoredRect(entry.anchor, entry.layoutRect, layoutRect_, now));
    }
    update();
}

void CCameraBaseDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the layout there are no recorded places to start from, and a minimised window's size
    // must not squeeze the controls.
    if (!laidOut_ || window()->isMinimized() || width() == lastWidth_)
        return;
    lastWidth_ = width();
    Relayout();
}

void CCameraBaseDlg::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
}

void CCameraBaseDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // An accepted key is not passed on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
