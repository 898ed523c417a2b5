/*
 * Carries capture values between a frame's metadata and an image file's information record, in
 * either direction. The three public functions return early on a null source, then run one shared
 * template, and finally copy the mono flag, which has a different name on each side. Small
 * overloads hide the camera model's differing storage from that template.
 */
#include "files/file_info_copy.h"

#include <cstring>
#include <string>

namespace {

// Both fields hold a zero-terminated text; the copy stops at the terminator or the smaller field.
template <std::size_t N, std::size_t M> void CopyText(char (&to)[N], const char (&from)[M]) {
    // One place is kept for the terminator: from 20 chars into 32, at most 19 are copied and the
    // zero lands at index 19 or earlier. Bytes after it keep their old content.
    const std::size_t limit = (N < M ? N : M);
    const std::size_t length = strnlen(from, limit - 1);
    std::memcpy(to, from, length);
    to[length] = 0;
}

// The model name travels whole: the file record holds it in two fields (SetInfoCameraModel).
std::string ModelName(const FrameMetadata& m) {
    return std::string(m.CameraModel, strnlen(m.CameraModel, sizeof m.CameraModel));
}
std::string ModelName(const ImageFileInfo& info) {
    return InfoCameraModel(info);
}
void SetModelName(FrameMetadata& m, const std::string& name) {
    SetInfoText(m.CameraModel, name);
}
void SetModelName(ImageFileInfo& info, const std::string& name) {
    SetInfoCameraModel(info, name);
}

// Works both ways because the fields share their names. With full false, the skipped fields keep
// what the destination already held; they are not cleared.
template <typename To, typename From> void CopyFields(To& d, const From& s, bool full) {
    d.ExposureNumerator = s.ExposureNumerator;
    d.ExposureDenominator = s.ExposureDenominator;
    // The cast converts to the destination's own type, whichever side that is.
    if (full)
        d.Gain = decltype(d.Gain)(s.Gain);
    CopyText(d.DateTimeOriginal, s.DateTimeOriginal);
    CopyText(d.DateTimeDigitized, s.DateTimeDigitized);
    SetModelName(d, ModelName(s));
    CopyText(d.SerialNumber, s.SerialNumber);
    CopyText(d.Copyright, s.Copyright);
    CopyText(d.Observer, s.Observer);
    CopyText(d.Comment, s.Comment);
    CopyText(d.Description, s.Description);
    if (full) {
        CopyText(d.SensorTemperature, s.SensorTemperature);
        CopyText(d.Object, s.Object);
        CopyText(d.ImageType, s.ImageType);
    }
    d.Latitude = s.Latitude;
    d.Longitude = s.Longitude;
    if (full) {
        d.Binning = s.Binning;
        d.PixelWidth = s.PixelWidth;
        d.PixelHeight = s.PixelHeight;
    }
    d.ImageIdFlag = s.ImageIdFlag;
    d.TimeStamp = s.TimeStamp;
    d.FrameCounter = s.FrameCounter;
}

} // namespace

void FillFileInfoFromMetadata(ImageFileInfo& d, const FrameMetadata* s) {
    if (!s)
        return;
    CopyFields(d, *s, true);
    d.SensorFlag = s->Mono;
}

void FillFileInfoFromMetadataCore(ImageFileInfo& d, const FrameMetadata* s) {
    if (!s)
        return;
    CopyFields(d, *s, false);
    d.SensorFlag = s->Mono;
}

void FillMetadataFromFileInfo(FrameMetadata& d, const ImageFileInfo* s) {
    if (!s)
        return;
    CopyFields(d, *s, true);
    d.Mono = s->SensorFlag;
}
