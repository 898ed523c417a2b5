#pragma once
// The unit picker as a popup menu, a service the measurement module offers through the module host
// for the rulers' "Length Unit" menu. Each action's data is its command number.

class QMenu;

class LengthUnitMenu {
public:
    virtual ~LengthUnitMenu() = default;
    // Rebuilds the popup as the unit picker.
    virtual void Fill(QMenu* menu) = 0;
};
