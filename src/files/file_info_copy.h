#pragma once
// Copies between a frame's metadata and the file information record of the image-file library.

#include "document/frame_metadata.h"
#include "sdk/imagefile/image_file_info.h"

// Every shared field; a null source leaves the destination as it is.
void FillFileInfoFromMetadata(ImageFileInfo& destination, const FrameMetadata* source);
// The same without gain, binning, pixel size, sensor temperature, object and image type.
void FillFileInfoFromMetadataCore(ImageFileInfo& destination, const FrameMetadata* source);
// Every field of FillFileInfoFromMetadata back into the metadata (the set-point text has no source).
void FillMetadataFromFileInfo(FrameMetadata& destination, const ImageFileInfo* source);
