/*
 * Checks the typed name, symbol and factor of a new unit. CanAcceptNewUnit gives a plain yes or
 * no, while ValidateNewUnit tests the same limits one by one and reports the first that fails;
 * both use ParseFactor, so they agree on factors.
 */
#include "measure/model/unit_input.h"

namespace {

// Qt converts with the C locale here, so "2.5" passes and "1,5" does not. The limits are
// exclusive, and a number outside them is still stored in factor although the result is false.
bool ParseFactor(const QString& text, double* factor) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    *factor = v;
    return v > 1e-36 && v < 1e36;
}

} // namespace

bool CanAcceptNewUnit(const NewUnitInput& in) {
    const QString name = in.name.trimmed();
    const QString symbol = in.symbol.trimmed();
    double factor = 0;
    return name.size() >= 1 && name.size() <= 63 && symbol.size() >= 1 && symbol.size() <= 15 &&
           ParseFactor(in.factorText, &factor);
}

UnitInputVerdict ValidateNewUnit(const NewUnitInput& in, const UnitTable& table, bool showMessages) {
    UnitInputVerdict v;
    v.name = in.name.trimmed();
    v.symbol = in.symbol.trimmed();
    auto refuse = [&](const char* key, int control) {
        v.ok = false;
        v.messageKey = key;
        v.control = control;
        return v;
    };
    if (v.name.isEmpty())
        return refuse("ids_errnullname", 1039);
    if (v.name.size() >= 64)
        return refuse("ids_nametolong", 1039);
    if (v.symbol.isEmpty())
        return refuse("ids_unitsymbol", 1050);
    if (v.symbol.size() >= 16)
        return refuse("ids_symboltolong", 1050);
    if (!ParseFactor(in.factorText, &v.factor))
        return refuse("ids_invalidratio", 1041);
    if (showMessages) {
        for (const LengthUnit& u : table) {
            // The search ends at the first free slot, so it relies on used slots forming one run
            // from the start.
            if (!u.inUse)
                break;
            if (v.name.compare(u.name, Qt::CaseInsensitive) == 0)
                return refuse("ids_sameunit", 1039);
            if (v.symbol.compare(u.abbreviation, Qt::CaseInsensitive) == 0)
                return refuse("ids_samesymbol", 1050);
        }
    }
    v.ok = true;
    return v;
}
