/*
 * Wraps matrix pixels in a QImage whose cleanup function deletes the heap-held Mat, dropping its
 * reference.
 */
#include "view/ui/live_view_pictures.h"

QImage ImageOfMat(const cv::Mat& bgr) {
    if (bgr.empty() || bgr.type() != CV_8UC3)
        return {};
    auto* held = new cv::Mat(bgr);
    return QImage(
        held->data, held->cols, held->rows, int(held->step), QImage::Format_BGR888,
        [](void* mat) { delete static_cast<cv::Mat*>(mat); }, held);
}
