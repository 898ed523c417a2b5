#pragma once
// The measurement module: offers the measurement events service (measure_events.h) and the unit
// box's source, starts the measurement model, and writes its units, settings and magnification table
// back at exit.

#include "measure/model/unit_box_source.h"
#include "platform/module_host.h"

#include <cstdint>
#include <memory>
#include <vector>

class LengthUnitMenu;

class MeasureModule final : public Module {
public:
    // The unit picker comes from the measurement windows (measure/model/ui), which the model does not
    // see; none leaves the rulers without a unit menu.
    explicit MeasureModule(std::unique_ptr<LengthUnitMenu> unitMenu);
    ~MeasureModule() override;
    void Start(ModuleHost& host) override;

private:
    // The table as read from a damaged file (emptied); exit leaves the file alone while the table is
    // still that.
    std::vector<std::uint8_t> damagedSnapshot_;
    std::unique_ptr<LengthUnitMenu> unitMenu_;
    LengthUnitBoxSource unitBox_;
};
