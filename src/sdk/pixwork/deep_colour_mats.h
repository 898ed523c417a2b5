#pragma once
// Deep colour images (30, 36, 42 or 48 bits a pixel: three 16-bit samples holding bitCount / 3
// significant bits each) as OpenCV matrices, and back.

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

// The largest sample of the bit count (1023 for 30 bits, 65535 for 48).
double DeepSampleMax(int bitCount);
// The image's rows as they lie in memory (bottom-up), CV_16UC3, without a copy.
cv::Mat DeepRows(const PackedDib& image);
// The 8-bit view of deep samples: the top eight significant bits of each.
cv::Mat EightBitView(const cv::Mat& deep, int bitCount);
// A new image of the bit count from BGR rows (bottom-up, any depth) times factor, rounded; samples
// outside 0 .. the bit count's largest are clipped. Empty when memory runs out.
PackedDib DeepDibOf(const cv::Mat& rows, int bitCount, double factor = 1.0);
