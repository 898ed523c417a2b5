#pragma once
// The rows user-defined calculations add to an object's results. The objects do not know the
// calculations: the measurement lists install the rows here, and every object's results end with
// them.

#include <functional>

class Shape;
struct MeasureResults;

using CustomResultRowsHook = std::function<void(const Shape& shape, MeasureResults& results, bool useCache)>;
CustomResultRowsHook& CustomResultRows();
