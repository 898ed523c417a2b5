/*
 * Turns typed text and measured lines into magnification entries and edits the table that holds
 * them. The table's entries in use are taken to fill the slots from 0 without gaps: adding writes
 * at Count(), and deleting closes the hole it makes. Failures come back as an empty optional,
 * false or a message key.
 */
#include "measure/model/calibration_input.h"

#include <cfloat>
#include <cmath>

std::optional<double> ReadNumberText(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString NormalizeMagnificationName(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return name;
    if (ReadNumberText(name))
        return name + QLatin1Char('X');
    // "40x" becomes "40X", and "40 x" becomes "40 X" because the number check trims again. A lone
    // "x" is left alone, as is "40X", which reaches the last return.
    if (name.size() > 1 && name.endsWith(QLatin1Char('x')) && ReadNumberText(name.chopped(1)))
        return name.chopped(1) + QLatin1Char('X');
    return name;
}

namespace {

// Only A to Z fold: other letters compare as they are.
QString FoldAsciiCase(const QString& text) {
    QString folded = text;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

} // namespace

// The default of -1 matches no index, so every entry is compared; passing an entry's own index
// lets it keep its name.
bool HasMagnificationName(const MagnificationTable& table, const QString& name, int except) {
    const QString wanted = FoldAsciiCase(name);
    for (int i = 0; i < table.Count(); ++i)
        if (i != except && FoldAsciiCase(table[i].name) == wanted)
            return true;
    return false;
}

bool IsValidMagnificationName(const QString& name) {
    return !name.isEmpty() && name.size() < 32;
}

// Pixels per unit times units per metre gives pixels per metre: 200 pixels over 50 units at
// 1,000,000 units per metre is 4 * 1,000,000 = 4,000,000.
CalibrationResult CalibrationFromLine(double distance, double length, double unitsPerMetre) {
    if (length < 0)
        return {-1, "ids_calibratedlgtoosmall"};
    if (length == 0)
        return {-1, "ids_calibratedlgtoobig"};
    const double perUnit = distance / length;
    // Rejects a zero distance as well as infinite and NaN quotients, none of which is a normal
    // number.
    if (!std::isnormal(perUnit) || perUnit < 0)
        return {-1, "ids_calibratedlgtoobig"};
    const double r = perUnit * unitsPerMetre;
    if (!(r < FLT_MAX))
        return {-1, "ids_calibratedlgtoobig"};
    if (r <= FLT_MIN)
        return {-1, "ids_calibratedlgtoosmall"};
    return {r, nullptr};
}

bool AddMagnification(MagnificationTable& table, const QString& name, double pixelsPerMetre,
                      const QString& unitAbbreviation) {
    const int slot = table.Count();
    if (slot >= kMagnificationSlots)
        return false;
    table[slot] = {name, pixelsPerMetre, unitAbbreviation};
    table.SetCurrentIndex(slot);
    return true;
}

void DeleteMagnification(MagnificationTable& table, int index) {
    const int count = table.Count();
    if (index < 0 || index >= count)
        return;
    // Shifts the unused slots too, so clearing the last slot afterwards is enough to leave no
    // duplicate.
    for (int i = index; i + 1 < kMagnificationSlots; ++i)
        table[i] = table[i + 1];
    table[kMagnificationSlots - 1] = {};
}

bool SwapMagnifications(MagnificationTable& table, int first, int second) {
    const int count = table.Count();
    if (first < 0 || second < 0 || first >= count || second >= count)
        return false;
    std::swap(table[first], table[second]);
    return true;
}

// Both limits are exclusive and NaN fails both comparisons; results from CalibrationFromLine lie
// within the same limits.
bool IsStorableCalibration(double pixelsPerMetre) {
    return pixelsPerMetre < FLT_MAX && pixelsPerMetre > FLT_MIN;
}
