/*
 * Builds one grid row of caption, slider and number label, and keeps the label in step with the
 * slider.
 */
#include "composite/ui/value_slider.h"

#include "sdk/lngx/lngx.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>

ValueSlider MakeValueSlider(QGridLayout& grid, int row, const char* captionKey, const char* sliderId,
                            const char* valueId, int lo, int hi) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QString::fromLatin1(sliderId));
    slider->setRange(lo, hi);
    auto* value = new QLabel;
    value->setObjectName(QString::fromLatin1(valueId));
    value->setMinimumWidth(48);
    auto* caption = new QLabel(lngx_string(captionKey));
    caption->setBuddy(slider);
    grid.addWidget(caption, row, 0);
    grid.addWidget(slider, row, 1);
    grid.addWidget(value, row, 2);
    // Connected after setRange, so the label stays empty until the slider first moves; a caller
    // that starts at the lowest value must write the text itself.
    QObject::connect(slider, &QSlider::valueChanged, value,
                     [value](int v) { value->setText(QString::number(v)); });
    return {slider, value, caption};
}
