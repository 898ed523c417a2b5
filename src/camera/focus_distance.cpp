/*
 * Interpolates linearly between motor positions and focus distances, in both directions.
 */
#include "camera/focus_distance.h"

#include <cstdint>

QString FocusDistanceText(const FocusRange& r, int position) {
    const int travel = r.highest - r.lowest;
    // A travel of zero would divide by zero, so the lowest end's distance stands for it.
    const double um = travel == 0
                          ? r.distanceAtLowestUm
                          : r.distanceAtLowestUm + double(r.distanceAtHighestUm - r.distanceAtLowestUm) /
                                                       travel * (position - r.lowest);
    return QStringLiteral("%1mm").arg(um / 1000.0, 0, 'f', 2);
}

int FocusPositionForDistance(const FocusRange& r, int distanceUm) {
    if (distanceUm <= r.distanceAtLowestUm || r.distanceAtHighestUm == r.distanceAtLowestUm)
        return r.lowest;
    if (distanceUm >= r.distanceAtHighestUm)
        return r.highest;
    // The product is formed in 64 bits to avoid overflow. With positions 0..1000 and distances
    // 1000..3000, a distance of 2001 gives 500.5, cut to 500.
    return r.lowest + int(std::int64_t(distanceUm - r.distanceAtLowestUm) * (r.highest - r.lowest) /
                          (r.distanceAtHighestUm - r.distanceAtLowestUm));
}
