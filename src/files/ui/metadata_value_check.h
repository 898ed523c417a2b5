#pragma once
// Checks behind the metadata value dialogs, kept apart from the widgets so they can be tested alone.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads a latitude (latitude true) or longitude text into degrees; nothing when it does not parse.
using LatLongParser = std::function<std::optional<double>(const QString& text, bool latitude)>;

// The metadata field list's own parser, the one the image and FITS writers read these texts with:
// what the dialog accepts is what they write.
std::optional<double> ParseMetadataLatLong(const QString& text, bool latitude);

// Translation key of the problem with a field value ("ids_inputv", "ids_outofrange"), or empty when
// the value is acceptable. type: "real", "int", "latitude", "longitude" or anything else (any text).
QString CheckMetadataValue(const QString& trimmedText, const QString& type, const QString& minimum,
                           const QString& maximum, const LatLongParser& parseLatLong);

// Where a new custom keyword entry is wrong.
struct FitsKeywordEntryCheck {
    enum class Field { None, Name, Value };
    QString errorKey; // empty when acceptable
    Field field = Field::None;
};

// The type name of the type list's index: "str", "real" or "int".
QString FitsKeywordTypeName(int typeIndex);

FitsKeywordEntryCheck CheckFitsKeywordEntry(const QString& trimmedName, int typeIndex,
                                            const QString& trimmedValue,
                                            const QStringList& existingCustomNames);
