#include "composite/edf_align_resample.h"

#include "composite/edf_cells.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

void ResampleAffine(std::uint32_t* plane, std::uint32_t* source, const EdfFrameGeometry& frame,
                    const cv::Matx23d& map, EdfWorkerPool& workers) {
    const std::size_t cells = frame.paddedCells();
    std::memcpy(source, plane, cells * 4);
    std::fill(plane, plane + cells, kStateOutside << 24);
    const std::size_t stride = std::size_t(frame.paddedWidth) * 4;
    const cv::Rect inner(frame.margin, frame.margin, frame.width, frame.height);
    const cv::Mat from = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4, source, stride)(inner);
    cv::Mat to = cv::Mat(frame.paddedHeight, frame.paddedWidth, CV_8UC4, plane, stride)(inner);
    // Cubic interpolation keeps more of the frame's sharpness than bilinear; the state byte it
    // interpolates as well is set again below.
    cv::warpAffine(from, to, cv::Mat(map), to.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    const double lastColumn = frame.width - 1, lastRow = frame.height - 1;
    workers.Run([&](int k, int N) {
        for (int y = k; y < frame.height; y += N) {
            std::uint32_t* dst = plane + frame.cell(frame.margin, frame.margin + y);
            for (int x = 0; x < frame.width; ++x) {
                const double u = map(0, 0) * x + map(0, 1) * y + map(0, 2);
                const double v = map(1, 0) * x + map(1, 1) * y + map(1, 2);
                // Half a pixel beyond the last centre still shows the frame's edge.
                const bool outside = u < -0.5 || v < -0.5 || u > lastColumn + 0.5 || v > lastRow + 0.5;
                const int column = int(std::lround(std::clamp(u, 0.0, lastColumn)));
                const int row = int(std::lround(std::clamp(v, 0.0, lastRow)));
                std::uint32_t state = source[frame.cell(frame.margin + column, frame.margin + row)] >> 24;
                if (outside)
                    state |= kStateOutside;
                dst[x] = (dst[x] & kCellColour) | (state << 24);
            }
        }
    });
}
