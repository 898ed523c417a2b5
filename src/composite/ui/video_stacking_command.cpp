/*
 * Asks for a video file, runs a VideoStackJob on it under a modal progress dialog and opens the
 * resulting mean picture in a new image window. Control runs straight through one function, and
 * the job's final status decides between a new window, a warning and a silent return.
 */
#include "composite/ui/video_stacking_command.h"

#include "composite/video_stacking.h"
#include "controls/ui/progress_dlg.h"
#include "document/new_image_window.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The menu entry's words without its mnemonic and ellipsis.
QString StackingTitle() {
    return lngx_string("mnu_30253").remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

void RunVideoStacking(ModuleHost& host) {
    QWidget* parent = host.Window().Widget();
    const QString filter = QStringLiteral("%1 (*.avi *.mp4 *.mkv *.mov *.wmv *.mpg *.webm);;%2 (*)")
                               .arg(lngx_string("ids_videofiles"), lngx_string("ids_allfiles"));
    const QString path = QFileDialog::getOpenFileName(parent, StackingTitle(), QString(), filter);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // The path goes to the reader as the file system's own bytes.
    auto job = std::make_shared<VideoStackJob>(QFile::encodeName(path).toStdString());
    {
        CProgressDlg dialog(job, parent);
        dialog.setObjectName("CStackingDlg");
        dialog.setWindowTitle(StackingTitle());
        dialog.exec();
    }
    switch (job->Status()) {
    case VideoStackStatus::Done: {
        PackedDib mean = job->TakeResult();
        OpenImageWindow(mean, NewPictureArgs{});
        return;
    }
    case VideoStackStatus::Cancelled:
        return;
    case VideoStackStatus::OpenFailed:
        // This warning names the path, as the file itself could not be opened; the no-frames case
        // shows only its message.
        QMessageBox::warning(parent, StackingTitle(),
                             QStringLiteral("%1\n%2").arg(lngx_string("ids_videofilestartfail"), path));
        return;
    case VideoStackStatus::NoFrames:
        QMessageBox::warning(parent, StackingTitle(), lngx_string("ids_stackingfail"));
        return;
    }
}

} // namespace

void RegisterVideoStackingCommand(ModuleHost& host) {
    host.AddCommand({cmd::ID_COMPOSITE_STACKING, [&host] { RunVideoStacking(host); }, nullptr});
}
