#pragma once
// The measurement module: the measurement model starts with its change events routed to the
// application's measurement callback, and writes its units and settings back at exit.

#include "platform/module_host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

#include "measure/objects/measure_event_types.h"

// The application's measurement callback: the event and the view of the changed layer set (or
// none).
using MeasureEventCallback = std::function<void(MeasureEvent code, QObject* view)>;

class LengthUnitMenu;

class MeasureModule final : public Module {
public:
    // The unit picker comes from the measurement windows (measure/model/ui), which the model does not
    // see; none leaves the rulers without a unit menu.
    MeasureModule(MeasureEventCallback callback, std::unique_ptr<LengthUnitMenu> unitMenu);
    ~MeasureModule() override;
    void Start(ModuleHost& host) override;

private:
    MeasureEventCallback callback_;
    // The table as read from a damaged file (emptied); exit leaves the file alone while the table is
    // still that.
    std::vector<std::uint8_t> damagedSnapshot_;
    std::unique_ptr<LengthUnitMenu> unitMenu_;
};
