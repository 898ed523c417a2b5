#include "controls/ui/wrapping_tool_button.h"

#include <QEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
constexpr int kPadding = 4; // pixels at each side of the text, inside the button's frame

} // namespace

WrappingToolButton::WrappingToolButton(const QString& text, QWidget* parent) : QToolButton(parent) {
    setText(text);
    setToolTip(text);
    setAutoRaise(true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingToolButton::TextRect(int width, int height) const {
    return QRect(0, 0, width, height).adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
}

int WrappingToolButton::TextHeight(int width) const {
    const QRect lines = fontMetrics().boundingRect(TextRect(width, 10000), kTextFlags, text());
    return lines.height() + kPadding;
}

QSize WrappingToolButton::sizeHint() const {
    // As wide as the text on one line; a narrower place wraps it.
    const int oneLine = fontMetrics().horizontalAdvance(text()) + 2 * kPadding;
    return {oneLine, TextHeight(oneLine)};
}

QSize WrappingToolButton::minimumSizeHint() const {
    // The longest word sets the least width.
    int widest = 0;
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    const int width = widest + 2 * kPadding;
    return {width, TextHeight(width)};
}

int WrappingToolButton::heightForWidth(int width) const {
    return TextHeight(width);
}

void WrappingToolButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear(); // the frame and hover from the style, the text wrapped below
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.drawItemText(TextRect(width(), height()), kTextFlags, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

void WrappingToolButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}
