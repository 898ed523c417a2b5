#pragma once
// The measurement module's process-wide state and its start-up: the unit file, the user lists, the
// default styles and options (Options() of the objects), the column layout, the label fonts and the
// settings of the measurement module key (settings::kMeasureModule), read at start-up and written
// back at exit.

#include "measure/model/column_layout.h"
#include "measure/model/user_lists.h"
#include "platform/profile.h"

struct MeasureOptions;

#include <QString>

#include <memory>

extern const char kMeasureClipboardFormat[]; // "{B939DD61-0BE0-45aa-8801-4B731FD1F92C}"

struct MeasureManager {
    MeasureColumnTable columns;
    std::unique_ptr<Profile> key; // the open module key; none: settings are neither read nor written
    QString clipboardMimeType;
};

MeasureManager& Measure();

// Starts the module; false when the clipboard format or the settings key cannot be had. The key
// is the module file beside the profile unless a path is given.
bool InitMeasureModule(const QString& keyPath = QString());
void LoadMeasureFiles();
void LoadMeasureSettings();
void SaveMeasureSettings();
void CreateLabelFonts();
// The measurement options as the module starts them, before the stored settings are read.
void FillBuiltInObjectDefaults(MeasureOptions& options);
void RedrawAllLayerSets();
// Clamps of the general page: decimals 0..6, label font size 4..144 (refits the fonts).
void ApplyDecimals(int decimals);
void ApplyLabelFontSize(int points);
