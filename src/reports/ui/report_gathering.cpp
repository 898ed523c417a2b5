#include "reports/ui/report_gathering.h"

#include "files/image_document.h"
#include "image/dib_convert.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/model/measurement_image_renderer.h"
#include "measure/objects/units.h"
#include "platform/module_host.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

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
    for (QMdiSubWindow* window : windows) {
        auto* frame = qobject_cast<CScopeFrame*>(window);
        CScopeView* view = frame ? frame->View() : nullptr;
        if (!view)
            continue;
        LayerSet& set = view->Document().Layers();
        const PackedDib* picture = set.image();
        if (!picture || picture->empty())
            continue;
        // The renderer draws into a copy: the window's picture stays as it is.
        const QImage image = renderer ? PackedDibToQImage(renderer->RenderForExport(set, *picture))
                                      : PackedDibToQImage(*picture);
        if (image.isNull())
            continue;
        content.images.push_back(image);
        MeasureTable table;
        if (set.currentLayer())
            table = CollectMeasureTable(*set.currentLayer(), columns);
        else
            table.columns = columns;
        content.tables.push_back(std::move(table));
    }
    return content;
}
