/*
 * Converts numbers, raw bytes and fixed text fields to and from little-endian bytes. The writer
 * appends to a growing vector, while the reader walks a span it does not own, so that memory must
 * outlive it. Take does the bounds check and cursor step for the numeric reads, Raw, Skip and Sub;
 * once the reader has failed, Take and Seek refuse.
 */
#include "measure/objects/byte_io.h"

#include <algorithm>
#include <cstring>

void ByteWriter::U16(std::uint16_t v) {
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

void ByteWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(std::uint8_t(v >> (8 * i)));
}

void ByteWriter::F64(double v) {
    std::uint64_t bits = 0;
    // Copies the bit pattern, which the loop then writes low byte first whatever the byte order of
    // the machine.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(std::uint8_t(bits >> (8 * i)));
}

void ByteWriter::Raw(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void ByteWriter::Utf16Field(const QString& text, std::size_t units) {
    // One unit is kept for the terminating zero. With units = 4 a five-character text gives n = 3
    // and one zero unit, 8 bytes in all; units = 0 writes nothing.
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), units ? units - 1 : 0);
    for (std::size_t i = 0; i < n; ++i)
        U16(text.at(qsizetype(i)).unicode());
    Zeros((units - n) * 2);
}

bool ByteReader::Take(std::size_t n, const std::uint8_t** at) {
    // Compared with what is left instead of adding n to pos_, which could wrap for a huge n.
    if (failed_ || n > remaining()) {
        failed_ = true;
        return false;
    }
    *at = data_.data() + pos_;
    pos_ += n;
    return true;
}

bool ByteReader::U8(std::uint8_t* v) {
    const std::uint8_t* p = nullptr;
    if (!Take(1, &p))
        return false;
    *v = p[0];
    return true;
}

bool ByteReader::U16(std::uint16_t* v) {
    const std::uint8_t* p = nullptr;
    if (!Take(2, &p))
        return false;
    *v = std::uint16_t(p[0] | (p[1] << 8));
    return true;
}

bool ByteReader::I16(std::int16_t* v) {
    std::uint16_t u = 0;
    if (!U16(&u))
        return false;
    *v = std::int16_t(u);
    return true;
}

bool ByteReader::U32(std::uint32_t* v) {
    const std::uint8_t* p = nullptr;
    if (!Take(4, &p))
        return false;
    *v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
    return true;
}

bool ByteReader::I32(std::int32_t* v) {
    std::uint32_t u = 0;
    if (!U32(&u))
        return false;
    *v = std::int32_t(u);
    return true;
}

bool ByteReader::F64(double* v) {
    const std::uint8_t* p = nullptr;
    if (!Take(8, &p))
        return false;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    std::memcpy(v, &bits, sizeof bits);
    return true;
}

bool ByteReader::Raw(void* out, std::size_t n) {
    const std::uint8_t* p = nullptr;
    if (!Take(n, &p))
        return false;
    // An empty reader may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (n)
        std::memcpy(out, p, n);
    return true;
}

bool ByteReader::Skip(std::size_t n) {
    const std::uint8_t* p = nullptr;
    return Take(n, &p);
}

bool ByteReader::Utf16Field(QString* text, std::size_t units) {
    if (units > remaining() / 2) {
        failed_ = true;
        return false;
    }
    const std::uint8_t* p = nullptr;
    Take(units * 2, &p);
    QString s;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (u == 0)
            break;
        s.append(QChar(u));
    }
    *text = s;
    return true;
}

bool ByteReader::Count(std::uint32_t* count, std::size_t elementSize) {
    std::uint32_t n = 0;
    const std::size_t start = pos_;
    if (!U32(&n))
        return false;
    // Dividing avoids an overflow of n * elementSize. With 12 bytes left and 8-byte elements, 12 /
    // 8 = 1, so a count of 2 fails. The cursor goes back because U32 has already moved it.
    if (n > 0x7FFFFFFFu || (elementSize != 0 && std::size_t(n) > remaining() / elementSize)) {
        pos_ = start;
        failed_ = true;
        return false;
    }
    *count = n;
    return true;
}

ByteReader ByteReader::Sub(std::size_t n) {
    const std::uint8_t* p = nullptr;
    if (!Take(n, &p)) {
        ByteReader bad;
        bad.failed_ = true;
        return bad;
    }
    // Shares the memory without copying. A later failure in the sub-reader does not mark this one
    // failed.
    return ByteReader(std::span<const std::uint8_t>(p, n));
}

bool ByteReader::Seek(std::size_t offset) {
    if (failed_ || offset > data_.size()) {
        failed_ = true;
        return false;
    }
    pos_ = offset;
    return true;
}

std::span<const std::uint8_t> ByteReader::Peek(std::size_t n) const {
    // Returns fewer than n bytes near the end, without failing or moving the cursor.
    return data_.subspan(pos_, std::min(n, remaining()));
}
