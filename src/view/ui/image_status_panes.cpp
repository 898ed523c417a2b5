#include "view/ui/image_status_panes.h"

#include "config/app_identity.h"
#include "measure/objects/measure_options.h"
#include "platform/module_host.h"
#include "view/image_pane_texts.h"
#include "view/ui/scope_view.h"

namespace {

constexpr unsigned kZoomPane = 152;
constexpr unsigned kBitsPane = 158;
constexpr unsigned kPipettePane = 179;

} // namespace

void ShowImageStatusPanes(const CScopeView& view) {
    ModuleHost* host = ActiveModuleHost();
    if (!host || IsLiveKind(view.Kind()))
        return;
    const PackedDib* image = view.Document().Image();
    if (!image || image->empty()) {
        host->StatusPanes().SetText(kZoomPane, QString());
        host->StatusPanes().SetText(kBitsPane, QString());
        return;
    }
    const ZoomRatio zoom = view.Zooming().Zoom();
    host->StatusPanes().SetText(kZoomPane, ZoomPaneText(zoom.num, zoom.den));
    const int slot = CurrentLengthUnit();
    const LengthUnit unit = slot >= 0 && slot < kUnitSlots ? LengthUnits()[std::size_t(slot)] : LengthUnit{};
    const QString resolution = ResolutionText(view.Document().Calibration(), unit, Options().decimals);
    host->StatusPanes().SetText(
        kBitsPane, BitsResolutionPaneText(image->bitCount(), Identity().astronomyMode, resolution));
}

void ShowPipetteText(const QString& text) {
    if (ModuleHost* host = ActiveModuleHost())
        host->StatusPanes().SetText(kPipettePane, text);
}
