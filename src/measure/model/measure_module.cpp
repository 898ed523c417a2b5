#include "measure/model/measure_module.h"

#include "measure/model/measure_events.h"
#include "measure/model/measure_manager.h"
#include "measure/model/unit_file.h"

MeasureModule::MeasureModule(MeasureEventCallback callback) : callback_(std::move(callback)) {}

void MeasureModule::Start(ModuleHost& host) {
    host.AddStartupStep(StartupStep::MeasureModule, [callback = callback_] {
        InitMeasureModule();
        SetMeasureEventCallback([callback](MeasureEvent code, QObject* view, const void*) {
            if (callback)
                callback(int(code), view);
        });
        return true;
    });
    host.AddShutdownStep(ShutdownStep::MeasureSettings, [] {
        SaveLengthUnits();
        SaveMeasureSettings();
    });
}
