/*
 * Clips a region to the canvas and returns it as a new matrix of the requested size.
 */
#include "composite/live_stitch_readout.h"

#include <opencv2/imgproc.hpp>

cv::Mat ReadCanvasRegion(const cv::Mat& canvas, cv::Rect region, cv::Size destination) {
    // The destination is not reduced with it, so the scale holds only for a region already inside
    // the canvas.
    region &= cv::Rect(0, 0, canvas.cols, canvas.rows);
    if (region.empty() || destination.width <= 0 || destination.height <= 0)
        return {};
    const cv::Mat source = canvas(region);
    cv::Mat shown;
    // Cloned because source is only a view of the canvas.
    if (destination == region.size())
        return source.clone();
    const bool shrinks = destination.width < region.width || destination.height < region.height;
    cv::resize(source, shown, destination, 0, 0, shrinks ? cv::INTER_AREA : cv::INTER_LINEAR);
    return shown;
}
