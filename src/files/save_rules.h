#pragma once
// The rules and loops of saving an image window's document: what Save (in place) does and when it
// is enabled, the question at exit, Quick Save of an image, and the Save As loop. The caller supplies
// what only it knows (the image, the layers, the dialogs) through the parameters.

#include "document/frame_metadata.h"
#include "files/image_save.h"
#include "files/quick_save.h"

#include <QDateTime>
#include <QString>

#include <functional>

// What Save does for a view.
enum class SaveInPlaceAction { NothingToDo, SaveAs, Write };
SaveInPlaceAction ChooseSaveInPlaceAction(const QuickSaveView& view, bool astronomyMode);
// The record Save writes with: the view's record with its own TFT variant.
ImageFileInfo SaveInPlaceRecord(const ImageFileInfo& viewRecord, int viewTftCompress);
// Whether Save is enabled.
bool CanSaveCommand(const QuickSaveView& view, bool astronomyMode);

// The exit prompt.
struct ExitSaveView {
    FrameKind kind = FrameKind::Image;
    bool imageModified = false;
    bool measurementsModified = false;
    bool openedFromFile = false; // ViewFlags bit 2
    int layerCount = 0;
};
bool NeedsSavingAtExit(const ExitSaveView& view, bool astronomyMode);
// "ids_savelayer", "ids_saveimage" or "ids_saveboth".
const char* ExitQuestionKey(const ExitSaveView& view, bool astronomyMode);

// The text of the reminder that a format cannot keep the measurements: one line per format that can.
QString MeasurementReminderText(const QString& templateText, std::size_t length);

// Quick Save of an image into the quick-save folder: record, name, rename step, write.
struct QuickSaveRequest {
    PackedDib* image = nullptr;
    double calibration = 0;
    const FrameMetadata* metadata = nullptr;
    bool captured = false;
    bool still = false;
    const QDateTime* captureTime = nullptr;
    std::uint32_t untitledNumber = 0;
    std::size_t layerSetSize = 0; // the view's layer set (used when not still)
    // Calibration-only measurement size for a still (0 when none).
    std::function<std::size_t(double calibration)> calibrationOnlySize;
    // Shown while the show-rename flag is set: the name without extension; false = Cancel.
    std::function<bool(QString* name)> rename;
};
struct QuickSaveOutcome {
    SaveResult result = 0;
    QString path;
    bool folderFailed = false;
    bool cancelled = false;
};
QuickSaveOutcome QuickSaveImageFile(const SaveEnvironment& env, const QuickSaveRequest& request,
                                    bool astronomyMode);

// The Save As loop: shows the dialog until written, cancelled or asked for another format.
using ShowSaveAs = std::function<bool(QString* path, ImageFileInfo* record)>;
using WriteChosen = std::function<SaveResult(const QString& path, ImageFileInfo& record)>;
SaveResult RunSaveAsLoop(const ImageFileInfo& start, std::size_t probe, QString proposedPath,
                         const ShowSaveAs& show, const WriteChosen& write, QString* chosenPath);
