#include "files/fits_tile_check.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t length) : data_(data), bits_(std::uint64_t(length) * 8) {}
    bool Read(int count, std::uint64_t* value) {
        if (position_ + std::uint64_t(count) > bits_)
            return false;
        std::uint64_t v = 0;
        for (int i = 0; i < count; ++i, ++position_)
            v = (v << 1) | ((data_[position_ / 8] >> (7 - position_ % 8)) & 1u);
        *value = v;
        return true;
    }
    bool Skip(std::uint64_t count) {
        if (position_ + count > bits_)
            return false;
        position_ += count;
        return true;
    }
    // Consumes zero bits up to and including the next one bit.
    bool SkipUnary() {
        while (position_ < bits_) {
            const bool one = (data_[position_ / 8] >> (7 - position_ % 8)) & 1u;
            ++position_;
            if (one)
                return true;
        }
        return false;
    }

private:
    const std::uint8_t* data_;
    std::uint64_t bits_;
    std::uint64_t position_ = 0;
};

std::string StringKey(fitsfile* f, const char* key) {
    char value[FLEN_VALUE] = {};
    int status = 0;
    return fits_read_key(f, TSTRING, key, value, nullptr, &status) == 0 ? value : "";
}

long LongKey(fitsfile* f, const char* key, long fallback) {
    long value = 0;
    int status = 0;
    return fits_read_key(f, TLONG, key, &value, nullptr, &status) == 0 ? value : fallback;
}

// A compression parameter stored as ZNAMEi = name, ZVALi = value.
long Parameter(fitsfile* f, const char* name, long fallback) {
    for (int i = 1; i <= 9; ++i) {
        const std::string index = std::to_string(i);
        if (StringKey(f, ("ZNAME" + index).c_str()) == name)
            return LongKey(f, ("ZVAL" + index).c_str(), fallback);
    }
    return fallback;
}

} // namespace

bool RiceStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels, int bytePix,
                    int blockSize) {
    int fsBits = 0, fsMax = 0;
    switch (bytePix) {
    case 1:
        fsBits = 3, fsMax = 6;
        break;
    case 2:
        fsBits = 4, fsMax = 14;
        break;
    case 4:
        fsBits = 5, fsMax = 25;
        break;
    default:
        return false;
    }
    const int rawBits = 8 * bytePix;
    if (!data || pixels < 0 || blockSize < 1 || length < std::size_t(bytePix) + 1)
        return false;
    BitReader bits(data + bytePix, length - std::size_t(bytePix)); // the first value is stored whole
    for (std::int64_t i = 0; i < pixels;) {
        std::uint64_t code = 0;
        if (!bits.Read(fsBits, &code))
            return false;
        const std::int64_t fs = std::int64_t(code) - 1;
        const std::int64_t end = std::min<std::int64_t>(i + blockSize, pixels);
        if (fs < 0) {
            i = end;
        } else if (fs == fsMax) {
            if (!bits.Skip(std::uint64_t(end - i) * std::uint64_t(rawBits)))
                return false;
            i = end;
        } else {
            for (; i < end; ++i)
                if (!bits.SkipUnary() || !bits.Skip(std::uint64_t(fs)))
                    return false;
        }
    }
    return true;
}

bool HcompressStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels) {
    if (!data || length < 10 || data[0] != 0xDD || data[1] != 0x99)
        return false;
    const auto be32 = [data](int at) {
        return std::int64_t(std::int32_t(std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                                         std::uint32_t(data[at + 2]) << 8 | std::uint32_t(data[at + 3])));
    };
    const std::int64_t nx = be32(2), ny = be32(6);
    return nx >= 1 && ny >= 1 && nx * ny <= pixels;
}

bool CompressedTilesAreSafe(fitsfile* f, std::uint64_t fileSize) {
    const std::string method = StringKey(f, "ZCMPTYPE");
    const bool rice = method == "RICE_1", hcompress = method == "HCOMPRESS_1";
    if (method == "GZIP_1" || method == "GZIP_2")
        return true; // zlib checks its own input
    if (!rice && !hcompress)
        return false;
    const long naxis = LongKey(f, "ZNAXIS", 0);
    if (naxis < 1 || naxis > 3)
        return false;
    long size[3] = {1, 1, 1}, tile[3] = {1, 1, 1};
    for (long i = 0; i < naxis; ++i) {
        const std::string n = std::to_string(i + 1);
        size[i] = LongKey(f, ("ZNAXIS" + n).c_str(), 0);
        tile[i] = LongKey(f, ("ZTILE" + n).c_str(), i == 0 ? size[0] : 1);
        if (size[i] < 1 || tile[i] < 1)
            return false;
    }
    const long across = (size[0] + tile[0] - 1) / tile[0];
    const long down = (size[1] + tile[1] - 1) / tile[1];
    const long bytePix = Parameter(f, "BYTEPIX", 4);
    const long blockSize = Parameter(f, "BLOCKSIZE", 32);

    int status = 0, column = 0, anyBlank = 0;
    LONGLONG rows = 0;
    if (fits_get_colnum(f, CASEINSEN, const_cast<char*>("COMPRESSED_DATA"), &column, &status) != 0 ||
        fits_get_num_rowsll(f, &rows, &status) != 0)
        return false;
    std::vector<std::uint8_t> stream;
    for (LONGLONG row = 1; row <= rows; ++row) {
        LONGLONG length = 0, offset = 0;
        // A stream can only be as long as the file that holds it.
        if (fits_read_descriptll(f, column, row, &length, &offset, &status) != 0 || length < 0 ||
            std::uint64_t(length) > fileSize)
            return false;
        if (length == 0)
            continue; // this tile is kept in another column, not by the method
        const long index = long(row - 1);
        const long tx = index % across, ty = (index / across) % down, tz = index / across / down;
        const std::int64_t pixels = std::int64_t(std::min(tile[0], size[0] - tx * tile[0])) *
                                    std::min(tile[1], size[1] - ty * tile[1]) *
                                    std::min(tile[2], size[2] - tz * tile[2]);
        if (pixels < 1)
            return false;
        try {
            stream.resize(std::size_t(length));
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (fits_read_col(f, TBYTE, column, row, 1, length, nullptr, stream.data(), &anyBlank, &status) != 0)
            return false;
        const bool fits =
            rice ? RiceStreamFits(stream.data(), stream.size(), pixels, int(bytePix), int(blockSize))
                 : HcompressStreamFits(stream.data(), stream.size(), pixels);
        if (!fits)
            return false;
    }
    return true;
}
