#pragma once
// The walk of the selected measurement object of a layer set, when it has a profile (a line,
// polyline, curve or polygon): empty otherwise, or when more or fewer than one object is selected.

#include <QPoint>

#include <vector>

class LayerSet;

std::vector<QPoint> SelectedProfileWalk(const LayerSet& layers);
