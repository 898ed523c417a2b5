/*
 * Writes one frame to a FITS file, taking path, compression and stretch either from the caller and
 * the profile or from the save dialog. Both routes meet in a single write call, so they share the
 * check for an empty target and the error message. The message goes to a replaceable handler if
 * one is set, otherwise to a modal box.
 */
#include "files/ui/fits_frame_dialog.h"

#include "files/fits_metadata.h"
#include "files/save_as.h"
#include "files/ui/save_dialog.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {

std::function<void(const QString&)>& ErrorHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

void ShowError(QWidget* parent, const QString& text) {
    if (ErrorHandler())
        ErrorHandler()(text);
    else
        QMessageBox::critical(parent, QString(), text);
}

// Converts through UTF-16, so names outside the local 8-bit code page are kept intact.
std::filesystem::path FilePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

void SetFitsFrameErrorHandlerForTesting(std::function<void(const QString& text)> handler) {
    ErrorHandler() = std::move(handler);
}

bool SaveFrameAsFitsDialog(const PackedDib& image, const FrameMetadata& metadata, bool ask,
                           const QString& path, QWidget* parent, QString* written) {
    // An empty image and a cancelled dialog return false with no message; a failed write or an
    // empty target reports an error.
    if (!image)
        return false;
    QString target = path;
    int compression = 0;
    bool stretch = settings::Get(AppProfile(), settings::kFitsStretch) != 0;
    if (ask) {
        std::vector<SaveTypeEntry> entries{
            {QStringLiteral("FITS (*.fit;*.fits)"), {QStringLiteral("*.fit"), QStringLiteral("*.fits")}},
            {lngx_string("ids_allfiles") + QStringLiteral(" (*.*)"), {QStringLiteral("*.*")}}};
        CSaveDlg dialog(SaveDialogBitsPerChannel(image), QFileInfo(path).fileName(), std::move(entries), true,
                        parent);
        // A bare file name has no folder: absolutePath would then give the working directory, so
        // the dialog is left with its own.
        if (path.contains(QLatin1Char('/')))
            dialog.setDirectory(QFileInfo(path).absolutePath());
        dialog.SelectInitialType(QStringLiteral("fit"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        target = dialog.selectedFiles().front();
        compression = dialog.fitsCompression;
        stretch = dialog.fitsStretch != 0;
    }
    if (target.isEmpty() ||
        !WriteFitsFromFrameMetadata(image, metadata, compression, stretch, FilePath(target))) {
        ShowError(parent, lngx_string("ids_savefilefail3"));
        return false;
    }
    if (written)
        *written = target;
    return true;
}
