#include "composite/edf_area_reduce.h"
#include "platform/vector_versions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

struct AreaTap {
    int target;
    int source;
    float weight;
};

// The source pixels under each target pixel along one axis and their weights, in target order:
// the partly covered first pixel, the whole ones, the partly covered last one.
std::vector<AreaTap> AreaTaps(int sourceSize, int targetSize, double scale) {
    std::vector<AreaTap> taps;
    for (int d = 0; d < targetSize; ++d) {
        const double from = d * scale, to = from + scale;
        const double cell = std::min(scale, sourceSize - from);
        int first = int(std::ceil(from)), last = int(std::floor(to));
        last = std::min(last, sourceSize - 1);
        first = std::min(first, last);
        if (first - from > 1e-3)
            taps.push_back({d, first - 1, float((first - from) / cell)});
        for (int s = first; s < last; ++s)
            taps.push_back({d, s, float(1.0 / cell)});
        if (to - last > 1e-3)
            taps.push_back({d, last, float(std::min(std::min(to - last, 1.), cell) / cell)});
    }
    return taps;
}

// Each target column's taps side by side, as many as the widest has; the others padded with
// weight 0 on their last source pixel (adding 0 changes no sum).
struct ColumnTaps {
    std::size_t sourceWidth = 0;
    int perColumn = 0;
    std::vector<int> source;
    std::vector<float> weight;
};

ColumnTaps ByColumn(const std::vector<AreaTap>& taps, int sourceSize, int targetSize) {
    std::vector<int> count(std::size_t(targetSize), 0);
    for (const AreaTap& t : taps)
        ++count[std::size_t(t.target)];
    ColumnTaps c;
    c.sourceWidth = std::size_t(sourceSize);
    c.perColumn = *std::max_element(count.begin(), count.end());
    c.source.assign(std::size_t(targetSize) * std::size_t(c.perColumn), 0);
    c.weight.assign(c.source.size(), 0.f);
    std::fill(count.begin(), count.end(), 0);
    for (const AreaTap& t : taps) {
        const std::size_t at =
            std::size_t(t.target) * std::size_t(c.perColumn) + std::size_t(count[std::size_t(t.target)]++);
        c.source[at] = t.source;
        c.weight[at] = t.weight;
    }
    for (int d = 0; d < targetSize; ++d)
        for (int k = count[std::size_t(d)]; k < c.perColumn; ++k)
            c.source[std::size_t(d) * std::size_t(c.perColumn) + std::size_t(k)] =
                c.source[std::size_t(d) * std::size_t(c.perColumn) +
                         std::size_t(std::max(count[std::size_t(d)] - 1, 0))];
    return c;
}

// One source row's horizontal sums, each column's taps added in order from zero. The row is made
// floats first: the taps then read floats, and with a fixed number of taps per column the loop
// vectorises.
template <int Taps>
inline void FixedRowSums(const float* row, const int* source, const float* weight, int width, float* out) {
    for (int d = 0; d < width; ++d) {
        float sum = 0.f;
        for (int k = 0; k < Taps; ++k)
            sum += row[source[Taps * d + k]] * weight[Taps * d + k];
        out[d] = sum;
    }
}

// AVX2 versions: the compiler's eight 32-bit lanes; edf_bench at each level in bench/README.md
// ("Vector levels").
SCOPE_VECTOR_VERSIONS_AVX2(void, RowSumsOfTwo,
                           (const float* row, const int* source, const float* weight, int width, float* out),
                           (row, source, weight, width, out)) {
    FixedRowSums<2>(row, source, weight, width, out);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, RowSumsOfThree,
                           (const float* row, const int* source, const float* weight, int width, float* out),
                           (row, source, weight, width, out)) {
    FixedRowSums<3>(row, source, weight, width, out);
}

SCOPE_VECTOR_VERSIONS_AVX2(void, FloatRow, (const std::uint8_t* row, int width, float* out),
                           (row, width, out)) {
    for (int x = 0; x < width; ++x)
        out[x] = float(row[x]);
}

void RowSums(const std::uint8_t* row, const ColumnTaps& columns, int width, float* values, float* out) {
    FloatRow(row, int(columns.sourceWidth), values);
    const int n = columns.perColumn;
    const int* source = columns.source.data();
    const float* weight = columns.weight.data();
    switch (n) {
    case 2:
        RowSumsOfTwo(values, source, weight, width, out);
        return;
    case 3:
        RowSumsOfThree(values, source, weight, width, out);
        return;
    default:
        for (int d = 0; d < width; ++d, source += n, weight += n) {
            float sum = 0.f;
            for (int k = 0; k < n; ++k)
                sum += values[source[k]] * weight[k];
            out[d] = sum;
        }
    }
}

void StoreRow(const std::vector<float>& sums, std::uint8_t* out) {
    for (std::size_t d = 0; d < sums.size(); ++d)
        out[d] = cv::saturate_cast<std::uint8_t>(sums[d]);
}

} // namespace

cv::Mat EdfAreaReduce(const cv::Mat& grey, double inverseScale) {
    CV_Assert(grey.type() == CV_8U);
    const cv::Size size(cv::saturate_cast<int>(grey.cols * inverseScale),
                        cv::saturate_cast<int>(grey.rows * inverseScale));
    const double scale = 1. / inverseScale;
    const int whole = cv::saturate_cast<int>(scale);
    if (grey.empty() || size.width < 1 || size.height < 1 || scale < 1 ||
        std::abs(scale - whole) < DBL_EPSILON)
        return {};
    const ColumnTaps columns = ByColumn(AreaTaps(grey.cols, size.width, scale), grey.cols, size.width);
    std::vector<float> values(columns.sourceWidth);
    const std::vector<AreaTap> rows = AreaTaps(grey.rows, size.height, scale);
    cv::Mat out(size, CV_8U);
    std::vector<float> horizontal(std::size_t(size.width)), sums(std::size_t(size.width), 0.f);
    int current = rows.front().target, summed = -1;
    for (const AreaTap& r : rows) {
        // A source row under two target rows is summed once.
        if (r.source != summed) {
            RowSums(grey.ptr<std::uint8_t>(r.source), columns, size.width, values.data(), horizontal.data());
            summed = r.source;
        }
        if (r.target != current) {
            StoreRow(sums, out.ptr<std::uint8_t>(current));
            for (std::size_t d = 0; d < sums.size(); ++d)
                sums[d] = r.weight * horizontal[d];
            current = r.target;
        } else {
            for (std::size_t d = 0; d < sums.size(); ++d)
                sums[d] += r.weight * horizontal[d];
        }
    }
    StoreRow(sums, out.ptr<std::uint8_t>(current));
    return out;
}
