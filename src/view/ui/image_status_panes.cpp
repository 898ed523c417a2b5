/*
 * Writes the active image's facts into the main window's status panes. ShowImageStatusPanes picks
 * the live or the still set by the view's kind, and each set collects its values from the
 * document, the view or the live geometry and formats them with the pane text helpers. The
 * functions at the end do nothing while there is no active module host.
 */
#include "view/ui/image_status_panes.h"

#include "config/app_identity.h"
#include "document/image_pane_texts.h"
#include "document/live_geometry.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/measure_options.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"
#include "platform/status_pane_ids.h"
#include "view/resolution_text.h"
#include "view/ruler_scale.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

namespace {

// Exponents from which the unit pane names the rulers' power of ten.
constexpr int kStillExponentThreshold = 3;
constexpr int kLiveExponentThreshold = 4;

// Null when the current slot lies outside the table, so callers must handle a missing unit.
const LengthUnit* CurrentUnit() {
    const int slot = CurrentLengthUnit();
    return slot >= 0 && slot < kUnitSlots ? &LengthUnits()[std::size_t(slot)] : nullptr;
}

// Written as a negated comparison so that zero, negative and NaN scales all count as pixels, as
// does a missing unit.
bool IsPixelUnit(const LengthUnit* unit) {
    return !unit || !(unit->unitsPerMetre > 0);
}

QString PixelUnitName() {
    return LengthUnits()[0].name;
}

// Without a calibration no scale can be computed, so the bare unit name is shown. Otherwise the
// zoom takes part in choosing the exponent, and the text can change with zooming.
QString StillUnitText(const CScopeView& view) {
    const LengthUnit* unit = CurrentUnit();
    const double calibration = view.Document().Calibration();
    if (IsPixelUnit(unit) || !(calibration > 0))
        return IsPixelUnit(unit) ? PixelUnitName() : unit->name;
    int exponent = 0;
    const ZoomRatio zoom = view.Zooming().Zoom();
    // Called only for the exponent it writes; the length it returns is not needed here.
    ChooseScaleLength(unit->unitsPerMetre, exponent, calibration, zoom.num, zoom.den, 1.0);
    return UnitPaneText(unit->name, exponent, kStillExponentThreshold);
}

QString LiveUnitText() {
    const LengthUnit* unit = CurrentUnit();
    if (IsPixelUnit(unit))
        return PixelUnitName();
    const LiveFrameGeometry& g = LiveGeometry();
    // The scale bar's exponent is asked for only with known frame sizes and a positive
    // calibration, outside astronomy mode; in all other cases the plain unit name is shown.
    if (Identity().astronomyMode || g.largestWidth <= 0 || g.videoWidth <= 0 || !(g.calibration > 0))
        return unit->name;
    int exponent = 0;
    GetLiveScaleBarLength(unit->unitsPerMetre, exponent);
    return UnitPaneText(unit->name, exponent, kLiveExponentThreshold);
}

void ShowStillPanes(StatusPaneTexts& panes, const CScopeView& view) {
    const PackedDib* image = view.Document().Image();
    if (!image || image->empty()) {
        // Without an image these panes are emptied, so nothing of the previous image stays
        // visible; the unit pane falls back to pixels.
        for (unsigned id : {status_pane::Name, status_pane::Size, status_pane::Zoom, status_pane::Selection,
                            status_pane::BitsAndResolution})
            panes.SetText(id, QString());
        panes.SetText(cmd::ID_PANE_UNIT, PixelUnitName());
        return;
    }
    const ImageDocument& document = view.Document();
    panes.SetText(status_pane::Name, document.Path().isEmpty() ? document.Title() : document.Path());
    panes.SetText(status_pane::Size, SizePaneText(image->width(), image->height()));
    const ZoomRatio zoom = view.Zooming().Zoom();
    panes.SetText(status_pane::Zoom, ZoomPaneText(zoom.num, zoom.den));
    const bool selected = view.Flags() & ViewFlags::Selection;
    // A null pointer tells the formatter that there is no selection, as the stored rectangle
    // counts only while the flag is set.
    panes.SetText(status_pane::Selection, SelectionPaneText(selected ? &view.Selection() : nullptr));
    const LengthUnit* unit = CurrentUnit();
    const QString resolution =
        ResolutionText(document.Calibration(), unit ? *unit : LengthUnit{}, Options().decimals);
    panes.SetText(status_pane::BitsAndResolution,
                  BitsResolutionPaneText(image->bitCount(), Identity().astronomyMode, resolution));
    panes.SetText(cmd::ID_PANE_UNIT, StillUnitText(view));
}

// The size is shown only while the frame has a capture handle and is blank otherwise. The
// magnification and unit panes are filled either way, with null and 0 when no magnification is
// current.
void ShowLivePanes(StatusPaneTexts& panes, const CScopeView& view) {
    const CScopeFrame* frame = view.Frame();
    const bool open = frame && frame->CaptureHandle();
    panes.SetText(status_pane::LiveSize,
                  open ? SizePaneText(LiveFrameWidth(), LiveFrameHeight()) : QString());
    const MagnificationEntry* entry = Magnifications().Current();
    panes.SetText(cmd::ID_PANE_MAGNIFICATION,
                  MagnificationPaneText(entry ? &entry->name : nullptr, entry ? entry->pixelsPerMetre : 0));
    panes.SetText(cmd::ID_PANE_UNIT, LiveUnitText());
}

} // namespace

void ShowImageStatusPanes(const CScopeView& view) {
    ModuleHost* host = ActiveModuleHost();
    if (!host)
        return;
    if (IsLiveKind(view.Kind()))
        ShowLivePanes(host->StatusPanes(), view);
    else
        ShowStillPanes(host->StatusPanes(), view);
}

// Updates the zoom pane alone, which spares a zoom step the rebuilding of the other texts. It does
// not look at the view's kind.
void ShowImageZoomPane(const CScopeView& view) {
    ModuleHost* host = ActiveModuleHost();
    if (!host)
        return;
    const ZoomRatio zoom = view.Zooming().Zoom();
    host->StatusPanes().SetText(status_pane::Zoom, ZoomPaneText(zoom.num, zoom.den));
}

void ShowPipetteText(const QString& text) {
    if (ModuleHost* host = ActiveModuleHost())
        host->StatusPanes().SetText(status_pane::Pipette, text);
}
