/*
 * Merges differently exposed images into one and opens the result in a new window. RunHdrCommand
 * collects the sources and branches on their kind: browser files run as a job under a progress
 * dialog, while strip images and images picked in CHdrDlg are merged directly. Both ways end in
 * OpenResult, where an empty image stands for failure. The command's enabled state comes from the
 * same collection of sources as the command itself.
 */
#include "composite/ui/hdr_commands.h"

#include "composite/hdr_file_job.h"
#include "composite/ui/composite_sources.h"
#include "controls/ui/progress_dlg.h"
#include "document/new_image_window.h"
#include "image/packed_dib.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "sdk/pixwork/pxwk_hdr.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void ShowFailure(QWidget* parent, const char* key) {
    QMessageBox::critical(parent, lngx_string("ids_toolbarhdr"), lngx_string(key));
}

void OpenResult(PackedDib& result, double calibration, QWidget* parent) {
    if (result.empty()) {
        ShowFailure(parent, "ids_hdrfail");
        return;
    }
    NewPictureArgs args;
    args.calibration = calibration;
    OpenImageWindow(result, std::move(args));
}

// Merged on the user-interface thread under the wait cursor: the views' images cannot change meanwhile.
void MergeImages(const std::vector<ImageChoiceEntry>& shots, double calibration, QWidget* parent) {
    PackedDib result;
    // Fewer than two shots leave the result empty, so OpenResult shows the failure message.
    if (shots.size() >= 2) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const std::vector<const PackedDib*> images = ImagesOf(shots);
        result = pxwk_hdr(images.data(), images.size());
        // Restored before OpenResult, so that its message box does not appear under the wait
        // cursor.
        QApplication::restoreOverrideCursor();
    }
    OpenResult(result, calibration, parent);
}

void MergeFiles(const QStringList& files, QWidget* parent) {
    std::vector<std::wstring> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdWString());
    // Shared with the dialog; the reference kept here lets the outcome be read after the dialog is
    // gone.
    auto job = std::make_shared<HdrFileJob>(std::move(paths));
    {
        // The inner block destroys the progress dialog before a message box or the new window
        // opens.
        CProgressDlg dialog(job, parent);
        dialog.setObjectName("CHdrProgressDlg");
        dialog.setWindowTitle(lngx_string("ids_toolbarhdr"));
        dialog.exec();
    }
    switch (job->Error()) {
    case HdrJobError::None: {
        PackedDib result = job->TakeResult();
        // No calibration is taken from the files, so 0 is passed.
        OpenResult(result, 0, parent);
        return;
    }
    case HdrJobError::Cancelled:
        // The user ended the job, so no message follows.
        return;
    case HdrJobError::SizeMismatch:
        ShowFailure(parent, "ids_imagesizemismatch");
        return;
    case HdrJobError::Failed:
        ShowFailure(parent, "ids_hdrfail");
        return;
    }
}

void RunHdrCommand(ModuleHost& host) {
    const CompositeSources sources = CollectCompositeSources(host, &IsStitchEligibleImage);
    QWidget* parent = host.Window().Widget();
    switch (sources.kind) {
    case CompositeSourceKind::BrowserFiles:
        if (sources.files.size() >= 2)
            MergeFiles(sources.files, parent);
        return;
    case CompositeSourceKind::StripSelection:
        // The strip merges what it shows at once, with the last image's calibration.
        MergeImages(sources.images, sources.images.empty() ? 0 : sources.images.back().calibration, parent);
        return;
    case CompositeSourceKind::OpenWindows: {
        // With fewer than two open images the dialog could not be completed, so it is not shown.
        if (sources.images.size() < 2)
            return;
        CHdrDlg dialog(sources.images, parent);
        if (dialog.exec() != QDialog::Accepted || dialog.Chosen().size() < 2)
            return;
        // The first chosen image gives the calibration here, unlike the strip, which uses the
        // last.
        MergeImages(dialog.Chosen(), dialog.Chosen().front().calibration, parent);
        return;
    }
    }
}

} // namespace

CHdrDlg::CHdrDlg(std::vector<ImageChoiceEntry> offered, QWidget* parent) : QDialog(parent) {
    setObjectName("IDD_HDR");
    setWindowTitle(lngx_string("ids_hdrtitle"));
    lists_ = new ImageChoiceLists({"1441", "1440", "1437", "1445", "1438", "1439"},
                                  lngx_string("ids_hdravailable"), lngx_string("ids_hdrselected"), this);
    // Used by the lists as the caption of their size-mismatch box.
    lists_->setWindowTitle(windowTitle());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lists_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    connect(lists_, &ImageChoiceLists::choiceChanged, ok,
            [this, ok] { ok->setEnabled(Chosen().size() >= 2); });
    // Must come after the connect above: Offer signals choiceChanged with an empty choice, and
    // that is what disables Ok at the start.
    lists_->Offer(std::move(offered));
}

// Both lambdas keep a reference to the host, which therefore has to outlive the command.
void RegisterHdrCommands(ModuleHost& host) {
    host.AddCommand(
        {cmd::ID_COMPOSITE_HDR, [&host] { RunHdrCommand(host); },
         [&host] {
             return CommandState{
                 CompositeSourcesUsable(CollectCompositeSources(host, &IsStitchEligibleImage)), false, {}};
         }});
}
