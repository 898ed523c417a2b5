/*
 * Parses, steps and formats the numbers of edit fields, keeping no state: text is checked against
 * a range, steps are clamped to it, and the decimals shown can grow to fit a value.
 */
#include "controls/number_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

NumberCheck CheckNumberText(const QString& text, const NumberRange& range, float* value) {
    // A lone sign may be the start of a number, so it gets its own result; value stays untouched.
    if (text == u"+" || text == u"-")
        return NumberCheck::SignOnly;
    const QByteArray bytes = text.toUtf8();
    float number = 0;
    char rest[2];
    // "%1s" stops after one character: any non-blank after the number is a second field.
    if (std::sscanf(bytes.constData(), "%f%1s", &number, rest) != 1)
        return NumberCheck::NotANumber;
    // Stored before the range test, so the caller receives an out-of-range number as well.
    if (value)
        *value = number;
    return number < range.minimum || number > range.maximum ? NumberCheck::OutOfRange : NumberCheck::InRange;
}

int DecimalsFor(float value, int currentDecimals) {
    char text[64];
    // %G drops trailing zeros: 0.125 has three decimals and raises a current 2 to 3, while 3
    // prints without a dot and changes nothing.
    std::snprintf(text, sizeof text, "%G", double(value));
    const char* dot = std::strchr(text, '.');
    if (!dot)
        return currentDecimals;
    return std::max(currentDecimals, int(std::strlen(dot + 1)));
}

QString FormatNumber(float value, int decimals) {
    return QString::asprintf("%.*f", decimals, double(value));
}

float StepValue(float value, int steps, float step, const NumberRange& range) {
    const float next = value + float(steps) * step;
    if (next > range.maximum)
        return range.maximum;
    if (next < range.minimum)
        return range.minimum;
    return next;
}

QString NumberCheckMessage(NumberCheck code) {
    switch (code) {
    case NumberCheck::OutOfRange:
        return QStringLiteral("Given value is out of range.\n");
    case NumberCheck::NotANumber:
        return QStringLiteral("Characters must be a number.\n");
    // SignOnly and InRange end here and give no message.
    default:
        return {};
    }
}
