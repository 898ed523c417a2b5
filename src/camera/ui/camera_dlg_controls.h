#pragma once
// Making a camera dialog's controls as its template places them: each named by its control id and
// put at its layout-time place; sliders horizontal; values set without echoing to the camera.

#include <QRect>
#include <QSignalBlocker>
#include <QSlider>
#include <QString>

template <class Control> Control* MakeDlgControl(QWidget* parent, int id, const QRect& place) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    control->setGeometry(place);
    return control;
}

inline QSlider* MakeDlgSlider(QWidget* parent, int id, const QRect& place) {
    auto* slider = MakeDlgControl<QSlider>(parent, id, place);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

// Moves a slider without its change signal (the value came from the camera).
inline void SetSliderQuietly(QSlider* slider, int value) {
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}
