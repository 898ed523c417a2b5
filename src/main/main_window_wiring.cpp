/*
 * Fills the main window's toolbar boxes from the unit and magnification tables and the camera's
 * target list, and passes a chosen zoom to the image window. A single source object is offered
 * through the module host, and it builds its lists anew on each call, so they follow changes in
 * the tables. Capture naming gets its current target here too.
 */
#include "main/main_window_wiring.h"

#include "camera/astronomy_targets.h"
#include "camera/target_list.h"
#include "files/auto_names.h"
#include "mainframe/main_host.h"
#include "mainframe/toolbar_box_source.h"
#include "measure/model/measure_events.h"
#include "measure/objects/magnification_table.h"
#include "measure/objects/units.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QMdiSubWindow>

namespace {

class TableBoxSource final : public ToolbarBoxSource {
public:
    std::vector<UnitChoice> Units() override {
        std::vector<UnitChoice> units;
        for (const LengthUnit& u : LengthUnits())
            units.push_back({u.name, u.abbreviation, u.inUse != 0});
        return units;
    }
    int CurrentUnit() override { return CurrentLengthUnit(); }
    void SelectUnit(int slot) override { SelectLengthUnit(slot); }

    std::vector<MagnificationChoice> Magnifications() override {
        std::vector<MagnificationChoice> entries;
        // The leading colons reach the global table; the plain name would mean this method.
        MagnificationTable& table = ::Magnifications();
        // The first empty name ends the list: with slots 0 to 2 named and slot 3 empty, three
        // entries come back, each at its table index.
        for (int i = 0; i < kMagnificationSlots && !table[i].name.isEmpty(); ++i)
            entries.push_back({table[i].name, table[i].unitAbbreviation});
        return entries;
    }
    int CurrentMagnification() override { return ::Magnifications().currentIndex(); }
    void SetCurrentMagnification(int index) override { ::Magnifications().SetCurrentIndex(index); }

    // The camera module's target list (astronomy mode); none without it.
    std::vector<QString> Targets() override {
        AstronomyTargets* targets = TheMainHost().Find<AstronomyTargets>();
        return targets ? targets->Names() : std::vector<QString>{};
    }

    bool ApplyZoom(QMdiSubWindow* window, int value) override {
        auto* frame = qobject_cast<CScopeFrame*>(window);
        if (!frame || !frame->View())
            return false;
        frame->View()->Zooming().SetZoomPercent(value);
        return true;
    }
};

// The host is given this object's address, so it has static lifetime.
TableBoxSource g_boxSource;

} // namespace

void InstallToolbarBoxSource() {
    TheMainHost().Offer<ToolbarBoxSource>(&g_boxSource);
    // Captures name their target from the target box's choice.
    CaptureNaming& naming = TheCaptureNaming();
    // A provider that is already set is kept. The one installed here reads the setting at each
    // call, so a new choice counts from the next capture name on.
    if (!naming.currentTarget)
        naming.currentTarget = [] {
            const QString target = StrippedTargetName(settings::Get(AppProfile(), settings::kTarget));
            return target == u"NA" ? QString() : target;
        };
}
