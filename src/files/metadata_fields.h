#pragma once
// The process-wide list of metadata fields: 61 built-in fields with their EXIF/TIFF names and FITS
// keywords, and any number of user fields written as extra FITS keywords.

#include <QString>

#include <deque>
#include <vector>

struct MetadataField {
    const char* key = nullptr;       // identity of the field; callers may pass this very constant
    const char* valueKind = nullptr; // "latitude", "longitude", "real" or null for free text
    const char* minimum = nullptr;
    const char* maximum = nullptr;
    QString exifName;
    QString fitsKeyword;
    QString labelKey;
    bool enabled = false;
    bool microscope = false;
    QString value;

    bool IsAutomatic() const { return value.size() == 1 && value.at(0) == QChar(0x0001); }
};

struct CustomMetadataField {
    bool enabled = false;
    const char* typeName = "str"; // "int", "real" or "str"
    QString name;                 // also the FITS keyword
    QString value;
};

class MetadataFieldList {
public:
    static constexpr int kBuiltInCount = 61;
    // User fields are told from built-in ones by their position 1..254 where a key is expected.
    static constexpr int kMaxCustomFields = 254;

    // Start-up: the table, then the two profile values.
    void Initialize(bool astronomyMode);
    void LoadBuiltInFields(bool astronomyMode);
    void LoadFieldStates();
    void LoadCustomFields();
    void SaveFieldStates(bool astronomyMode) const;
    void SaveCustomFields() const;

    // The built-in field with that key (same constant or same text); the empty sentinel otherwise.
    MetadataField& FindField(const char* key);
    const MetadataField& FindField(const char* key) const;
    // which below 255: 1-based index into the custom fields; otherwise a built-in key.
    void SetValue(std::uintptr_t which, const QString* text);
    void SetValue(const char* key, const QString* text) {
        SetValue(reinterpret_cast<std::uintptr_t>(key), text);
    }
    // False for an empty name, a name in use, or a list already holding kMaxCustomFields.
    bool AddCustomField(const QString& name, const QString& value, const char* typeName, bool enabled);

    std::vector<MetadataField>& builtIn() { return builtIn_; }
    const std::vector<MetadataField>& builtIn() const { return builtIn_; }
    std::deque<CustomMetadataField>& custom() { return custom_; }
    const std::deque<CustomMetadataField>& custom() const { return custom_; }
    // Whether the field exists and is enabled.
    bool IsEnabled(const char* key) const;

private:
    std::vector<MetadataField> builtIn_;
    std::deque<CustomMetadataField> custom_;
    MetadataField sentinel_;
};

// The process-wide list.
MetadataFieldList& TheMetadataFieldList();

// Escaping of values in the two profile texts: "$" -> "$1", ";" -> "$2", "=" -> "$3".
QString EscapeMetadataValue(const QString& value);
QString UnescapeMetadataValue(const QString& value);

// Latitude ("N"/"S") or longitude ("E"/"W") from a decimal or degree-minute-second text.
bool ParseLatLong(const QString& text, bool latitude, double* value);
