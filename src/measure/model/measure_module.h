#pragma once
// The measurement module: the measurement model starts with its change events routed to the
// application's measurement callback, and writes its units and settings back at exit.

#include "platform/module_host.h"

#include <functional>

class QObject;

// The application's measurement callback: the event code, the view of the changed layer set (or
// none) and the event's detail.
using MeasureEventCallback = std::function<void(int code, QObject* view)>;

class MeasureModule final : public Module {
public:
    explicit MeasureModule(MeasureEventCallback callback);
    void Start(ModuleHost& host) override;

private:
    MeasureEventCallback callback_;
};
