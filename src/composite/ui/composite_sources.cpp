/*
 * Gathers the input of a composite job from whichever child window is active: file names from the
 * folder browser, or image entries from the thumbnail strip or the open image windows. Image
 * entries pass through AddViews, which applies the job's own eligibility test, while browser files
 * are taken untested. The entries borrow the documents' images, so they are good only as long as
 * those documents keep them.
 */
#include "composite/ui/composite_sources.h"

#include "document/image_window.h"
#include "image/packed_dib.h"
#include "platform/browser_selection.h"
#include "platform/frame_kind.h"
#include "platform/module_host.h"
#include "platform/strip_selection.h"

#include <QFileInfo>
#include <QMdiSubWindow>

namespace {

// A document without a path, such as one not yet saved, goes by its title.
QString NameOf(const ImageWindow& view) {
    const QString path = view.Document().Path();
    return path.isEmpty() ? view.Document().Title() : QFileInfo(path).fileName();
}

void AddViews(const std::vector<ImageWindow*>& views, const CompositeEligible& eligible,
              CompositeSources& sources) {
    // Starts true and is and-ed with each image taken, so a single image that was not captured
    // clears it. The check after the loop keeps an empty list from counting as captured.
    sources.allCaptured = true;
    for (ImageWindow* view : views) {
        const PackedDib* image = view ? view->Document().Image() : nullptr;
        if (!image || image->empty() || !view->HasImage() || IsLiveKind(view->Kind()))
            continue;
        // The first image taken sets the standard for the rest. With IsStitchEligibleImage,
        // windows of 24, 8 and 24 bits give the two 24-bit images, and 8, 24 and 24 give only the
        // first one.
        if (!eligible(*image, sources.images.empty() ? nullptr : sources.images.front().image))
            continue;
        sources.images.push_back({NameOf(*view), image, view->Document().Calibration()});
        sources.allCaptured = sources.allCaptured && view->Document().Captured();
    }
    if (sources.images.empty())
        sources.allCaptured = false;
}

// Compares Qt class names as text, which spares this file the frame headers. Renaming BrowseFrame
// or StripFrame would still compile, but the test would then fail and the open windows would be
// used instead.
bool ActiveChildIs(ModuleHost& host, const char* className) {
    QMdiSubWindow* active = host.Window().ActiveChild();
    return active && active->inherits(className);
}

// Selected cells that are not image windows are skipped. If that leaves nothing, the result is the
// same as with no selection.
std::vector<ImageWindow*> StripViews(ModuleHost& host) {
    std::vector<ImageWindow*> views;
    ImageWindows* windows = host.Find<ImageWindows>();
    if (const StripSelection* strip = host.Find<StripSelection>(); strip && windows)
        for (QMdiSubWindow* window : strip->SelectedWindows())
            if (ImageWindow* image = windows->Of(window))
                views.push_back(image);
    // Without a selection the strip's commands take every cell: every open image.
    if (views.empty())
        views = OpenStillImageWindows();
    return views;
}

// More than one selected file, else every file of a folder holding more than one; one selected
// file is no series.
QStringList BrowserFiles(ModuleHost& host) {
    const BrowserSelection* browser = host.Find<BrowserSelection>();
    if (!browser)
        return {};
    const QStringList selected = browser->SelectedFiles();
    if (selected.size() > 1)
        return selected;
    // A single selected file gives an empty list and does not fall through to the whole folder,
    // which is taken only when nothing is selected.
    if (selected.size() == 1)
        return {};
    const QStringList all = browser->AllFiles();
    return all.size() > 1 ? all : QStringList();
}

} // namespace

bool IsStitchEligibleImage(const PackedDib& image, const PackedDib* first) {
    const int bits = image.bitCount();
    return (bits == 8 || bits == 24 || dib_is_deep_color(bits)) && (!first || first->bitCount() == bits);
}

// The kind is set even when nothing is found, since CompositeSourcesUsable and the callers use it
// to decide which of the two lists to look at. The last case relies on OpenWindows being the
// default kind.
CompositeSources CollectCompositeSources(ModuleHost& host, const CompositeEligible& eligible) {
    CompositeSources sources;
    if (ActiveChildIs(host, "BrowseFrame")) {
        sources.kind = CompositeSourceKind::BrowserFiles;
        sources.files = BrowserFiles(host);
        return sources;
    }
    if (ActiveChildIs(host, "StripFrame")) {
        sources.kind = CompositeSourceKind::StripSelection;
        AddViews(StripViews(host), eligible, sources);
        return sources;
    }
    AddViews(OpenStillImageWindows(), eligible, sources);
    return sources;
}

// Only the list that belongs to the kind is counted; the other one stays empty.
bool CompositeSourcesUsable(const CompositeSources& sources) {
    return sources.kind == CompositeSourceKind::BrowserFiles ? sources.files.size() >= 2
                                                             : sources.images.size() >= 2;
}

// Keeps the order of the entries, so an index into the result also finds the entry's name.
std::vector<const PackedDib*> ImagesOf(const std::vector<ImageChoiceEntry>& entries) {
    std::vector<const PackedDib*> images;
    for (const ImageChoiceEntry& entry : entries)
        images.push_back(entry.image);
    return images;
}
