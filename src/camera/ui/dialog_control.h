#pragma once
// Makes a control of a camera dialog: a child named by its id (the dialog finds it by objectName)
// at its layout-time place.

#include <QRect>
#include <QString>
#include <QWidget>

template <class Control> Control* MakeDialogControl(QWidget* dialog, int id, const QRect& place) {
    auto* control = new Control(dialog);
    control->setObjectName(QString::number(id));
    control->setGeometry(place);
    return control;
}
