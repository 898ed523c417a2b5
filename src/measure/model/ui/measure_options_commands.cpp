/*
 * Ties commands to pages of the measurement options sheet. Each command opens a newly built modal
 * sheet, and the page's enum value doubles as its row in the sheet.
 */
#include "measure/model/ui/measure_options_commands.h"

#include "measure/model/ui/measure_options_sheet.h"
#include "platform/command_ids.h"
#include "platform/module_host.h"

#include <QApplication>
#include <QListWidget>

#include <utility>

void ShowMeasurementOptions(ModuleHost& host, MeasureOptionsPage page) {
    CMeasureOptionsSheet sheet(QApplication::activeWindow(), host.Find<ObjectPageSource>());
    const int index = int(page);
    // Without the Object page the sheet has four rows, so index 4 is out of range and General
    // opens instead.
    sheet.ShowPage(index < sheet.pages->count() ? index : int(MeasureOptionsPage::General));
    sheet.exec();
}

void RegisterMeasureOptionsCommands(ModuleHost& host) {
    const std::pair<unsigned, MeasureOptionsPage> commands[] = {
        {cmd::ID_MEASURE_OPTIONS, MeasureOptionsPage::General},
        {cmd::ID_CUSTOMIZE_UNITS, MeasureOptionsPage::LengthUnit},
        {cmd::ID_ANGLE_UNIT, MeasureOptionsPage::AngleUnit},
        {cmd::ID_MEASURE_LIST_SELECT_COLUMNS, MeasureOptionsPage::MeasurementList},
        {cmd::ID_MEASURE_PANE_OPTIONS, MeasureOptionsPage::Object},
    };
    // The page is captured by value because the local table is gone when the command runs; the
    // host is captured by reference and must outlive its commands.
    for (const auto& [id, page] : commands)
        host.AddCommand({id, [&host, page] { ShowMeasurementOptions(host, page); }, {}});
}
