#pragma once
// What the property pane shows of a composite object (a group of a custom object type): its name
// as the one appearance item and, per calculation defined for its type, one row whose value comes
// from the group's value cache or from running the calculation.

#include "measure/objects/value_text.h"

struct ShapeGroup;
class CustomCalculationService;

// Longest name a group record holds; longer names are cut here rather than on save.
constexpr int kGroupNameMaxUnits = 255;

// Row kind of a custom calculation's value.
constexpr int kCustomCalculationRow = 29;

// Adds the parts named in `results.request`. Nothing for an incomplete or empty group. A cached
// value is used only when `useCache` is set; otherwise (or when missing) the calculation runs
// through `runner` (no runner: an empty value) and its text replaces the cached one.
void CollectGroupResults(MeasureResults& results, ShapeGroup& group, bool useCache,
                         CustomCalculationService* runner);

// Whether two groups show the same composite object: same type and the same members in order.
bool SameGroup(const ShapeGroup& a, const ShapeGroup& b);
