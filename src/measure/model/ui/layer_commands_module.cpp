/*
 * Puts commands on the active layer set into the menus and offers the renderer that burns
 * measurement objects into a picture. Start() publishes the renderer, fills in the dialogs nobody
 * has replaced and registers the commands, each with a test that decides whether it is enabled.
 * Merging picks the picture, asks for the label options, renders, and opens the result as a new
 * image window; an empty result or a cancel along the way ends it quietly. Stop() withdraws the
 * renderer.
 */
#include "measure/model/ui/layer_commands_module.h"

#include "measure/model/ui/export_options_dialog.h"
#include "measure/model/ui/resolution_dialog.h"

#include "document/image_window.h"
#include "document/new_image_window.h"
#include "document/ui/live_frame_grab.h"
#include "measure/model/layer_file_commands.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <cmath>

namespace {

// The numbers rise within each menu and group; the last field ties a row to a command that Start()
// registers.
constexpr MenuEntry kLayerCommandMenus[] = {
    {"mnu_image", MenuGroup::ImageGeometry, 30, cmd::ID_IMAGE_RESOLUTION},
    {"mnu_layer", MenuGroup::LayerMerge, 10, cmd::ID_LAYER_MERGE_TO_IMAGE},
    {"mnu_layer", MenuGroup::LayerMerge, 20, cmd::ID_LAYER_EXPORT},
    {"mnu_layer", MenuGroup::LayerMerge, 30, cmd::ID_LAYER_IMPORT},
};

// Falls back to the application's active window when no module host is active, which can itself be
// null; the dialog then has no parent.
QWidget* DialogParent() {
    ModuleHost* host = ActiveModuleHost();
    return host ? host->Window().Widget() : QApplication::activeWindow();
}

// Adds the extension only to a name without one: "cells" becomes "cells.msm", while "cells.txt"
// stays. An empty path means a cancel and is returned untouched.
QString AskExportPath() {
    QString path =
        QFileDialog::getSaveFileName(DialogParent(), QString(), QString(), lngx_string("ids_msmfilter"));
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".msm");
    return path;
}

QString AskImportPath() {
    return QFileDialog::getOpenFileName(DialogParent(), QString(), QString(), lngx_string("ids_msmfilter"));
}

CommandState EnabledWhen(bool enabled) {
    CommandState s;
    s.enabled = enabled;
    return s;
}

// Enables both Merge to Image and Export, so without a layer set, or with an empty one, they are
// disabled.
bool HasObjects() {
    const LayerSet* set = ActiveLayerSet();
    return set && set->CountShapes() > 0;
}

// Repeats the object check itself instead of relying on the command's enabled state. A set with an
// image uses that image and its calibration; one without takes a frame from its live window, along
// with the frame's metadata and origin.
void MergeToImage(RenderMeasurementImage& renderer) {
    LayerSet* set = ActiveLayerSet();
    if (!set || set->CountShapes() <= 0)
        return;
    NewPictureArgs args;
    // Lives at function scope because args holds its address until OpenImageWindow is called.
    FrameMetadata metadata{};
    PackedDib live;
    // Stays at (0, 0) for a still picture, so only a live frame can shift the objects.
    QPoint liveOrigin;
    if (!set->image()) {
        // A live window's objects lie over its current frame.
        ImageWindows* windows = FindImageWindows();
        ImageWindow* window = windows ? windows->Of(set->ViewWindow()) : nullptr;
        live = window ? GrabLiveViewFrame(*window, &metadata, &liveOrigin) : PackedDib();
        if (live.empty())
            return;
        args.frameMetadata = &metadata;
        args.captured = 1;
    } else {
        args.calibration = set->calibration();
    }
    const PackedDib& picture = set->image() ? *set->image() : live;
    BurnInOptions options;
    // Asked once the picture is known, since the label size depends on its width. False means the
    // user cancelled, and no window opens.
    if (!renderer.ChooseExportOptions(*set, picture.width(), &options))
        return;
    // The objects of a selection's cut-out keep their places on it.
    options.pictureLeft = liveOrigin.x();
    options.pictureTop = liveOrigin.y();
    PackedDib merged = renderer.Render(*set, picture, options);
    if (merged.empty())
        return;
    OpenImageWindow(merged, std::move(args));
}

// The image window showing the active layer set, when it shows a picture.
ImageWindow* WindowShowingActiveLayers() {
    LayerSet* set = ActiveLayerSet();
    ImageWindows* windows = FindImageWindows();
    return set && set->image() && windows ? windows->Of(set->ViewWindow()) : nullptr;
}

// The window lookup succeeds only with an active layer set that has an image, which is why
// ActiveLayerSet() can be used below without another null check.
void EditResolution() {
    ImageWindow* view = WindowShowingActiveLayers();
    if (!view || !view->CanEditImage())
        return;
    const double current = ActiveLayerSet()->calibration();
    CResDlg dialog(current, DialogParent());
    // A value that differs by less than kDblEpsilon counts as unchanged, so OK without an edit
    // does not touch the picture.
    if (dialog.exec() != QDialog::Accepted || std::abs(dialog.value() - current) < kDblEpsilon)
        return;
    view->SetResolution(dialog.value());
}

} // namespace

PackedDib LayerCommandsModule::Render(LayerSet& set, const PackedDib& picture, const BurnInOptions& options) {
    return BurnMeasurementsInto(set, picture, options);
}

// Skips the dialog when the profile does not ask for it or there are no objects to label, and then
// takes the options for this width. *options is written only when the result is true.
bool LayerCommandsModule::ChooseExportOptions(const LayerSet& set, int pictureWidth, BurnInOptions* options) {
    if (!AskExportOptionsFirst() || set.CountShapes() <= 0) {
        *options = ExportLabelOptions::ForWidth(pictureWidth).ToBurnIn();
        return true;
    }
    CExportOptionsDlg dialog(pictureWidth, DialogParent());
    if (!runExportOptionsDialog(dialog))
        return false;
    *options = dialog.options().ToBurnIn();
    return true;
}

// Never opens the options dialog, whatever the profile says, so it suits callers that must not
// stop for an answer.
PackedDib LayerCommandsModule::RenderForExport(LayerSet& set, const PackedDib& picture) {
    return Render(set, picture, ExportLabelOptions::ForWidth(picture.width()).ToBurnIn());
}

// A cancel returns an empty picture; *cancelled lets the caller tell that from a rendering that
// came out empty. The pointer may be null.
PackedDib LayerCommandsModule::RenderAskingOptions(LayerSet& set, const PackedDib& picture, bool* cancelled) {
    BurnInOptions options;
    const bool chosen = ChooseExportOptions(set, picture.width(), &options);
    if (cancelled)
        *cancelled = !chosen;
    return chosen ? Render(set, picture, options) : PackedDib();
}

void LayerCommandsModule::Stop() {
    // host_ is null before Start() and after a first Stop(), so a further call does nothing.
    if (host_)
        host_->Offer<RenderMeasurementImage>(nullptr);
    host_ = nullptr;
}

void LayerCommandsModule::Start(ModuleHost& host) {
    host_ = &host;
    host.Offer<RenderMeasurementImage>(this);
    // Each dialog function is set only if still empty, so a replacement installed before Start()
    // stays in force.
    if (!runExportOptionsDialog)
        runExportOptionsDialog = [](CExportOptionsDlg& dialog) { return dialog.exec() == QDialog::Accepted; };
    if (!askExportPath)
        askExportPath = AskExportPath;
    if (!askImportPath)
        askImportPath = AskImportPath;
    // A failed write names the file it could not write.
    LayerHooks().showFileError = [](const char* key, const QString& path) {
        QMessageBox::warning(DialogParent(), QString(),
                             lngx_string(key) + QStringLiteral("\n") + QDir::toNativeSeparators(path));
    };
    host.AddCommand({cmd::ID_LAYER_MERGE_TO_IMAGE, [this] { MergeToImage(*this); },
                     [] { return EnabledWhen(HasObjects()); }});
    host.AddCommand({cmd::ID_LAYER_EXPORT,
                     [this] {
                         LayerSet* set = ActiveLayerSet();
                         // Without a layer set the path stays empty, so no file dialog opens and
                         // the export below is skipped.
                         const QString path = set ? askExportPath() : QString();
                         if (!path.isEmpty() && !ExportMeasurementFile(*set, path))
                             ShowFileError("ids_errorfile", path);
                     },
                     [] { return EnabledWhen(HasObjects()); }});
    host.AddCommand({cmd::ID_LAYER_IMPORT,
                     [this] {
                         LayerSet* set = ActiveLayerSet();
                         const QString path = set ? askImportPath() : QString();
                         if (path.isEmpty())
                             return;
                         ImportMeasurementFile(*set, path);
                         // Merge to Image and Export... now have objects to act on: their keys work
                         // at once, before a menu opens.
                         if (ModuleHost* active = ActiveModuleHost())
                             active->Window().RefreshCommandStates();
                     },
                     [] { return EnabledWhen(ActiveLayerSet() != nullptr); }});
    // Enabled as soon as the active layers' window shows a picture; whether that picture may be
    // edited is checked by EditResolution when it runs.
    host.AddCommand(
        {cmd::ID_IMAGE_RESOLUTION, EditResolution, [] { return EnabledWhen(WindowShowingActiveLayers()); }});
    host.AddMenuTable(kLayerCommandMenus);
}
