#include "measure/model/measure_module.h"

#include "measure/model/length_unit_menu.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/unit_file.h"

MeasureModule::MeasureModule(MeasureEventCallback callback, std::unique_ptr<LengthUnitMenu> unitMenu)
    : callback_(std::move(callback)), unitMenu_(std::move(unitMenu)) {}

MeasureModule::~MeasureModule() = default;

void MeasureModule::Start(ModuleHost& host) {
    host.Offer<LengthUnitMenu>(unitMenu_.get());
    host.AddStartupStep(StartupStep::MeasureModule, [callback = callback_] {
        InitMeasureModule();
        SetMeasureEventCallback([callback](MeasureEvent code, QObject* view, const void*) {
            if (callback)
                callback(code, view);
        });
        return true;
    });
    host.AddShutdownStep(ShutdownStep::MeasureSettings, [] {
        SaveLengthUnits();
        SaveMeasureSettings();
    });
}
