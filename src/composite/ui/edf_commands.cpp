/*
 * Runs focus stacking from the menu command to the finished picture. RunEdfCommand collects the
 * sources, shows the wizard and builds a job from files or images; RunEdfJob runs it under the
 * progress dialog and then opens the composite or posts a message to the parent widget. The
 * outcome refers to frames by index, so the sources passed along with a job must list the same
 * frames in the same order, or messages name the wrong ones.
 */
#include "composite/ui/edf_commands.h"
#include "composite/live_composite_windows.h"
#include "composite/ui/live_composite_commands.h"

#include "composite/edf_background_job.h"
#include "composite/edf_registration_check.h"
#include "composite/ui/edf_error_box.h"
#include "composite/ui/edf_wizard.h"
#include "controls/ui/progress_dlg.h"
#include "document/new_image_window.h"
#include "image/packed_dib.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// The first image is ignored: with only 24-bit images accepted, all of them have the same depth
// anyway.
bool IsColourImage(const PackedDib& image, const PackedDib*) {
    return image.bitCount() == 24;
}

void RunEdfCommand(ModuleHost& host) {
    const CompositeSources sources = CollectCompositeSources(host, &IsColourImage);
    // The command's state makes the same test, so this return matters when the sources changed
    // after the state was last asked for.
    if (!CompositeSourcesUsable(sources))
        return;
    QWidget* parent = host.Window().Widget();
    CEdfPropertySheet sheet(sources.kind, sources.images, parent);
    if (sheet.exec() != QDialog::Accepted)
        return;
    std::shared_ptr<EdfBackgroundJob> job;
    if (sources.kind == CompositeSourceKind::BrowserFiles) {
        std::vector<std::wstring> paths;
        for (const QString& file : sources.files)
            paths.push_back(file.toStdWString());
        job = EdfBackgroundJob::ForFiles(std::move(paths), sheet.Choice());
    } else {
        // Only for open windows does the wizard's own choice of images count; a strip selection is
        // used whole, as it was collected.
        const std::vector<const PackedDib*> images =
            ImagesOf(sources.kind == CompositeSourceKind::OpenWindows ? sheet.Chosen() : sources.images);
        job = EdfBackgroundJob::ForImages(images, sheet.Choice());
    }
    // A refusal names the frames by the images the job took.
    CompositeSources taken = sources;
    if (sources.kind == CompositeSourceKind::OpenWindows)
        taken.images = sheet.Chosen();
    RunEdfJob(job, taken, parent);
}

// The name of the job's image or file `index`; its number from 1 when the sources hold none.
QString SourceName(const CompositeSources& sources, std::size_t index) {
    // Indices count from 0 and the fallback number from 1, so index 2 without a name gives "3".
    // The bounds checks also cover a job run with empty sources, whose frames are then all named
    // by number.
    if (sources.kind == CompositeSourceKind::BrowserFiles && index < std::size_t(sources.files.size()))
        return QFileInfo(sources.files[int(index)]).fileName();
    if (sources.kind != CompositeSourceKind::BrowserFiles && index < sources.images.size() &&
        !sources.images[index].name.isEmpty())
        return sources.images[index].name;
    return QString::number(index + 1);
}

// Which frame could not be laid on the one before it, and why.
QString NotAlignedDetail(const EdfOutcome& outcome, const CompositeSources& sources) {
    // Both names are looked up before the fault is known, because each of the three texts takes
    // them as its first two arguments.
    const QString refused = SourceName(sources, outcome.refusedSource);
    const QString neighbour = SourceName(sources, outcome.neighbourSource);
    switch (EdfRegistrationFault(outcome.fault)) {
    // The measure counts tenths here, so 37 is shown as 3.7. For too little overlap the same field
    // is printed as it is.
    case EdfRegistrationFault::ResidualShift:
        // Without alignment the shift is the frames' own, not one the alignment left.
        return lngx_string(outcome.aligned ? "ids_edfresidualshift" : "ids_edfunalignedshift")
            .arg(refused, neighbour, QString::number(outcome.measure / 10.0, 'f', 1));
    case EdfRegistrationFault::TooLittleOverlap:
        return lngx_string("ids_edflittleoverlap").arg(refused, neighbour, QString::number(outcome.measure));
    // These two share the text after the switch, which also serves a fault value outside the
    // enumeration, so the user gets a reason in every case.
    case EdfRegistrationFault::NoCommonDetail:
    case EdfRegistrationFault::None:
        break;
    }
    return lngx_string("ids_edfnocommondetail").arg(refused, neighbour);
}

// The frames the composite was made without, by name.
QString LeftOutNames(const EdfOutcome& outcome, const CompositeSources& sources) {
    QStringList names;
    for (const std::size_t source : outcome.leftOutSources)
        names << QStringLiteral("\"%1\"").arg(SourceName(sources, source));
    return names.join(QStringLiteral(", "));
}

} // namespace

void RunEdfJob(const std::shared_ptr<EdfBackgroundJob>& job, const CompositeSources& sources,
               QWidget* parent) {
    // Fewer than two frames make no stack; the job is dropped without a dialog or a message.
    if (job->FrameCount() < 2)
        return;
    {
        // The inner block destroys the dialog before the outcome is taken, so it is gone by the
        // time a new image window opens or a message is posted.
        CProgressDlg dialog(job, parent);
        dialog.setObjectName("CEDFProgessDlg");
        dialog.setWindowTitle(lngx_string("ids_edfprogress"));
        dialog.exec();
    }
    EdfOutcome outcome = job->TakeOutcome();
    if (outcome.code == EDF_CODE_DONE) {
        NewPictureArgs args;
        // File jobs leave allCaptured at false, so their composite is never marked as captured.
        args.captured = sources.allCaptured ? 1 : 0;
        OpenImageWindow(outcome.image, std::move(args));
        // Leaving frames out is still a success: the picture is already open, and the message only
        // adds which frames are missing from it. It travels as MSG_EDF_ERROR with a code of its
        // own.
        if (!outcome.leftOutSources.empty() && parent)
            PostScopeMessage(parent, msg::MSG_EDF_ERROR, EDF_CODE_FRAME_LEFT_OUT, 0,
                             MakePayload(std::make_unique<QString>(LeftOutNames(outcome, sources))));
        return;
    }
    // A user's cancel says nothing; other failures name the file where one is to blame.
    if (outcome.code == EDF_ERR_CANCELLED || !parent)
        return;
    // Stays empty when no file is to blame. For image jobs sources.files is empty, so the bounds
    // check fails for any index and the message goes out with its code alone.
    QString path;
    if ((outcome.code == EDF_ERR_OPEN || outcome.code == EDF_ERR_SIZE) &&
        outcome.failedIndex < std::size_t(sources.files.size()))
        path = sources.files[int(outcome.failedIndex)];
    // For this code the payload is a whole translated sentence and not a path, so the receiver has
    // to tell the two apart by the code.
    if (outcome.code == EDF_ERR_NOT_ALIGNED)
        path = NotAlignedDetail(outcome, sources);
    PostScopeMessage(parent, msg::MSG_EDF_ERROR, outcome.code, 0,
                     MakePayload(std::make_unique<QString>(path)));
}

void RegisterEdfCommands(ModuleHost& host) {
    RegisterEdfErrorBox(host);
    // The live command gets the first chance, and the wizard runs only when it returns false. The
    // state function asks in the same order, so the command is enabled when either way applies.
    // Both lambdas hold the host by reference, so it has to outlive the registration.
    host.AddCommand({cmd::ID_COMPOSITE_EDF,
                     [&host] {
                         if (!RunLiveCompositeCommand(host, LiveCompositeKind::FocusStack))
                             RunEdfCommand(host);
                     },
                     [&host] {
                         return CommandState{
                             LiveCompositeCommandApplies(host, LiveCompositeKind::FocusStack) ||
                                 CompositeSourcesUsable(CollectCompositeSources(host, &IsColourImage)),
                             false,
                             {}};
                     }});
    // The preferences changed the inset's size: the running live window takes it at once.
    host.SetMessageHandler(msg::MSG_EDF_INSET_SIZE, [&host](ScopeMessageEvent&) {
        if (auto* windows = host.Find<LiveCompositeWindows>())
            windows->SendToRunning(LiveCompositeKind::FocusStack, msg::MSG_EDF_INSET_SIZE);
    });
}
