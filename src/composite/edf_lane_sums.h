#pragma once
// Sums along a row in floats, eight columns side by side: lane k adds the columns k, k + 8, ...
// Each lane is an ordinary float sum that the compiler keeps in a vector without reordering it; the
// row's lanes are then added in doubles. A row's few hundred terms lose little in floats.

inline constexpr int kEdfLanes = 8;

// `add(lanes, lane, x)` adds column x's terms into lanes[k][lane] for each of the Sums sums.
template <int Sums, typename Add> void EdfLaneSums(int width, Add add, double (&out)[Sums]) {
    float lanes[Sums][kEdfLanes] = {};
    int x = 0;
    for (; x + kEdfLanes <= width; x += kEdfLanes)
        for (int lane = 0; lane < kEdfLanes; ++lane)
            add(lanes, lane, x + lane);
    for (int lane = 0; x < width; ++x, ++lane)
        add(lanes, lane, x);
    for (int k = 0; k < Sums; ++k) {
        double sum = 0;
        for (int lane = 0; lane < kEdfLanes; ++lane)
            sum += lanes[k][lane];
        out[k] = sum;
    }
}
