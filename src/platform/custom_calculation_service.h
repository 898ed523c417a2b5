#pragma once
// Custom calculations: user scripts that compute a measurement-table cell from one or more
// measurement objects. The scripting module offers this service through the module host; the
// measurement list, the exports and the property pane run calculations through it, and the
// definition dialogs check a script with it before accepting it.

#include <string>
#include <variant>
#include <vector>

class Shape;

// What one calculation gave: nothing (the script failed or returned no value), a boolean, a number
// or a text (a script error raised inside main comes back as its message text).
struct CalculationResult {
    std::variant<std::monostate, bool, double, std::string> value;

    bool empty() const { return std::holds_alternative<std::monostate>(value); }
};

// What the script learns besides the objects: the current length unit's abbreviation and factor
// (units per metre, -1 for pixels) and the first object's calibration (pixels per metre); and, for
// each object, the measurement-list row number (from 1) of the composite object holding it, 0 (or
// no entry) for an object in none.
struct CalculationInfo {
    std::string unitAbbreviation;
    double unitRatio = -1;
    double resolution = 0;
    std::vector<int> groupRows;
};

class CustomCalculationService {
public:
    virtual ~CustomCalculationService() = default;
    // Runs the script's main(objects, info) on the objects (at least one).
    virtual CalculationResult Run(const std::string& script, const std::vector<const Shape*>& objects,
                                  const CalculationInfo& info) = 0;
    // Compiles the script and runs its top level without libraries; the error text, empty when the
    // script is accepted.
    virtual std::string Check(const std::string& script) = 0;
};
