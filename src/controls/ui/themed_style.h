#pragma once
// The application's look: Fusion, with what it lacks for a dark palette. In a dark palette a combo
// box shows a flat face of the window colour framed in the text colour with a light arrow, a group
// box frames itself in the text colour behind an opaque caption, and check boxes (also those of
// list and tree items) get a light outline so that an unchecked one stays visible.

#include <QProxyStyle>
#include <QStyleOption>

class CThemedStyle : public QProxyStyle {
    Q_OBJECT
public:
    CThemedStyle();

    // A palette whose window colour is darker than middle grey.
    static bool IsDarkPalette(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void drawDarkComboFace(const QStyleOptionComboBox* option, QPainter* painter) const;
    void drawDarkGroupBox(const QStyleOptionGroupBox* option, QPainter* painter, const QWidget* widget) const;
};
