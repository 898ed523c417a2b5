/*
 * Works out from a snapshot of a view whether Quick Save applies and which kind of save it leads
 * to. ChooseQuickSaveAction asks CanQuickSave first and then picks the action, so a command's
 * enabled state and its effect can rest on the same test. The remaining functions prepare the
 * names that files are saved or renamed under.
 */
#include "files/quick_save.h"

#include "files/auto_names.h"
#include "files/image_save.h"

bool IsImageKind(FrameKind k) {
    return k == FrameKind::Image || k == FrameKind::Stitch || k == FrameKind::Edf;
}

namespace {

bool ModifiedTest(const QuickSaveView& v) {
    return v.imageModified || v.measurementsModifiedAndPresent;
}

} // namespace

bool CanQuickSave(const QuickSaveView& v, bool astro) {
    if (!IsImageKind(v.kind)) {
        if (v.kind == FrameKind::Ser)
            return false;
        return v.canGrabFrame;
    }
    if (v.hasFile) {
        if (v.formatId == 17)
            return false;
        // With a file in astronomy mode, changed measurements alone do not enable the save; the
        // image itself must have changed.
        if (astro)
            return v.hasImageData && v.imageModified;
        if (!v.hasImageData)
            return false;
        // Counts objects, not layers: a set without objects does not block the save even if the
        // file cannot keep it.
        if (v.objectCount > 0 && !CanFileKeepMeasurements(v.path, v.layerSetSize))
            return false;
        return ModifiedTest(v);
    }
    // Without a file both modes follow the same rule, and changed measurements are enough.
    return v.hasImageData && ModifiedTest(v);
}

QuickSaveAction ChooseQuickSaveAction(const QuickSaveView& v, bool astro, bool needsStill) {
    if (!CanQuickSave(v, astro))
        return QuickSaveAction::Nothing;
    if (v.kind == FrameKind::Video || v.kind == FrameKind::Playback)
        return needsStill ? QuickSaveAction::RequestStill : QuickSaveAction::SaveLiveFrame;
    if (!IsImageKind(v.kind))
        return QuickSaveAction::SaveLiveFrame;
    if (!v.hasFile)
        return QuickSaveAction::SaveNewImage;
    // A size of 0 leaves nothing extra for the file to keep. A set holding a calibration but no
    // objects passes CanQuickSave even when the file cannot keep it, and then ends below as a
    // copy. Astronomy mode does not write in place.
    if (!astro && (v.layerSetSize == 0 || CanFileKeepMeasurements(v.path, v.layerSetSize)))
        return QuickSaveAction::SaveInPlace;
    return v.hasImageData ? QuickSaveAction::SaveCopy : QuickSaveAction::Nothing;
}

void AppendExtensionIfMissing(QString& name, const QString& ext) {
    if (ext.isEmpty())
        return;
    const bool dotted = ext.startsWith(QLatin1Char('.'));
    const QString withDot = dotted ? ext : QLatin1Char('.') + ext;
    if (name.endsWith(withDot, Qt::CaseInsensitive))
        return;
    // A dot already at the end is used: "a." with ".tif" or "tif" gives "a.tif", not "a..tif".
    if (name.endsWith(QLatin1Char('.')))
        name += dotted ? ext.mid(1) : ext;
    else
        name += withDot;
}

QString CleanRenameText(const QString& text) {
    return text.trimmed();
}

bool IsAcceptableRename(const QString& text) {
    const QString clean = CleanRenameText(text);
    // "." and ".." stand for folders, so they are refused although their characters are allowed.
    return !clean.isEmpty() && IsValidFileNamePart(clean) && clean != QLatin1String(".") &&
           clean != QLatin1String("..");
}
