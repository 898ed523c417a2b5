#pragma once
// What the FITS writers take from a capture and from the user's metadata field list. The field list
// itself belongs to the metadata code; the writers see it only through FitsMetadataFields.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Values of one capture (the frame's metadata), each written only when present.
struct FitsCaptureValues {
    double exposureSeconds = 0;
    unsigned gain = 0;
    std::string model;
    float pixelWidth = 0;  // micrometres
    float pixelHeight = 0; // micrometres
    unsigned binning = 0;
    std::string observationDate;
    std::string digitisationDate;
    std::string object;
    std::string sensorTemperature;   // text, read as a number
    std::string setPointTemperature; // text, read as a number
    std::string imageType;
    std::int64_t timestamp = 0; // microseconds
    unsigned frameCounter = 0;
};

// One further keyword from the metadata fields, already converted by their owner (latitude and
// longitude arrive as Real in degrees).
struct FitsKeywordRecord {
    enum class Kind { Text, Real, Integer };
    std::string keyword;
    Kind kind = Kind::Text;
    std::string value;
    std::string comment;
};

// The metadata field list as the writers see it.
class FitsMetadataFields {
public:
    virtual ~FitsMetadataFields() = default;
    // Whether the built-in field with this key ("gain", "exptime", ...) is enabled.
    virtual bool IsEnabled(std::string_view fieldKey) const = 0;
    // Name and version of the program for CREATOR, PROGRAM and SWCREATE.
    virtual std::string SoftwareText() const = 0;
    // Enabled built-in fields with a value and a FITS keyword, then enabled custom fields with a
    // value, in that order.
    virtual std::vector<FitsKeywordRecord> FurtherKeywords() const = 0;
};
