/*
 * Translates the program's frame metadata and metadata field list into the plain values and text
 * records the FITS writers accept. The adapter class keeps a pointer to the field list and reads
 * it afresh on each call, so the list must outlive the adapter and later changes to it show. The
 * last function joins both halves: it converts the frame, builds the adapter and hands them to the
 * overload that writes the file.
 */
#include "files/fits_metadata.h"

#include "config/app_identity.h"
#include "files/fits_file.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace {

// The leading decimal number of a text, as "%lf" reads it; false when the text starts with none.
bool LeadingNumber(const QString& text, double* value) {
    // Text after the number is ignored: "12.5 mm" gives 12.5 and "-3.2e2C" gives -320, while
    // "about 5" fails at its first letter.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    *value = m.captured(0).trimmed().toDouble(&ok);
    return ok;
}

// Numbers travel to the writer as text it reads back with the C library.
std::string NumberText(double value) {
    // Seventeen significant digits bring a double back from text unchanged, and QString::number
    // writes a decimal point whatever the user's locale.
    return QString::number(value, 'g', 17).toStdString();
}

template <std::size_t N> std::string FieldText(const char (&field)[N]) {
    // The length is bounded by the array, so a field filled to its last byte needs no terminator.
    return std::string(field, strnlen(field, N));
}

} // namespace

MetadataFieldsForFits::MetadataFieldsForFits(const MetadataFieldList& list, QString applicationName,
                                             QString versionPrefix)
    : list_(&list), application_(std::move(applicationName)), version_(std::move(versionPrefix)) {}

bool MetadataFieldsForFits::IsEnabled(std::string_view fieldKey) const {
    return list_->IsEnabled(std::string(fieldKey).c_str());
}

std::string MetadataFieldsForFits::SoftwareText() const {
    // Both texts go into one arg call, which fills the places in a single pass; a percent sign and
    // digit inside the name is not taken for a place. Version "5.1" gives "V5.1.16272.20191229".
    const QString text = version_.isEmpty()
                             ? QStringLiteral("%1 V4.8.16272.20191229").arg(application_)
                             : QStringLiteral("%1 V%2.16272.20191229").arg(application_, version_);
    return text.toLocal8Bit().toStdString();
}

std::vector<FitsKeywordRecord> MetadataFieldsForFits::FurtherKeywords() const {
    std::vector<FitsKeywordRecord> out;
    for (const MetadataField& f : list_->builtIn()) {
        if (!f.enabled || f.fitsKeyword.isEmpty() || f.value.isEmpty() || f.IsAutomatic())
            continue;
        FitsKeywordRecord r;
        r.keyword = f.fitsKeyword.toLocal8Bit().toStdString();
        // A null kind becomes an empty one, which matches no numeric branch and leaves the value
        // as text.
        const QByteArray kind = f.valueKind ? QByteArray(f.valueKind) : QByteArray();
        double number = 0;
        if (kind == "latitude" || kind == "longitude") {
            // A coordinate that does not parse drops its record, so text never lands under a
            // keyword meant to hold degrees.
            if (!ParseLatLong(f.value, kind == "latitude", &number))
                continue;
            r.kind = FitsKeywordRecord::Kind::Real;
            r.value = NumberText(number);
        } else if (kind == "real") {
            if (!LeadingNumber(f.value, &number))
                continue;
            r.kind = FitsKeywordRecord::Kind::Real;
            r.value = NumberText(number);
        } else {
            r.value = f.value.toUtf8().toStdString();
        }
        out.push_back(std::move(r));
    }
    for (const CustomMetadataField& f : list_->custom()) {
        if (!f.enabled || f.value.isEmpty())
            continue;
        FitsKeywordRecord r;
        r.keyword = f.name.toLocal8Bit().toStdString();
        double number = 0;
        // Unlike the built-in kind above, typeName goes straight to strcmp and must not be null.
        const bool isInt = std::strcmp(f.typeName, "int") == 0;
        if (isInt || std::strcmp(f.typeName, "real") == 0) {
            if (!LeadingNumber(f.value, &number))
                continue;
            r.kind = isInt ? FitsKeywordRecord::Kind::Integer : FitsKeywordRecord::Kind::Real;
            // Clamping comes before the cast because converting a double outside the int32 range
            // is undefined. 3e9 becomes 2147483647, and 12.9 is cut to 12.
            r.value = isInt ? std::to_string(std::int32_t(std::clamp(number, -2147483648.0, 2147483647.0)))
                            : NumberText(number);
        } else {
            r.value = f.value.toUtf8().toStdString();
        }
        out.push_back(std::move(r));
    }
    return out;
}

MetadataFieldsForFits ApplicationFitsFields() {
    return MetadataFieldsForFits(TheMetadataFieldList(), Identity().productName, Identity().versionPrefix);
}

double ExposureSecondsOf(const FrameMetadata& m) {
    // Zero stands for no exposure known, and this also keeps a zero denominator out of the
    // division. 1 over 250 gives 0.004, as both sides are converted to double first.
    if (m.ExposureNumerator < 1 || m.ExposureDenominator < 1)
        return 0;
    return double(m.ExposureNumerator) / double(m.ExposureDenominator);
}

FitsCaptureValues FitsValuesOf(const FrameMetadata& m, double exposureSeconds) {
    FitsCaptureValues v;
    v.exposureSeconds = exposureSeconds;
    v.gain = m.Gain;
    v.model = FieldText(m.CameraModel);
    v.pixelWidth = m.PixelWidth;
    v.pixelHeight = m.PixelHeight;
    // A negative binning becomes 0, which counts as absent; converted directly it would turn into
    // a huge unsigned number.
    v.binning = unsigned(std::max(0, m.Binning));
    v.observationDate = FieldText(m.DateTimeOriginal);
    v.digitisationDate = FieldText(m.DateTimeDigitized);
    v.object = FieldText(m.Object);
    v.sensorTemperature = FieldText(m.SensorTemperature);
    v.setPointTemperature = FieldText(m.SetPointTemperature);
    v.imageType = FieldText(m.ImageType);
    v.timestamp = std::int64_t(m.TimeStamp);
    v.frameCounter = m.FrameCounter;
    return v;
}

bool WriteFitsFromFrameMetadata(const PackedDib& image, const FrameMetadata& m, int compression, bool stretch,
                                const std::filesystem::path& path) {
    // A named local, because the writer receives its address and uses it until the call returns.
    const MetadataFieldsForFits fields = ApplicationFitsFields();
    return WriteFitsFromFrameMetadata(image, FitsValuesOf(m, ExposureSecondsOf(m)), m.Mono != 0, compression,
                                      stretch, path, &fields);
}
