/*
 * Initialises the module first, then installs an adapter that hands each event's detail pointer
 * over as an integer.
 */
#include "measure/model/measure_services.h"

void StartMeasureModule(MeasureEventCallback callback) {
    InitMeasureModule();
    SetMeasureEventCallback([callback](MeasureEvent code, QObject* view, const void* detail) {
        if (callback)
            callback(int(code), view, reinterpret_cast<long long>(detail));
    });
}
