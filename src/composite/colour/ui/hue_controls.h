#pragma once
// The small controls the colour picker and the dye-list editor share: the hue gradient over their
// hue sliders, the colour swatch and the red, green and blue read-out of a colour.

#include "platform/win32_types.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QLabel;

QColor ToQColor(COLORREF colour);
COLORREF FromQColor(const QColor& colour);

// Every hue across the width, the colour of a column from its hue.
class HueGradient : public QWidget {
public:
    explicit HueGradient(QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;
};

void SetSwatch(QLabel* swatch, COLORREF colour);
// A button whose face is the colour.
void SetSwatch(QAbstractButton* swatch, COLORREF colour);
// "Red: 255, Green: 000, Blue: 000" in the user's language.
QString ColourValuesText(COLORREF colour);
