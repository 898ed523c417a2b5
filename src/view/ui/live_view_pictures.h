#pragma once
// The live views paint the engines' matrices as they are.

#include <QImage>

#include <opencv2/core.hpp>

// A picture over an 8-bit BGR matrix's pixels, holding a reference to them: the engines' matrices
// are not written again, so nothing is copied on the user-interface thread. Null for an empty matrix.
QImage ImageOfMat(const cv::Mat& bgr);
