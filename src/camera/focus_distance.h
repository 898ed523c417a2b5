#pragma once
// The focus motor's position and the focus distance it gives: linear between the distances at the
// two ends of the travel.

#include <QString>

struct FocusRange {
    int lowest = 0, highest = 0;                         // motor positions
    int distanceAtLowestUm = 0, distanceAtHighestUm = 0; // micrometres
};

// The distance at a position, in millimetres, as the group shows it ("%.2fmm").
QString FocusDistanceText(const FocusRange& range, int position);
// The position for a distance in micrometres: the ends of the travel beyond the ends' distances.
int FocusPositionForDistance(const FocusRange& range, int distanceUm);
