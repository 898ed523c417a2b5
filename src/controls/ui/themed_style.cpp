/*
 * Paints with Fusion and corrects the controls that a dark palette leaves hard to see. The palette
 * in the style option decides, not an application-wide setting. Check boxes are drawn by Fusion
 * first and outlined on top, whereas in a dark palette plain combo boxes and group boxes are
 * painted here in place of Fusion. Everything else goes to the base class.
 */
#include "controls/ui/themed_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

// QProxyStyle takes ownership of the Fusion style and deletes it with this object.
CThemedStyle::CThemedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

bool CThemedStyle::IsDarkPalette(const QPalette& palette) {
    // Lightness runs from 0 to 255: a window colour of (53, 53, 53) counts as dark, (240, 240,
    // 240) as light.
    return palette.color(QPalette::Window).lightness() < 128;
}

void CThemedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool checkBox = element == PE_IndicatorCheckBox || element == PE_IndicatorItemViewItemCheck;
    if (!checkBox || !IsDarkPalette(option->palette))
        return;
    // Fusion outlines the box in a shade of the window colour, which vanishes on a dark base.
    const bool enabled = option->state & State_Enabled;
    // The colour group is named because color() with a role alone uses the palette's current
    // group, which need not match the option's state.
    QColor outline = option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    outline.setAlpha(enabled ? 170 : 110);
    // A rectangle of 20 by 14 gives a centred square with sides of 14.
    const int side = std::min(option->rect.width(), option->rect.height());
    QRect box(0, 0, side, side);
    box.moveCenter(option->rect.center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(outline, 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's width and height, so a box of 14
    // is drawn as 13 to stay inside.
    painter->drawRect(box.adjusted(0, 0, -1, -1));
    painter->restore();
}

void CThemedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    if (IsDarkPalette(option->palette)) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            combo && control == CC_ComboBox && !combo->editable) {
            drawDarkComboFace(combo, painter);
            return;
        }
        // A group box with a check box is left to Fusion, since drawDarkGroupBox paints only the
        // frame and the caption.
        if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            group && control == CC_GroupBox && !(group->subControls & SC_GroupBoxCheckBox)) {
            drawDarkGroupBox(group, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void CThemedStyle::drawDarkComboFace(const QStyleOptionComboBox* option, QPainter* painter) const {
    const bool enabled = option->state & State_Enabled;
    const QColor line = enabled ? option->palette.color(QPalette::Active, QPalette::WindowText)
                                : option->palette.color(QPalette::Disabled, QPalette::WindowText);
    painter->save();
    painter->fillRect(option->rect, option->palette.color(QPalette::Window));
    painter->setPen(line);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    const QRect inner = option->rect.adjusted(2, 2, -2, -2);
    if (inner.width() >= 16) {
        // The arrow fills a square at the right end, white when enabled, grey when not.
        const int side = inner.height();
        // QRect::right() is the last pixel inside, hence the + 1. A combo box of 100 by 24 at the
        // origin has an inner height of 20, so the square spans x 78 to 98 and the arrow runs from
        // (84, 10) and (92, 10) down to (88, 15).
        const QRectF square(inner.right() - side + 1, inner.top(), side, side);
        const qreal half = side / 5.0;
        const QPointF centre = square.center();
        QPolygonF arrow;
        arrow << QPointF(centre.x() - half, centre.y() - half / 2)
              << QPointF(centre.x() + half, centre.y() - half / 2)
              << QPointF(centre.x(), centre.y() + half / 2 + 1);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(enabled ? QColor(Qt::white) : QColor(Qt::gray));
        painter->drawPolygon(arrow);
    }
    painter->restore();
    // The current text is the label element's, drawn after the face in the text colour.
}

void CThemedStyle::drawDarkGroupBox(const QStyleOptionGroupBox* option, QPainter* painter,
                                    const QWidget* widget) const {
    const QColor text = option->palette.color(QPalette::WindowText);
    const QRect frame = subControlRect(CC_GroupBox, option, SC_GroupBoxFrame, widget);
    const QRect caption = subControlRect(CC_GroupBox, option, SC_GroupBoxLabel, widget);
    painter->save();
    painter->setPen(QPen(text, 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    if (!option->text.isEmpty()) {
        // The caption covers the frame line behind it.
        painter->fillRect(caption.adjusted(-2, 0, 2, 0), option->palette.color(QPalette::Window));
        // TextHideMnemonic drops the ampersand without underlining, so "&Size" shows as "Size".
        painter->drawText(caption, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, option->text);
    }
    painter->restore();
}
