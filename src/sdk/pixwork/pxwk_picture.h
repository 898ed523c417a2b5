#pragma once
// The bridge between packed images and OpenCV pictures for the denoise and enhance calls: the picture
// top row first (8-bit grey, 24-bit blue-green-red, or 48-bit as three 16-bit samples), and a filter
// run on it and written back with the library's result codes.

#include "image/packed_dib.h"

#include <opencv2/core.hpp>

#include <functional>

enum class PictureDepths { GreyOr24, GreyOr24OrDeep, Only24, ColourOrDeep };

bool TakesPicture(const PackedDib& image, PictureDepths depths);
cv::Mat PictureOf(const PackedDib& image);
void StorePicture(const cv::Mat& picture, PackedDib& image);
enum class RowOrder { PictureTopFirst, AsStored };
// Runs a filter on the picture and writes its result back: 0, -1 for other formats or a result of
// another size or type, -2 without memory. A filter that treats up and down alike may take the rows
// as stored (AsStored): the image's own memory is its source, which saves a copy of the picture.
int FilterPictureInPlace(PackedDib& image, PictureDepths depths,
                         const std::function<void(const cv::Mat&, cv::Mat&)>& filter,
                         RowOrder order = RowOrder::PictureTopFirst);
