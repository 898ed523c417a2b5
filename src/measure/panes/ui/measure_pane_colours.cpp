/*
 * Reads three tones of the application palette into a plain value and puts such a value into an
 * item view's own palette.
 */
#include "measure/panes/ui/measure_pane_colours.h"

#include <QAbstractItemView>
#include <QApplication>

MeasurePaneColours CurrentMeasurePaneColours() {
    const QPalette palette = QApplication::palette();
    return {palette.color(QPalette::WindowText), palette.color(QPalette::Window),
            palette.color(QPalette::Mid)};
}

void ColourMeasureList(QAbstractItemView& list, const MeasurePaneColours& colours) {
    // Starts from the list's present palette, so roles not set here keep their colours.
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, colours.background);
    palette.setColor(QPalette::AlternateBase, colours.background);
    palette.setColor(QPalette::Text, colours.text);
    palette.setColor(QPalette::Mid, colours.line);
    list.setPalette(palette);
}
