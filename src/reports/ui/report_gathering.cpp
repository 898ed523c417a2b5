#include "reports/ui/report_gathering.h"

#include "document/image_document.h"
#include "document/image_window.h"
#include "image/dib_convert.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/model/measurement_image_renderer.h"
#include "measure/model/user_lists.h"
#include "measure/objects/measure_options.h"
#include "measure/objects/units.h"
#include "measure/panes/custom_calculation_runner.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"

ReportUnitTexts CurrentReportUnits() {
    ReportUnitTexts units;
    const UnitTable& table = LengthUnits();
    const int slot = CurrentLengthUnit();
    if (slot >= 0 && slot < kUnitSlots) {
        units.lengthName = table[std::size_t(slot)].name;
        units.lengthAbbr = table[std::size_t(slot)].abbreviation;
    }
    units.squareSuffix = lngx_string("ids_square");
    const int angle = CurrentAngleUnit();
    if (angle >= 0 && angle <= 2) {
        units.angleName = lngx_string(QStringLiteral("ids_angle%1").arg(angle));
        units.angleSymbol = lngx_string(QStringLiteral("ids_anglesym%1").arg(angle));
    }
    return units;
}

ReportContent GatherReportContent(ModuleHost& host, const std::vector<QMdiSubWindow*>& windows) {
    ReportContent content;
    content.now = QDateTime::currentDateTime();
    content.units = CurrentReportUnits();
    RenderMeasurementImage* renderer = host.Find<RenderMeasurementImage>();
    const std::vector<MeasureTableColumn> columns = VisibleMeasureColumns(Measure().columns);
    const MeasureCellSource source{&MeasureLists(), host.Find<CustomCalculationRunner>()};
    ImageWindows* imageWindows = host.Find<ImageWindows>();
    for (QMdiSubWindow* window : windows) {
        const ImageWindow* shown = imageWindows ? imageWindows->Of(window) : nullptr;
        if (!shown)
            continue;
        LayerSet& set = shown->Document().Layers();
        const PackedDib* picture = set.image();
        if (!picture || picture->empty())
            continue;
        // The renderer draws into a copy: the window's picture stays as it is.
        const QImage image = renderer ? PackedDibToQImage(renderer->RenderForExport(set, *picture))
                                      : PackedDibToQImage(*picture);
        if (image.isNull())
            continue;
        content.images.push_back(image);
        // Every layer in layer order, whichever is current, as the pane's exports take them.
        content.tables.push_back(CollectLayerSetTable(set, columns, source, Options().showSubobj));
    }
    return content;
}
