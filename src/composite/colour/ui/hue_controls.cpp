/*
 * Converts between COLORREF and QColor and draws the hue strip, the swatches and the colour
 * read-out. The swatches and the strip go through ToQColor, so the channel order is settled in one
 * place.
 */
#include "composite/colour/ui/hue_controls.h"

#include "composite/colour/hue_table.h"
#include "sdk/lngx/lngx.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>

// COLORREF keeps red in its lowest byte, so its number cannot be passed to QColor as an RGB value:
// RGB(255, 0, 0) is 0x0000FF but has to become #ff0000.
QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF FromQColor(const QColor& colour) {
    // COLORREF has no place for alpha, so any transparency is dropped.
    return RGB(BYTE(colour.red()), BYTE(colour.green()), BYTE(colour.blue()));
}

HueGradient::HueGradient(QWidget* parent) : QWidget(parent) {
    setMinimumSize(180, 16);
}

void HueGradient::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Built once per paint and then indexed for each pixel column.
    const HueTable table = BuildHueTable();
    for (int x = 0; x < width(); ++x) {
        p.setPen(ToQColor(table[std::size_t(HueOfColumn(x, width()))]));
        p.drawLine(x, 0, x, height() - 1);
    }
}

void SetSwatch(QLabel* swatch, COLORREF colour) {
    swatch->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid palette(mid);").arg(ToQColor(colour).name()));
}

void SetSwatch(QAbstractButton* swatch, COLORREF colour) {
    // Inset as a pressed face would be, so the button's frame still shows.
    swatch->setStyleSheet(
        QStringLiteral("QAbstractButton { background-color: %1; border: 3px outset palette(button); }"
                       "QAbstractButton:pressed { border-style: inset; }")
            .arg(ToQColor(colour).name()));
    // The colour is otherwise only in the style sheet, where assistive tools would not find it.
    swatch->setAccessibleDescription(ToQColor(colour).name());
}

QString ColourValuesText(COLORREF colour) {
    // Each arg fills the lowest marker left, so the calls must keep the order label, value; a
    // value of 7 appears as 007.
    return QStringLiteral("%1: %2, %3: %4, %5: %6")
        .arg(lngx_string("ids_red"))
        .arg(GetRValue(colour), 3, 10, QLatin1Char('0'))
        .arg(lngx_string("ids_green"))
        .arg(GetGValue(colour), 3, 10, QLatin1Char('0'))
        .arg(lngx_string("ids_blue"))
        .arg(GetBValue(colour), 3, 10, QLatin1Char('0'));
}
