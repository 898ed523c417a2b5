/*
 * Finds the picture a processing command may work on and records its result in the document's
 * history. ActiveEditTarget goes from the host's active document to the window showing it and
 * hands out a target only when the window allows edits and GateAccepts takes the picture;
 * otherwise the target is empty and tests false. CommitOperation then runs the command on a clone,
 * so the document changes only through its history.
 */
#include "processing/ui/image_edit_target.h"

#include "document/image_window.h"
#include "document/window_dialogs.h"
#include "image/grey_table.h"
#include "platform/module_host.h"
#include "processing/dib_grey.h"

#include <QWidget>

ImageEditTarget::operator bool() const {
    return document && document->Image();
}

// Dereferences without a check, so the target must have tested true first.
const PackedDib& ImageEditTarget::Image() const {
    return *document->Image();
}

QWidget* ImageEditTarget::DialogParent() const {
    return TopLevelOf(window);
}

// An empty picture fails each gate, even Any. An 8-bit picture, for example, passes FilterDepths
// but not Rgb24, and passes IdentityGrey24OrDeep only through its colour table.
bool GateAccepts(const PackedDib& image, ImageGate gate) {
    if (image.empty())
        return false;
    const int bits = image.bitCount();
    switch (gate) {
    case ImageGate::Any:
        return true;
    case ImageGate::NotDeepColour:
        return !dib_is_deep_color(bits);
    case ImageGate::FilterDepths:
        return bits == 8 || bits == 24;
    case ImageGate::FilterDepthsOrDeep:
        return bits == 8 || bits == 24 || dib_is_deep_color(bits);
    case ImageGate::Rgb24:
        return bits == 24;
    case ImageGate::Rgb24OrDeep:
        return bits == 24 || dib_is_deep_color(bits);
    case ImageGate::IdentityGrey24OrDeep:
        return bits == 24 || dib_is_deep_color(bits) || HasIdentityGreyTable(image);
    case ImageGate::Colour:
        return !dib_is_deep_color(bits) && dib_is_colour(&image);
    case ImageGate::Grey:
        return !dib_is_deep_color(bits) && !dib_is_colour(&image);
    }
    // Reached only by a gate value outside the enumerators, which is refused.
    return false;
}

ImageEditTarget ActiveEditTarget(ModuleHost& host, ImageGate gate) {
    auto* active = host.Find<ActiveDocument>();
    auto* windows = host.Find<ImageWindows>();
    if (!active || !windows)
        return {};
    ImageDocument* document = active->Document();
    if (!document)
        return {};
    ImageWindow* window = windows->Showing(*document);
    if (!window || !window->CanEditImage() || !document->Image() || !GateAccepts(*document->Image(), gate))
        return {};
    return {document, window};
}

bool CommitOperation(const ImageEditTarget& target, const QString& label, const ImageOperation& operation) {
    if (!target)
        return false;
    auto copy = std::make_unique<PackedDib>(target.Image().Clone());
    // An empty clone, a failed operation and an operation that leaves nothing behind all end here,
    // before the history is touched.
    if (copy->empty() || !operation(copy.get()) || copy->empty())
        return false;
    return target.document->History().Commit(label, std::move(copy));
}
