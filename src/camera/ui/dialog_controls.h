#pragma once
// Making and setting the controls of the camera dialogs: each control carries its id as objectName
// and sits at its template place; programmatic slider moves do not echo back to the camera.

#include <QLabel>
#include <QRect>
#include <QSignalBlocker>
#include <QSlider>
#include <QString>
#include <QWidget>

#include <initializer_list>

template <class Control> Control* MakeDialogControl(QWidget* parent, int id, const QRect& place) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    control->setGeometry(place);
    return control;
}

inline QSlider* MakeDialogSlider(QWidget* parent, int id, const QRect& place) {
    auto* slider = MakeDialogControl<QSlider>(parent, id, place);
    slider->setOrientation(Qt::Horizontal);
    return slider;
}

// A caption that names the control for the eye and, as its buddy, for assistive tools.
inline QLabel* MakeCaption(QWidget* parent, const QString& text, QWidget* control, const QRect& place) {
    auto* caption = new QLabel(text, parent);
    caption->setGeometry(place);
    caption->setBuddy(control);
    return caption;
}

inline void SetSliderQuietly(QSlider* slider, int value) {
    const QSignalBlocker quiet(slider);
    slider->setValue(value);
}

inline void SetSliderRangeQuietly(QSlider* slider, int minimum, int maximum) {
    const QSignalBlocker quiet(slider);
    slider->setRange(minimum, maximum);
}

inline void EnableControls(std::initializer_list<QWidget*> controls, bool on) {
    for (QWidget* control : controls)
        control->setEnabled(on);
}
