#pragma once
// The check of a typed decimal number that the camera dialogs share: blanks at the end and then at
// the start are removed; nothing left is "empty"; otherwise the text is read as the C library reads
// a decimal number (strtod), and any character left after the number makes it "invalid".

#include <QString>

struct DecimalField {
    enum Kind { Empty, Invalid, Number } kind = Empty;
    double number = 0;
};

DecimalField ParseDecimalField(const QString& text);

// A whole unsigned number in base 10 (blanks trimmed, empty is 0); none when characters follow the
// number or it does not fit in `maximum`.
struct UnsignedField {
    bool valid = false;
    unsigned long long value = 0;
};
UnsignedField ParseUnsignedField(const QString& text, unsigned long long maximum);
