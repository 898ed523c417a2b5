/*
 * Filters groups of similar blocks by dropping their small 3D coefficients. For each reference
 * block the group is found once on the first plane, then each plane's blocks at those positions go
 * through the 2D transform, the group transform, the threshold and both inverses in reverse order.
 * The results go to the aggregation with a weight that favours groups described by few
 * coefficients.
 */
#include "sdk/pixwork/bm3d_steps.h"
#include "sdk/pixwork/bm3d_transform.h"

#include <cmath>

namespace {

constexpr float kThresholdFactor = 2.7f; // the paper's lambda_3D

} // namespace

void HardThresholdStep(const std::vector<cv::Mat>& noisy, const Bm3dStepOptions& options,
                       const std::vector<int>& rows, const std::vector<int>& columns, Bm3dAggregation& out) {
    const Bm3dTransform transform(options.match.size);
    const int area = transform.Area();
    const float threshold = kThresholdFactor * options.sigma;
    const float noisePower = options.sigma * options.sigma;
    std::vector<Bm3dMatch> group;
    // Room for the largest group, reused for each reference block; MatchBlocks keeps the count
    // within maxGroup.
    std::vector<float> coefficients(std::size_t(options.match.maxGroup * area));
    std::vector<float> block(static_cast<std::size_t>(area));
    for (const int y : rows)
        for (const int x : columns) {
            MatchBlocks(noisy[0], x, y, options.match, group);
            const int count = int(group.size());
            for (std::size_t c = 0; c < noisy.size(); ++c) {
                const cv::Mat& plane = noisy[c];
                const int stride = int(plane.step1());
                for (int i = 0; i < count; ++i)
                    transform.Forward2d(plane.ptr<float>(group[std::size_t(i)].y) + group[std::size_t(i)].x,
                                        stride, coefficients.data() + i * area);
                transform.ForwardGroup(coefficients.data(), count);
                int retained = 0;
                for (int j = 0; j < count * area; ++j) {
                    float& v = coefficients[std::size_t(j)];
                    // With sigma 10 the threshold is 27. The block means are tested like the other
                    // coefficients, and the count of survivors is separate for each plane.
                    if (std::fabs(v) < threshold)
                        v = 0;
                    else
                        ++retained;
                }
                transform.InverseGroup(coefficients.data(), count);
                // With sigma 10 and 16 retained coefficients the weight is 1 / 1600. A group with
                // none retained is all zeros and takes weight 1, which avoids the division by
                // zero.
                const float weight =
                    retained > 0 && noisePower > 0 ? 1.0f / (noisePower * float(retained)) : 1.0f;
                for (int i = 0; i < count; ++i) {
                    transform.Inverse2d(coefficients.data() + i * area, block.data());
                    // Goes to the matched block's own position, not the reference's, so one pixel
                    // gathers estimates from many groups.
                    out.Add(int(c), group[std::size_t(i)].x, group[std::size_t(i)].y, block.data(), weight);
                }
            }
        }
}
