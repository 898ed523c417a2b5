#pragma once
// The commands that open the measurement options sheet, each on its own page: Measure >
// Measurement... on General, Units > Customize Units... on Length Unit, Units > Angle Unit... on
// Angle Unit, the measurement list header's Select... on Measurement List and the measurement
// pane's options button on Object.

class ModuleHost;

// The sheet's pages in the order it lists them.
enum class MeasureOptionsPage { General = 0, LengthUnit = 1, AngleUnit = 2, MeasurementList = 3, Object = 4 };

// Runs the sheet modally on page; a page the sheet lacks (Object without the panes) opens General.
void ShowMeasurementOptions(ModuleHost& host, MeasureOptionsPage page);
void RegisterMeasureOptionsCommands(ModuleHost& host);
