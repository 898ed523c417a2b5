#pragma once
// What a report is made of, gathered from image windows: each window's picture with its
// measurements drawn in (through the measurement renderer the layer commands offer), the table of
// all its layers in layer order in the user's column layout (with the user's calculations), the clock
// and the current units.

#include "reports/report_content.h"

#include <vector>

class ModuleHost;
class QMdiSubWindow;

// Windows that are no image window with a picture are skipped, with their tables.
ReportContent GatherReportContent(ModuleHost& host, const std::vector<QMdiSubWindow*>& windows);
ReportUnitTexts CurrentReportUnits();
