/*
 * Decides from a path's name and the program's mode what may be opened, and passes the opening on
 * to callbacks. A drop runs from HandleFileDrop through PlanFileDrop, which sorts the paths with
 * ClassifyDroppedFile, and then on to HandleOpenPath for pictures and to openVideo for videos.
 * HandleOpenPath leaves the choice between an existing window, a new one and a message to
 * DecideOpen. No state is kept between calls; the mode comes in as an argument or in the host.
 */
#include "files/open_requests.h"

#include "files/image_open.h"
#include "platform/fits_names.h"
#include "platform/paths.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"

#include <QFileInfo>

bool AcceptCommandLineFile(const QString& argument, bool astronomy,
                           const std::function<bool(const QString&)>& imageLibraryKnows) {
    if (argument.isEmpty())
        return false;
    // The query of a web address is cut off before the extension is read: "a.tif?v=1.2" would
    // otherwise have the extension "2" instead of "tif".
    const QString name = IsUrl(argument) ? argument.section(u'?', 0, 0) : argument;
    const QString ext = QFileInfo(name).suffix().toLower();
    if (ext.isEmpty())
        return false;
    // The library is asked first and in both modes; the mode matters just for extensions it does
    // not know. Without a callback the mode's own formats are all that is accepted.
    if (imageLibraryKnows && imageLibraryKnows(ext))
        return true;
    // The FITS test gets the whole name, not the extension alone.
    if (astronomy)
        return ext == u"ser" || IsFitsName(name);
    return ext == u"tft";
}

const QStringList& VideoFilePatterns() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QStringList patterns = {
        QStringLiteral("*.wmv"),  QStringLiteral("*.asf"),  QStringLiteral("*.avi"), QStringLiteral("*.mp4"),
        QStringLiteral("*.m4v"),  QStringLiteral("*.3gp"),  QStringLiteral("*.3g2"), QStringLiteral("*.3gp2"),
        QStringLiteral("*.3gpp"), QStringLiteral("*.mov"),  QStringLiteral("*.mkv"), QStringLiteral("*.flv"),
        QStringLiteral("*.rm"),   QStringLiteral("*.rmvb"), QStringLiteral("*.264"), QStringLiteral("*.h264"),
        QStringLiteral("*.265"),  QStringLiteral("*.h265")};
    return patterns;
}

bool IsVideoFile(const QString& path) {
    for (const QString& p : VideoFilePatterns())
        if (MatchesPattern(path, p))
            return true;
    return false;
}

bool IsOwnFormatFile(const QString& path, bool astro) {
    if (astro)
        return MatchesPattern(path, QStringLiteral("*.ser")) || IsFitsName(path);
    return MatchesPattern(path, QStringLiteral("*.tft"));
}

bool OpensOnlyInAstronomyMode(const QString& path, bool astro) {
    // Web addresses are left out, so HandleOpenPath lets them go on to DecideOpen even when they
    // end like an astronomy file.
    return !astro && !IsUrl(path) && IsOwnFormatFile(path, true);
}

bool IsKnownImageFile(const QString& path) {
    // A negative format number means that the library does not know the extension.
    return Fotrix_FormatOfExtension(QFileInfo(path).suffix().toStdU16String()) >= 0;
}

DropAction ClassifyDroppedFile(const QString& path, bool astro) {
    if (path.isEmpty())
        return DropAction::Ignore;
    // Astronomy files go the same way so that the open can say where they open.
    if (IsOwnFormatFile(path, astro) || IsKnownImageFile(path) || OpensOnlyInAstronomyMode(path, astro))
        return DropAction::OpenPath;
    // Reached after the picture tests, so a name that both sides know opens as a picture.
    if (IsVideoFile(path))
        return DropAction::OpenVideo;
    return DropAction::Ignore;
}

// Stops at the first file that counts. With a video window open, a single dropped video gives 0,
// and adding a picture to the drop gives 2.
int DragEffectForFiles(const QStringList& files, bool astro, bool videoWindowExists) {
    for (const QString& f : files) {
        const DropAction a = ClassifyDroppedFile(f, astro);
        if (a == DropAction::OpenPath || (a == DropAction::OpenVideo && !videoWindowExists))
            return 2;
    }
    return 0;
}

// Each list keeps the order of the drop; files that fit neither are left out without a message.
DropPlan PlanFileDrop(const QStringList& files, bool astro) {
    DropPlan plan;
    for (const QString& f : files) {
        switch (ClassifyDroppedFile(f, astro)) {
        case DropAction::OpenPath:
            plan.openPaths << f;
            break;
        case DropAction::OpenVideo:
            plan.openVideos << f;
            break;
        default:
            break;
        }
    }
    return plan;
}

// Codes not listed get the general text, so there is a key for every value. The keys are string
// literals and need no freeing.
const char* VideoStartFailureKey(std::uint32_t code) {
    switch (code) {
    case 0x80040216u:
        return "ids_filenofound";
    case 0x8004022Fu:
    case 0x80040240u:
    case 0x80040265u:
        return "ids_videofileformat";
    default:
        return "ids_videofilestartfail";
    }
}

void HandleOpenPath(const QString& path, const OpenPathHost& host) {
    if (path.isEmpty())
        return;
    // Settled before DecideOpen, so the user learns which mode is needed and no window is created.
    if (OpensOnlyInAstronomyMode(path, host.astronomyMode)) {
        if (host.inform)
            host.inform(lngx_string("ids_astronomyonly") + QLatin1Char('\n') + path);
        return;
    }
    // The index handed to activateView comes from a decision on this list, so a host should count
    // its windows in the same order there. A host without the callback is treated as having no
    // open pictures.
    const OpenDecisionResult d = DecideOpen(path, host.openViewPaths ? host.openViewPaths() : QStringList());
    switch (d.decision) {
    case OpenDecision::ActivateExisting:
        if (host.activateView)
            host.activateView(d.existingIndex);
        break;
    case OpenDecision::NotFound:
        if (host.inform)
            host.inform(lngx_string("ids_filenofound") + QLatin1Char('\n') + d.target);
        break;
    case OpenDecision::OpenSerWindow:
    case OpenDecision::OpenImageWindow:
        // The callback's result is not used here, so telling the user about a failed open is up to
        // the host.
        if (host.createFrameAndOpen)
            host.createFrameAndOpen(d.target, d.decision == OpenDecision::OpenSerWindow);
        break;
    default:
        break;
    }
}

// Pictures are opened before videos, whatever their order in the drop. The result says whether the
// drop held something to open, not whether opening worked: it is true for a lone video even when
// openVideo is empty.
bool HandleFileDrop(const QStringList& files, bool astro, const OpenPathHost& host,
                    const std::function<void(const QString&)>& openVideo) {
    const DropPlan plan = PlanFileDrop(files, astro);
    for (const QString& p : plan.openPaths)
        HandleOpenPath(p, host);
    if (openVideo)
        for (const QString& v : plan.openVideos)
            openVideo(v);
    return plan.handled();
}
