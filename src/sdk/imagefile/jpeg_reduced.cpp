/*
 * Maps the JPEG, passes its bytes to the decoder with the wanted minimum size, and unmaps it on
 * return.
 */
#include "sdk/imagefile/jpeg_reduced.h"

#include "sdk/imagefile/codec_internal.h"
#include "sdk/imagefile/mapped_file.h"

ReducedJpeg OpenJpegReduced(const std::filesystem::path& path, int minWidth, int minHeight,
                            std::string& error) {
    ReducedJpeg out;
    fotrix::MappedFile file;
    if (!file.Open(path, error))
        return out;
    fotrix::JpegScale scale;
    scale.minWidth = minWidth;
    scale.minHeight = minHeight;
    out.picture = fotrix::DecodeJpegReduced(file.data(), file.size(), scale, error);
    // The decoder reports the full size through scale; after a failure both sizes stay 0.
    if (out.picture) {
        out.fullWidth = scale.fullWidth;
        out.fullHeight = scale.fullHeight;
    }
    return out;
}
