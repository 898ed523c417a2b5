/*
 * Takes one live or still frame from the capture library as an image block, optionally cropped,
 * and fills a metadata record for it. GrabFrame settles size and crop, lets the library copy the
 * pixels, fixes the layout of raw data, and only then fills the metadata and crops.
 * FillFrameMetadata writes the general fields first and then those of the one source that matches.
 * A value is written only when its field is enabled in the shared field list, with few exceptions
 * such as the monochrome mark, and a failed query leaves its field as it was.
 */
#include "camera/frame_grab.h"

#include "camera/capture_display.h"
#include "document/live_geometry.h"
#include "files/metadata_fields.h"
#include "platform/camera_source_kind.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>

namespace {

// Copies text into a fixed field, cut to leave room for the terminating zero.
template <std::size_t N> void CopyText(char (&field)[N], const QByteArray& text) {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.size()), N - 1);
    std::memcpy(field, text.constData(), n);
    field[n] = '\0';
}

bool Enabled(const char* key) {
    return TheMetadataFieldList().IsEnabled(key);
}

// The crop in frame coordinates as left, top, right, bottom; the whole frame when the selection is
// unusable or reaches past the live frame.
QRect CropRectangle(const QRect& selection, bool still, int width, int height) {
    // The selection is measured against the live frame, even when a still of another size is
    // taken.
    const int lw = LiveFrameWidth(), lh = LiveFrameHeight();
    int l = selection.left(), t = selection.top();
    int r = selection.left() + selection.width(), b = selection.top() + selection.height();
    if (selection.isEmpty() || l < 0 || t < 0 || l >= r || t >= b || r >= lw || b >= lh || l >= lw || t >= lh)
        return {0, 0, width, height};
    // Scales the selection from live to still coordinates. With a live width of 1000 and a still
    // width of 4000, a left edge of 100 becomes 400. The products are 64 bits wide so that large
    // frames do not overflow.
    if (still && lw > 0 && lh > 0) {
        l = static_cast<int>(std::int64_t(l) * width / lw);
        r = static_cast<int>(std::int64_t(r) * width / lw);
        t = static_cast<int>(std::int64_t(t) * height / lh);
        b = static_cast<int>(std::int64_t(b) * height / lh);
    }
    l = std::clamp(l, 0, width);
    r = std::clamp(r, 0, width);
    t = std::clamp(t, 0, height);
    b = std::clamp(b, 0, height);
    // QRect built from two points includes the second one, hence the -1. A selection that shrinks
    // to nothing in scaling gives an empty rectangle, which GrabFrame refuses.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

PackedDib CropImage(const PackedDib& full, const QRect& crop) {
    // The crop must lie within the image, as nothing is checked here. Pixels must be whole bytes,
    // which holds because GrabFrame crops only the 24-bit and 48-bit RGB formats.
    const int bits = full.header()->biBitCount;
    PackedDib out = PackedDib::Create(crop.width(), crop.height(), bits);
    if (out.empty())
        return {};
    out.header()->biXPelsPerMeter = full.header()->biXPelsPerMeter;
    out.header()->biYPelsPerMeter = full.header()->biYPelsPerMeter;
    const std::size_t bytesPerPixel = static_cast<std::size_t>(bits / 8);
    for (int y = 0; y < crop.height(); ++y)
        std::memcpy(out.topRow(y), full.topRow(crop.top() + y) + crop.left() * bytesPerPixel,
                    crop.width() * bytesPerPixel);
    return out;
}

// The capture library puts raw samples straight behind the header, where an image block keeps the
// grey table of 8-bit samples: copy them into a block of their own layout.
PackedDib RawImageOf(const PackedDib& grabbed) {
    const BITMAPINFOHEADER h = *grabbed.header();
    PackedDib out = PackedDib::Create(h.biWidth, h.biHeight, h.biBitCount, h.biCompression);
    const std::size_t rows = dib_image_size(h);
    // The row size follows from the header inside the grabbed block, so it is checked against the
    // real block size before the copy reads that far.
    if (out.empty() || sizeof(BITMAPINFOHEADER) + rows > grabbed.size())
        return {};
    std::memcpy(out.bits(), grabbed.data() + sizeof(BITMAPINFOHEADER), rows);
    return out;
}

// Millionths of a degree, truncated; none for a text that names no place on the globe.
std::optional<std::int32_t> MicroDegrees(const QString& text, bool latitude) {
    double degrees = 0;
    const double limit = latitude ? 90.0 : 180.0;
    // The limits also guard the conversion below: 180 degrees are 180000000 millionths, well
    // within 32 bits. A value of 48.8583701 becomes 48858370.
    if (!ParseLatLong(text, latitude, &degrees) || !std::isfinite(degrees) || std::abs(degrees) > limit)
        return std::nullopt;
    return static_cast<std::int32_t>(degrees * 1000000.0);
}

// Where the frame was taken: only when both fields are enabled and hold a value.
void FillPosition(FrameMetadata* m, const MetadataFieldList& fields) {
    const QString& latitude = fields.FindField("latitude").value;
    const QString& longitude = fields.FindField("longitude").value;
    if (!fields.IsEnabled("latitude") || !fields.IsEnabled("longitude") || latitude.isEmpty() ||
        longitude.isEmpty())
        return;
    // Each coordinate is judged on its own, so an unreadable latitude does not keep the longitude
    // from being written.
    if (const std::optional<std::int32_t> v = MicroDegrees(latitude, true))
        m->Latitude = *v;
    if (const std::optional<std::int32_t> v = MicroDegrees(longitude, false))
        m->Longitude = *v;
}

void FillFromNativeCamera(FrameMetadata* m, bool still, NativeCameraInterface& camera) {
    const CameraModel& model = camera.model();
    m->Mono = (model.flags & CameraCaps::Monochrome) ? 1 : 0;
    if (Enabled("model"))
        CopyText(m->CameraModel, QString::fromStdWString(model.name).toUtf8());
    if (Enabled("sn")) {
        // The buffer has the size of the target field, so the whole of it can be copied. Going
        // through it keeps a failed call from leaving part of a serial number in the record.
        char serial[sizeof m->SerialNumber] = {};
        if (camera.GetSerialNumber(serial) >= 0)
            std::memcpy(m->SerialNumber, serial, sizeof serial);
        m->SerialNumber[sizeof m->SerialNumber - 1] = 0;
    }
    if (Enabled("exptime")) {
        unsigned us = 0;
        if (camera.exposure().GetExposureTime(&us) >= 0) {
            // The exposure is stored as a fraction of a second, so 20000 microseconds become
            // 20000/1000000 without rounding.
            m->ExposureNumerator = static_cast<std::int32_t>(us);
            m->ExposureDenominator = 1000000;
        }
    }
    if (Enabled("gain")) {
        int gain = 0;
        if (camera.exposure().GetGain(&gain) >= 0)
            m->Gain = static_cast<std::uint32_t>(gain);
    }
    // Each pair counts only when both its axes are enabled. Leaving early spares the camera a
    // resolution query whose answer nothing would use.
    const bool binning = Enabled("xbinning") && Enabled("ybinning");
    const bool pixelSize = Enabled("xpixsz") && Enabled("ypixsz");
    if (!binning && !pixelSize)
        return;
    // Stills and live frames can run at different resolutions, so the index must be that of the
    // frame being described.
    const int index = still ? camera.GetStillResolutionIndex() : camera.GetResolutionIndex();
    if (index < 0)
        return;
    if (pixelSize)
        camera.GetPixelSize(index, &m->PixelWidth, &m->PixelHeight);
    if (binning) {
        const int divisor = LiveGeometry().binningDivisor;
        if (index == 0) {
            m->Binning = divisor;
        } else {
            // The ratio is used only when it divides evenly: 4 to 1 with a divisor of 2 gives 8.
            // Otherwise the divisor multiplies the value already in the record, so the caller's
            // initial value matters.
            int first = 0, second = 0;
            if (camera.GetResolutionRatio(index, &first, &second) >= 0 && first > 0 && second > 0 &&
                first % second == 0)
                m->Binning = first / second;
            m->Binning *= divisor;
        }
    }
}

// Sensor and set-point temperatures of a cooled camera, in degrees Celsius.
void FillTemperatures(FrameMetadata* m, NativeCameraInterface& camera) {
    const std::uint64_t flags = camera.model().flags;
    // Both readings come in tenths of a degree, so -105 is written as "-10.5". The capability flag
    // is tested before the camera is asked.
    short tenths = 0;
    if (Enabled("ccdtemp") && (flags & CameraCaps::Temperature) &&
        camera.cooling().GetTemperature(&tenths) == 0)
        CopyText(m->SensorTemperature, QByteArray::number(tenths / 10.0, 'f', 1));
    int target = 0;
    if (Enabled("settemp") && (flags & CameraCaps::CoolerSwitch) &&
        camera.GetOption(CameraOption::SetPointTemperature, &target) >= 0)
        CopyText(m->SetPointTemperature, QByteArray::number(target / 10.0, 'f', 1));
}

void FillFromNetworkCamera(FrameMetadata* m, OrvipanCamera& network) {
    NetCameraDevice device;
    if (Orvipan_get_Device(&network, &device) >= 0) {
        if (Enabled("model"))
            CopyText(m->CameraModel, QByteArray::fromStdString(device.Model()));
        if (Enabled("sn"))
            CopyText(m->SerialNumber, QByteArray::fromStdString(device.Serial()));
    }
    // One variable serves both queries. It is read only after a successful call, so the exposure
    // cannot end up as the gain.
    int value = 0;
    if (Enabled("exptime") && Orvipan_get_Para(&network, NetParam::ExposureTime, &value) >= 0) {
        m->ExposureNumerator = value;
        m->ExposureDenominator = 1000000;
    }
    if (Enabled("gain") && Orvipan_get_Para(&network, NetParam::Gain, &value) >= 0)
        m->Gain = static_cast<std::uint32_t>(value);
}

} // namespace

PackedDib GrabFrame(HVCORE capture, bool still, int format, FrameMetadata* metadata,
                    const FrameSourceInfo& source, const QRect& crop) {
    const LiveFrameGeometry& g = LiveGeometry();
    const int width = still ? g.stillWidth : LiveFrameWidth();
    const int height = still ? g.stillHeight : LiveFrameHeight();
    if (width <= 0 || height <= 0 || !capture)
        return {};
    const bool rgb = format == kCaptureRGB24 || format == kCaptureRGB48;
    // The crop applies to the RGB formats alone; with any other format the selection is ignored
    // and the whole frame is returned.
    const QRect rect = rgb ? CropRectangle(crop, still, width, height) : QRect(0, 0, width, height);
    if (rect.isEmpty())
        return {};

    PackedDib full = PackedDib::Create(width, height, format == kCaptureRGB48 ? 48 : 24);
    if (full.empty())
        return {};
    FrameGrabInfo info{};
    // The library is told the room behind the header and any colour table, not the size of the
    // whole block.
    const std::size_t pixelBytes = full.size() - dib_bits_offset(*full.header());
    if (!CaptureDisplay(capture).CopyFrame(full.data(), &info, pixelBytes, format, still))
        return {};
    // The assignment replaces the block with the relaid copy, and an empty copy ends the grab
    // before the metadata is touched.
    if (format == kCaptureRAW && !(full = RawImageOf(full)))
        return {};
    const int dpi = settings::Get(AppProfile(), settings::kCaptureDpi);
    // Set after the raw step, because that step builds a new header without these two values.
    // CropImage carries them over to its own block.
    full.header()->biXPelsPerMeter = dpi;
    full.header()->biYPelsPerMeter = dpi;
    FillFrameMetadata(metadata, &info, still, source);
    if (rect == QRect(0, 0, width, height))
        return full;
    return CropImage(full, rect);
}

void FillFrameMetadata(FrameMetadata* m, const FrameGrabInfo* grab, bool still,
                       const FrameSourceInfo& source) {
    // Metadata is optional: GrabFrame passes its pointer on unchecked, so null must end here.
    if (!m)
        return;
    const MetadataFieldList& fields = TheMetadataFieldList();
    if (!source.astronomy)
        m->ImageIdFlag = fields.IsEnabled("imageid") ? 1 : 0;
    if (grab && grab->flags == 2) {
        m->TimeStamp = grab->timestamp;
        m->FrameCounter = grab->frameCounter;
    }
    const bool original = fields.IsEnabled("datetimeorg");
    const bool digitised = fields.IsEnabled("datetimedig");
    if (original || digitised) {
        // The clock is read once, so both date fields agree when both are enabled.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The text takes 19 characters and the rest stays zero. The copies below move all 24
        // bytes, so both target fields must be at least that long.
        char text[24] = {};
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        if (original)
            std::memcpy(m->DateTimeOriginal, text, sizeof text);
        if (digitised)
            std::memcpy(m->DateTimeDigitized, text, sizeof text);
    }
    // The field is taken by reference to keep its array type, from which CopyText gets the size.
    const auto userText = [&](const char* key, auto& field) {
        const MetadataField& f = fields.FindField(key);
        if (fields.IsEnabled(key) && !f.value.isEmpty())
            CopyText(field, f.value.toUtf8());
    };
    userText("copyright", m->Copyright);
    userText("observer", m->Observer);
    userText("comment", m->Comment);
    userText("description", m->Description);
    if (source.astronomy) {
        if (fields.IsEnabled("object") && !source.targetName.isEmpty())
            CopyText(m->Object, source.targetName.toUtf8());
        if (fields.IsEnabled("imagetype") && !source.imageType.isEmpty())
            CopyText(m->ImageType, source.imageType.toUtf8());
    }
    FillPosition(m, fields);
    if (source.astronomy && source.sourceKind == int(CameraSourceKind::UsbCamera) && source.camera)
        FillTemperatures(m, *source.camera);
    // At most one branch runs. A source whose pointer is null matches none, and the general fields
    // written above remain.
    if (source.sourceKind == int(CameraSourceKind::UsbCamera) && source.camera)
        FillFromNativeCamera(m, still, *source.camera);
    else if (source.sourceKind == int(CameraSourceKind::NetworkCamera) && source.network)
        FillFromNetworkCamera(m, *source.network);
    else if (source.sourceKind == int(CameraSourceKind::VideoDevice) && fields.IsEnabled("model") &&
             !source.displayName.isEmpty())
        CopyText(m->CameraModel, source.displayName.toUtf8());
}
