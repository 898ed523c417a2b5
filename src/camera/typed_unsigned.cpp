/*
 * Reads typed numbers and hexadecimal buffers, refusing bad input in the first case and reading it
 * as zero nibbles in the second.
 */
#include "camera/typed_unsigned.h"

namespace {

int HexNibble(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // The same result as for the digit 0, so a caller that must tell them apart needs its own
    // test.
    return 0;
}

} // namespace

TypedField ReadTypedUnsigned(const QString& text, int base, std::uint32_t* value) {
    *value = 0;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return TypedField::Empty;
    // A sign or a prefix is not part of an unsigned number here.
    if (!trimmed.front().isDigit() && !(base == 16 && HexNibble(trimmed.front()) != 0))
        return TypedField::NotANumber;
    bool ok = false;
    // Parsing in 64 bits lets the next line see and refuse values that do not fit 32 bits.
    const qulonglong number = trimmed.toULongLong(&ok, base);
    if (!ok || number > 0xFFFFFFFFull)
        return TypedField::NotANumber;
    *value = std::uint32_t(number);
    return TypedField::Number;
}

std::vector<std::uint8_t> VendorRequestBytes(const QString& text, std::size_t length) {
    std::vector<std::uint8_t> bytes(length, 0);
    const QString trimmed = text.trimmed();
    // "A1F" with a length of 3 gives A1 F0 00.
    for (qsizetype i = 0; i < trimmed.size() && std::size_t(i / 2) < length; ++i) {
        const int nibble = HexNibble(trimmed[i]);
        bytes[std::size_t(i / 2)] |= std::uint8_t(i % 2 == 0 ? nibble << 4 : nibble);
    }
    return bytes;
}
