/*
 * Flattens the points into x, y pairs, lets the library fill a buffer with room for all of them,
 * then trims it to the count written.
 */
#include "camera/capture_pixels.h"

bool SampleCapturePixels(HVCORE capture, const std::vector<QPoint>& points, std::vector<COLORREF16>* samples,
                         std::uint16_t* maximum) {
    std::vector<std::int32_t> pairs;
    pairs.reserve(points.size() * 2);
    for (const QPoint& p : points) {
        pairs.push_back(p.x());
        pairs.push_back(p.y());
    }
    samples->resize(points.size());
    *maximum = 0;
    const int written = vcore_get_pixel(capture, pairs.data(), int(points.size()), samples->data(), maximum);
    // A negative count means failure; the buffer is emptied and the maximum zeroed so no
    // half-filled result remains.
    if (written < 0) {
        samples->clear();
        samples->shrink_to_fit();
        *maximum = 0;
        return false;
    }
    // Points outside the frame give no sample, so sample i need not belong to point i.
    samples->resize(std::size_t(written));
    return true;
}
