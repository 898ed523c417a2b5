#pragma once
// Runs the user's scripted calculations for the measurement table's cells. The module that runs
// scripts offers it (ModuleHost::Offer); without it a cell whose calculation applies shows "n/a".

#include <QString>

#include <optional>
#include <vector>

struct CustomCalculation;
class Shape;

class CustomCalculationRunner {
public:
    virtual ~CustomCalculationRunner() = default;
    // The formatted result over these objects (one object, a composite object's members in member
    // order, or a layer's objects for a custom row); none when the script yields nothing.
    virtual std::optional<QString> Run(const CustomCalculation& calculation,
                                       const std::vector<Shape*>& shapes) = 0;
};
