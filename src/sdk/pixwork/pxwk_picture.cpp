/*
 * Moves pixels between packed images and OpenCV matrices and runs a filter between the two.
 * FilterPictureInPlace first checks the format with TakesPicture, then either wraps the image's
 * memory or works on a copy from PictureOf that StorePicture writes back.
 */
#include "sdk/pixwork/pxwk_picture.h"

#include "image/grey_table.h"

#include <cstdlib>
#include <cstring>

namespace {

// Every depth other than 24 and 48 is treated as 8-bit grey, so callers must check the format
// first.
int matType(const PackedDib& image) {
    switch (image.bitCount()) {
    case 24:
        return CV_8UC3;
    case 48:
        return CV_16UC3;
    default:
        return CV_8UC1;
    }
}

} // namespace

bool TakesPicture(const PackedDib& image, PictureDepths depths) {
    if (image.empty())
        return false;
    const int bits = image.bitCount();
    switch (depths) {
    case PictureDepths::Only24:
        return bits == 24;
    case PictureDepths::ColourOrDeep:
        return bits == 24 || bits == 48;
    case PictureDepths::GreyOr24:
        // 8-bit pixels are colour table indices; they can be filtered as grey levels only where
        // the table maps each index to itself.
        return bits == 24 || HasIdentityGreyTable(image);
    case PictureDepths::GreyOr24OrDeep:
        return bits == 24 || bits == 48 || HasIdentityGreyTable(image);
    }
    return false;
}

cv::Mat PictureOf(const PackedDib& image) {
    cv::Mat picture(std::abs(image.height()), image.width(), matType(image));
    const std::size_t bytes = std::size_t(picture.cols) * picture.elemSize();
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(picture.ptr(y), image.topRow(y), bytes);
    return picture;
}

// The picture must have the image's size and bytes per pixel; nothing is checked here. Row padding
// is left as it is.
void StorePicture(const cv::Mat& picture, PackedDib& image) {
    const std::size_t bytes = std::size_t(picture.cols) * picture.elemSize();
    for (int y = 0; y < picture.rows; ++y)
        std::memcpy(image.topRow(y), picture.ptr(y), bytes);
}

int FilterPictureInPlace(PackedDib& image, PictureDepths depths,
                         const std::function<void(const cv::Mat&, cv::Mat&)>& filter, RowOrder order) {
    if (!TakesPicture(image, depths))
        return -1;
    try {
        if (order == RowOrder::AsStored) {
            cv::Mat stored(std::abs(image.height()), image.width(), matType(image), image.bits(),
                           image.stride());
            cv::Mat result;
            filter(stored, result);
            // This check must come before the copy: copyTo would give a mismatched stored new
            // memory, and the image would never receive the result.
            if (result.size() != stored.size() || result.type() != stored.type())
                return -1;
            result.copyTo(stored);
            return 0;
        }
        const cv::Mat source = PictureOf(image);
        cv::Mat result;
        filter(source, result);
        if (result.size() != source.size() || result.type() != source.type())
            return -1;
        StorePicture(result, image);
        return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (const cv::Exception& e) {
        // OpenCV reports its own failed allocations as a cv::Exception, not as std::bad_alloc.
        return e.code == cv::Error::StsNoMem ? -2 : -1;
    }
}
