#pragma once
// Little-endian byte writer and a bounded reader for every measurement blob (object records, the
// unit file, the lists' tags). The reader never reads past the end it was given: a read that does
// not fit fails, leaves the cursor where it was and marks the reader failed, so a caller can read a
// whole record and test once at the end.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteWriter {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    void U8(std::uint8_t v) { bytes_.push_back(v); }
    void I16(std::int16_t v) { U16(std::uint16_t(v)); }
    void U16(std::uint16_t v);
    void I32(std::int32_t v) { U32(std::uint32_t(v)); }
    void U32(std::uint32_t v);
    void F64(double v);
    void Raw(const void* data, std::size_t n);
    void Zeros(std::size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    // A fixed field of `units` UTF-16LE code units: the text cut to units - 1, then zeros.
    void Utf16Field(const QString& text, std::size_t units);

private:
    std::vector<std::uint8_t> bytes_;
};

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
    ByteReader(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data), size) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool ok() const { return !failed_; }
    bool failed() const { return failed_; }
    void Fail() { failed_ = true; }

    bool U8(std::uint8_t* v);
    bool U16(std::uint16_t* v);
    bool I16(std::int16_t* v);
    bool U32(std::uint32_t* v);
    bool I32(std::int32_t* v);
    bool F64(double* v);
    bool Raw(void* out, std::size_t n);
    bool Skip(std::size_t n);
    // A fixed UTF-16LE field of `units` code units; the text ends at the first zero unit.
    bool Utf16Field(QString* text, std::size_t units);
    // A count of elements of `elementSize` bytes each that must all fit in what is left; a
    // negative or oversized count fails the reader.
    bool Count(std::uint32_t* count, std::size_t elementSize);
    // A reader over the next n bytes (which this reader skips); a failed empty reader when they do
    // not fit.
    ByteReader Sub(std::size_t n);
    // Moves to an absolute offset within the data; fails beyond the end.
    bool Seek(std::size_t offset);
    std::span<const std::uint8_t> Peek(std::size_t n) const;

private:
    bool Take(std::size_t n, const std::uint8_t** at);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
