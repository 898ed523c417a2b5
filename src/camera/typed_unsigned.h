#pragma once
// Numbers typed into the camera dialogs' edits, read strictly: white space around the text is
// dropped, an empty text reads as 0 (and writes nothing where a dialog says so), and a text with
// anything after the number is refused.

#include <QString>

#include <cstdint>
#include <vector>

enum class TypedField { Number, Empty, NotANumber };

// An unsigned number in `base` (10 or 16); *value is 0 for an empty text.
TypedField ReadTypedUnsigned(const QString& text, int base, std::uint32_t* value);

// The bytes of a vendor request's buffer typed as hexadecimal pairs: the text, trimmed, fills
// `length` bytes two characters a byte, high nibble first; a character that is no hexadecimal digit
// leaves its nibble 0, a last single character fills only a high nibble, and characters beyond the
// buffer are not used. The rest of the buffer stays 0.
std::vector<std::uint8_t> VendorRequestBytes(const QString& text, std::size_t length);
