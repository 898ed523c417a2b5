/*
 * Supplies the font settings for labels burned into an exported picture, computing the default
 * size from the picture's width and loading zoom and weight from the application profile, where
 * Store puts them back.
 */
#include "measure/model/export_label_options.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>

ExportLabelOptions ExportLabelOptions::ForWidth(int pictureWidth) {
    ExportLabelOptions options;
    // Multiplying before the integer division keeps narrow pictures from dropping to 0: a width of
    // 1000 gives 15.
    options.defaultPointSize = std::max(0, pictureWidth) * 16 / 1024;
    options.zoom = settings::Get(AppProfile(), settings::kExportFontZoom);
    options.weight = settings::Get(AppProfile(), settings::kExportFontWeight);
    return options;
}

void ExportLabelOptions::Store() const {
    settings::Put(AppProfile(), settings::kExportFontZoom, zoom);
    settings::Put(AppProfile(), settings::kExportFontWeight, weight);
}

bool AskExportOptionsFirst() {
    return settings::Get(AppProfile(), settings::kExportShowDialog);
}
