#pragma once
// Between the window side's 24-bit bottom-up images and the live engines' 8-bit BGR matrices.

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

// A copy of a 24-bit image as rows from the top; empty for other depths or an empty image.
cv::Mat BgrCopyOf(const PackedDib& image);
// A 24-bit image of an 8-bit BGR matrix; empty when the matrix is empty or of another type.
PackedDib DibOfBgr(const cv::Mat& bgr);
// Writes an 8-bit BGR matrix into a 24-bit image of its size; false (nothing written) otherwise.
bool CopyBgrInto(const cv::Mat& bgr, PackedDib& image);
