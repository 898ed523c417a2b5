/*
 * Turns typed text into numbers for dialogs, reporting bad input through the result instead of an
 * exception. Both parsers trim, convert to bytes and require the C conversion to use up the whole
 * text, so "12a" is refused.
 */
#include "camera/decimal_field.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace {

// The numbers are read as in the C locale, whatever locale the application runs in.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

DecimalField ParseDecimalField(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {DecimalField::Empty, 0};
    const std::string bytes = trimmed.toStdString();
    char* end = nullptr;
    const double number = strtod_l(bytes.c_str(), &end, CLocale());
    if (end == bytes.c_str() || *end != '\0')
        return {DecimalField::Invalid, 0};
    return {DecimalField::Number, number};
}

UnsignedField ParseUnsignedField(const QString& text, unsigned long long maximum) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {true, 0};
    const std::string bytes = trimmed.toStdString();
    // strtoull_l takes a sign and would wrap "-1" to the largest value, so signed text is refused
    // first.
    if (bytes.front() == '-' || bytes.front() == '+')
        return {};
    // The conversion sets errno on overflow but does not clear it, so an old ERANGE would reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = strtoull_l(bytes.c_str(), &end, 10, CLocale());
    if (end == bytes.c_str() || *end != '\0' || errno == ERANGE || value > maximum)
        return {};
    return {true, value};
}
