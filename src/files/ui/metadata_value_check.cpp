/*
 * Decides whether text typed for a metadata field or a new FITS keyword is acceptable, answering
 * with a translation key, or with an empty string when it passes. CheckMetadataValue reads the
 * text and both bounds through AsNumber, so all three are compared in the same unit.
 * CheckFitsKeywordEntry tests the name's form, then duplicates, then the value, and stops at the
 * first problem. Entered text is not trimmed here, so callers trim it first.
 */
#include "files/ui/metadata_value_check.h"

#include "files/metadata_fields.h"

#include <QRegularExpression>

#include <cmath>

namespace {

std::optional<double> AsNumber(const QString& text, const QString& type, const LatLongParser& parseLatLong) {
    bool ok = false;
    if (type == QLatin1String("int")) {
        const qlonglong v = text.toLongLong(&ok, 10);
        return ok ? std::optional<double>(double(v)) : std::nullopt;
    }
    if (type == QLatin1String("real")) {
        const double v = text.toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    // The caller lets only the four numeric types through, so what is not latitude here is
    // longitude. An empty parser falls back to ParseMetadataLatLong.
    const bool latitude = type == QLatin1String("latitude");
    return parseLatLong ? parseLatLong(text, latitude) : ParseMetadataLatLong(text, latitude);
}

bool IsNumericType(const QString& type) {
    return type == QLatin1String("real") || type == QLatin1String("int") ||
           type == QLatin1String("latitude") || type == QLatin1String("longitude");
}

} // namespace

std::optional<double> ParseMetadataLatLong(const QString& text, bool latitude) {
    double v = 0;
    return ParseLatLong(text, latitude, &v) && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QString CheckMetadataValue(const QString& text, const QString& type, const QString& minimum,
                           const QString& maximum, const LatLongParser& parseLatLong) {
    if (text.isEmpty() || !IsNumericType(type))
        return {};
    const std::optional<double> value = AsNumber(text, type, parseLatLong);
    if (!value)
        return QStringLiteral("ids_inputv");
    // Both limits are inclusive, and a bound that does not parse counts as absent. For an int with
    // minimum 1, the text 1 passes and 0 gives ids_outofrange.
    if (!minimum.trimmed().isEmpty()) {
        const std::optional<double> lo = AsNumber(minimum.trimmed(), type, parseLatLong);
        if (lo && *value < *lo)
            return QStringLiteral("ids_outofrange");
    }
    if (!maximum.trimmed().isEmpty()) {
        const std::optional<double> hi = AsNumber(maximum.trimmed(), type, parseLatLong);
        if (hi && *value > *hi)
            return QStringLiteral("ids_outofrange");
    }
    return {};
}

// Index 0 and anything outside 1 and 2, such as the -1 of a combo box without a selection, become
// str.
QString FitsKeywordTypeName(int typeIndex) {
    switch (typeIndex) {
    case 1:
        return QStringLiteral("real");
    case 2:
        return QStringLiteral("int");
    default:
        return QStringLiteral("str");
    }
}

FitsKeywordEntryCheck CheckFitsKeywordEntry(const QString& name, int typeIndex, const QString& value,
                                            const QStringList& existingCustomNames) {
    using Field = FitsKeywordEntryCheck::Field;
    static const QRegularExpression kName(QStringLiteral("^[0-9A-Za-z]{1,8}$"));
    if (!kName.match(name).hasMatch())
        return {QStringLiteral("ids_inputv"), Field::Name};
    // Case matters: Gain is accepted beside an existing GAIN.
    if (existingCustomNames.contains(name, Qt::CaseSensitive))
        return {QStringLiteral("ids_fitssame"), Field::Name};
    const QString type = FitsKeywordTypeName(typeIndex);
    if (!value.isEmpty() && type != QLatin1String("str")) {
        bool ok = false;
        if (type == QLatin1String("int"))
            value.toLongLong(&ok, 10);
        else
            ok = std::isfinite(value.toDouble(&ok)) && ok;
        if (!ok)
            return {QStringLiteral("ids_inputv"), Field::Value};
    }
    return {};
}
