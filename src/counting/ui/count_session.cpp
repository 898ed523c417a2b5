#include "counting/ui/count_session.h"

#include "counting/count_labels.h"
#include "counting/ui/count_result_dialog.h"
#include "view/ui/scope_ruler.h"
#include "view/ui/scope_view.h"

double CountScaleOf(const CountSession& session) {
    return CountUnitScale(session.calibration, CurrentUnitsPerMetre());
}

void ShowCountResult(CScopeView& view, CountSession& session, PackedDib image) {
    if (image.empty())
        return;
    if (const PackedDib* old = view.Document().Image()) {
        image.header()->biXPelsPerMeter = old->header()->biXPelsPerMeter;
        image.header()->biYPelsPerMeter = old->header()->biYPelsPerMeter;
    }
    StampCountLabels(image, pxwk_segm_result(*session.context), session.options, CountScaleOf(session));
    view.SetImage(std::make_unique<PackedDib>(std::move(image)));
    RefreshCountList(session, view.Document().Image());
}

void RefreshCountList(CountSession& session, const PackedDib* image) {
    if (session.resultDialog)
        session.resultDialog->SetResults(image, pxwk_segm_result(*session.context), session.drawing.shapeFit,
                                         CountScaleOf(session));
}
