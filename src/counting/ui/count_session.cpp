/*
 * Turns the segmentation result in a session into the view's labelled picture and the rows of an
 * open result list. An unlabelled copy is kept so that labels can be stamped afresh without
 * drawing over old ones. The session's context must be set before a picture is labelled or an open
 * list is refilled.
 */
#include "counting/ui/count_session.h"

#include "counting/count_labels.h"
#include "counting/ui/count_result_dialog.h"
#include "counting/ui/count_split_overlay.h"
#include "document/image_window.h"
#include "measure/objects/current_unit_scale.h"

// Reads the current unit at each call, so a changed unit applies from the next redraw or refresh.
double CountScaleOf(const CountSession& session) {
    return CountUnitScale(session.calibration, CurrentUnitsPerMetre());
}

void ShowCountResult(ImageWindow& view, CountSession& session, PackedDib image) {
    if (image.empty())
        return;
    // The new picture takes over the resolution of the one it replaces.
    if (const PackedDib* old = view.Document().Image()) {
        image.header()->biXPelsPerMeter = old->header()->biXPelsPerMeter;
        image.header()->biYPelsPerMeter = old->header()->biYPelsPerMeter;
    }
    session.unlabelled = image.Clone();
    StampCountLabels(image, pxwk_segm_result(*session.context), session.options, CountScaleOf(session));
    view.SetImage(std::make_unique<PackedDib>(std::move(image)));
    // Takes the picture from the view, since image has been moved from.
    RefreshCountList(session, view.Document().Image());
}

void RedrawCountLabels(ImageWindow& view, CountSession& session, const std::vector<std::int32_t>& labels) {
    if (session.unlabelled.empty()) {
        if (session.overlay)
            session.overlay->Changed();
        return;
    }
    PackedDib image = session.unlabelled.Clone();
    StampCountLabels(image, pxwk_segm_result(*session.context), session.options, CountScaleOf(session),
                     labels.empty() ? nullptr : &labels);
    view.SetImage(std::make_unique<PackedDib>(std::move(image)));
}

void RefreshCountList(CountSession& session, const PackedDib* image) {
    if (session.resultDialog)
        session.resultDialog->SetResults(image, pxwk_segm_result(*session.context), session.drawing.shapeFit,
                                         CountScaleOf(session));
}
