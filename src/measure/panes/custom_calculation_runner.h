#pragma once
// Runs the user's scripted calculations for the measurement table's cells. The module that runs
// scripts offers it (ModuleHost::Offer); without it a cell whose calculation applies shows "n/a".

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct CustomCalculation;
class Shape;

// What a script gave back: a text (its 8-bit characters), a number, a truth value, or a value of
// another type (std::monostate), which the table shows as a type mismatch.
using CalculationValue = std::variant<std::monostate, std::string, double, bool>;

class CustomCalculationRunner {
public:
    virtual ~CustomCalculationRunner() = default;
    // The script's result over these objects (one object, a composite object's members in member
    // order, or a layer's objects for a custom row); none when the script fails.
    virtual std::optional<CalculationValue> Run(const CustomCalculation& calculation,
                                                const std::vector<Shape*>& shapes) = 0;
};
