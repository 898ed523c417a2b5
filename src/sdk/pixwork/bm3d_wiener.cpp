/*
 * Filters the noisy planes with gains learnt from the basic estimate. Groups are matched on the
 * first basic plane, and the blocks at those positions are transformed from both the noisy and the
 * basic planes. The basic coefficients set a gain for each noisy one and are then discarded; only
 * the scaled noisy group is transformed back and added to the aggregation.
 */
#include "sdk/pixwork/bm3d_steps.h"
#include "sdk/pixwork/bm3d_transform.h"

void WienerStep(const std::vector<cv::Mat>& noisy, const std::vector<cv::Mat>& basic,
                const Bm3dStepOptions& options, const std::vector<int>& rows, const std::vector<int>& columns,
                Bm3dAggregation& out) {
    const Bm3dTransform transform(options.match.size);
    const int area = transform.Area();
    const float noisePower = options.sigma * options.sigma;
    std::vector<Bm3dMatch> group;
    std::vector<float> estimate(std::size_t(options.match.maxGroup * area));
    std::vector<float> signal(estimate.size());
    std::vector<float> block(static_cast<std::size_t>(area));
    for (const int y : rows)
        for (const int x : columns) {
            MatchBlocks(basic[0], x, y, options.match, group);
            const int count = int(group.size());
            for (std::size_t c = 0; c < noisy.size(); ++c) {
                // Serves both planes, so noisy[c] and basic[c] must have the same row stride as
                // well as the same size.
                const int stride = int(noisy[c].step1());
                for (int i = 0; i < count; ++i) {
                    const Bm3dMatch& m = group[std::size_t(i)];
                    transform.Forward2d(noisy[c].ptr<float>(m.y) + m.x, stride, estimate.data() + i * area);
                    transform.Forward2d(basic[c].ptr<float>(m.y) + m.x, stride, signal.data() + i * area);
                }
                transform.ForwardGroup(estimate.data(), count);
                transform.ForwardGroup(signal.data(), count);
                float gainPower = 0;
                for (int j = 0; j < count * area; ++j) {
                    const float s = signal[std::size_t(j)] * signal[std::size_t(j)];
                    // The gain lies between 0 and 1: with sigma 10 a basic coefficient of 30 gives
                    // 900 / 1000 = 0.9 and one of 5 gives 25 / 125 = 0.2. The noise power must be
                    // above zero, or a zero coefficient would give 0 / 0.
                    const float gain = s / (s + noisePower);
                    estimate[std::size_t(j)] *= gain;
                    gainPower += gain * gain;
                }
                transform.InverseGroup(estimate.data(), count);
                // Gains of 0.9 and 0.2 add up to a power of 0.85, so with sigma 10 the weight is 1
                // / 85. If the gains are all zero the group is zero too and takes weight 1.
                const float weight = gainPower > 0 && noisePower > 0 ? 1.0f / (noisePower * gainPower) : 1.0f;
                for (int i = 0; i < count; ++i) {
                    transform.Inverse2d(estimate.data() + i * area, block.data());
                    out.Add(int(c), group[std::size_t(i)].x, group[std::size_t(i)].y, block.data(), weight);
                }
            }
        }
}
