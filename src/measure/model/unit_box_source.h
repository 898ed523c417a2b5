#pragma once
// The main toolbar's unit box as the measurement module fills it: the length-unit table and its
// current slot.

#include "platform/toolbar_box_sources.h"

class LengthUnitBoxSource final : public UnitBoxSource {
public:
    std::vector<UnitChoice> Units() override;
    int CurrentUnit() override;
    // Announces the change as the unit menus do.
    void SelectUnit(int slot) override;
};
