/*
 * Holds the decisions behind the save commands: whether Save is enabled, what it does in place,
 * what is asked at exit, and how quick save and the Save As loop run. The first group are plain
 * rules on a snapshot of the view. QuickSaveImageFile and RunSaveAsLoop drive the steps but leave
 * dialogs, and in the loop also the writing, to callbacks. Throughout, astronomy mode leaves
 * measurements out of the rules, while elsewhere it matters whether the file's format can hold
 * them.
 */
#include "files/save_rules.h"
#include "image/calibration.h"
#include "platform/settings_keys.h"

#include "files/auto_names.h"
#include "files/file_info_copy.h"
#include "files/image_open.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>

SaveInPlaceAction ChooseSaveInPlaceAction(const QuickSaveView& v, bool astro) {
    // Tested first, so a view without image data ends here even when it has no path, and no dialog
    // is asked for.
    if (v.formatId == 17 || (astro && MatchesPattern(v.path, QStringLiteral("*.tft"))) || !v.hasImageData)
        return SaveInPlaceAction::NothingToDo;
    if (v.path.isEmpty() || !v.hasFile)
        return SaveInPlaceAction::SaveAs;
    if (!astro && v.layerSetSize && !CanFileKeepMeasurements(v.path, v.layerSetSize))
        return SaveInPlaceAction::SaveAs;
    return SaveInPlaceAction::Write;
}

ImageFileInfo SaveInPlaceRecord(const ImageFileInfo& viewRecord, int viewTftCompress) {
    ImageFileInfo r = viewRecord;
    // The copied pointer and length describe the view's block; they are cleared so that this
    // record carries none.
    r.MeasurementData = nullptr;
    r.MeasurementDataLength = 0;
    r.TftCompress = viewTftCompress;
    r.TftCompressRatio = 100;
    r.RecordBuilt = 1;
    return r;
}

bool CanSaveCommand(const QuickSaveView& v, bool astro) {
    if (v.kind == FrameKind::Ser)
        return false;
    // Without a picture, saving depends on whether a frame can be grabbed.
    if (!IsImageKind(v.kind))
        return v.canGrabFrame;
    if (v.formatId == 17)
        return false;
    if (astro) {
        if (IsFitsName(v.path))
            return false;
        return v.hasImageData && v.imageModified;
    }
    // A change to the measurements alone does not enable Save when the file cannot hold them.
    if (!CanFileKeepMeasurements(v.path, v.layerSetSize))
        return v.hasImageData && v.imageModified;
    return v.hasImageData && (v.imageModified || v.measurementsModifiedAndPresent);
}

bool NeedsSavingAtExit(const ExitSaveView& v, bool astro) {
    if (!IsImageKind(v.kind) && v.kind != FrameKind::Ser)
        return false;
    if (v.imageModified)
        return true;
    // Removing the last layer of an opened file raises no question by itself; a picture that did
    // not come from a file is asked about even with no layers.
    return !astro && v.measurementsModified && (!v.openedFromFile || v.layerCount > 0);
}

const char* ExitQuestionKey(const ExitSaveView& v, bool astro) {
    // The same measurement rule as in NeedsSavingAtExit; keep the two in step. An unmodified image
    // is taken to mean that only measurements are left, so call this after that function returned
    // true.
    const bool measurementsCount =
        !astro && v.measurementsModified && !(v.openedFromFile && v.layerCount == 0);
    if (!v.imageModified)
        return "ids_savelayer";
    return measurementsCount ? "ids_saveboth" : "ids_saveimage";
}

QString MeasurementReminderText(const QString& templateText, std::size_t length) {
    QString text = templateText;
    for (int i = 0; i < kFotrixFormatSlots; ++i) {
        const FormatInfo* info = Fotrix_GetFmtInfo(i);
        // JPEG is listed up to a length of 65000 and left out from 65001.
        if (!info || !(info->flags & kFmtKeepsMeasurements) || (info->id == kFmtJpeg && length > 65000))
            continue;
        text += QStringLiteral("\r\n    %1 (%2)").arg(QString::fromUtf16(info->name), FormatPatterns(i));
    }
    return text + QStringLiteral("\r\n    TFT (*.tft)");
}

QuickSaveOutcome QuickSaveImageFile(const SaveEnvironment& env, const QuickSaveRequest& q, bool astro) {
    QuickSaveOutcome out;
    if (!q.image || !*q.image)
        return out;
    CompleteColorCount(*q.image);
    ImageFileInfo record{};
    FillFileInfoFromMetadata(record, q.metadata);
    record.Calibration = q.calibration;
    record.RecordBuilt = 1;
    std::size_t size = 0;
    // A still carries at most its calibration, so its size comes from the callback, and is 0 when
    // the calibration is too small or no callback is set.
    if (q.still)
        size = (q.calibration > kMinCalibration && q.calibrationOnlySize)
                   ? q.calibrationOnlySize(q.calibration)
                   : 0;
    else
        size = q.layerSetSize;
    QString folder;
    if (!ResolveSaveDirectory(settings::kQuickSaveFolder, &folder)) {
        out.folderFailed = true;
        if (env.warn)
            env.warn(lngx_string("ids_savefilefail3"));
        return out;
    }
    AutoNameRequest request;
    request.folder = folder;
    request.time = q.captureTime;
    request.measurementSize = size;
    request.highDepth = dib_is_deep_color(q.image->bitCount());
    request.sequence = q.untitledNumber;
    QString path = BuildAutoFileName(request, &record, astro);
    if (q.rename && settings::Get(AppProfile(), settings::kQuickSaveShowRename)) {
        const QFileInfo fi(path);
        // Only the base name is offered for editing: "a.b.tif" shows "a.b", and the suffix is put
        // back afterwards.
        QString name = fi.completeBaseName();
        if (!q.rename(&name)) {
            out.cancelled = true;
            return out;
        }
        name = SafeFileNamePart(name);
        AppendExtensionIfMissing(name, QLatin1Char('.') + fi.suffix());
        path = fi.path() + QLatin1Char('/') + name;
        // An entered name must not silently replace another file.
        const QString entered = path;
        // Each try starts from the entered name, so numbers do not pile up on one another.
        for (int n = 1; QFileInfo::exists(path); ++n)
            path = MakeNumberedName(entered, n);
    }
    out.result = SaveWithMeasurements(env, path, *q.image, record, q.captured, false, q.still);
    if (out.result & (kSavedImage | kSavedMeasurements))
        out.path = path;
    return out;
}

SaveResult RunSaveAsLoop(const ImageFileInfo& start, std::size_t probe, QString proposed,
                         const ShowSaveAs& show, const WriteChosen& write, QString* chosenPath) {
    for (;;) {
        // Every round starts from the original record and proposed name, so a choice sent back
        // with kSaveReselect leaves nothing behind. The record has a length but no data: the
        // dialog can judge formats by size, and the write callback has to bring the block itself.
        ImageFileInfo record = start;
        record.MeasurementData = nullptr;
        record.MeasurementDataLength = std::uint32_t(probe);
        QString path = proposed;
        if (!show(&path, &record))
            return 0;
        const SaveResult result = write(path, record);
        // Compared as a whole value before the flag test below, so that a request to choose again
        // is not read as a saved part.
        if (result == kSaveReselect)
            continue;
        if (result & (kSavedImage | kSavedMeasurements)) {
            if (chosenPath)
                *chosenPath = path;
            return result;
        }
        return result == kSaveCancelled ? 0 : result;
    }
}
