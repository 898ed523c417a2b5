/*
 * Saves the grid presets and turns a failure into a warning with the file's native path, or with a
 * substitute text when that path is empty.
 */
#include "view/ui/grid_presets_saving.h"

#include "sdk/lngx/lngx.h"
#include "view/grid_presets.h"

#include <QDir>
#include <QMessageBox>

bool SaveGridPresetsOrTell(QWidget* parent) {
    if (SaveGridPresets())
        return true;
    const QString path = GridPresetFilePath();
    QMessageBox::warning(
        parent, QString(),
        lngx_string("ids_gridpresetsnotsaved")
            .arg(path.isEmpty() ? lngx_string("ids_gridpresetsnopath") : QDir::toNativeSeparators(path)));
    return false;
}
