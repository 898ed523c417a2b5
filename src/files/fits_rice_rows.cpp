/*
 * Decides whether the current header unit can take the direct RICE path and then serves its rows.
 * PlanRiceRows turns header keywords and table columns into a plan, or refuses. A RiceRowReader
 * built on that plan maps a row range to tiles, fetches each tile's bytes through cfitsio and
 * hands them to the Rice decoder. The file has to stay on the planned header unit between calls,
 * because tiles are addressed by column and row of the current table.
 */
#include "files/fits_rice_rows.h"

#include "files/fits_rice_decode.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

constexpr std::size_t kStreamPadding = 8; // the decoder loads 64 bits at a time

// Each lookup starts with its own zero status: cfitsio calls do nothing once status holds an
// error, so a missing keyword must not spoil the next one.
std::string StringKey(fitsfile* f, const char* key) {
    char value[FLEN_VALUE] = {};
    int status = 0;
    return fits_read_key(f, TSTRING, key, value, nullptr, &status) == 0 ? value : "";
}

long long LongKey(fitsfile* f, const char* key, long long fallback) {
    long long value = 0;
    int status = 0;
    return fits_read_key(f, TLONGLONG, key, &value, nullptr, &status) == 0 ? value : fallback;
}

double DoubleKey(fitsfile* f, const char* key, double fallback) {
    double value = 0;
    int status = 0;
    return fits_read_key(f, TDOUBLE, key, &value, nullptr, &status) == 0 ? value : fallback;
}

// A compression parameter (ZNAMEn = name, ZVALn = value).
long long Parameter(fitsfile* f, const char* name, long long fallback) {
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        if (StringKey(f, ("ZNAME" + n).c_str()) == name)
            return LongKey(f, ("ZVAL" + n).c_str(), fallback);
    }
    return fallback;
}

bool HasColumn(fitsfile* f, const char* name, int* column = nullptr) {
    int status = 0, found = 0;
    fits_get_colnum(f, CASEINSEN, const_cast<char*>(name), &found, &status);
    if (column)
        *column = found;
    return status == 0;
}

} // namespace

// Writes *plan only on success; after a refusal the caller's plan is unchanged.
bool PlanRiceRows(fitsfile* f, int equivType, RiceRowsPlan* plan) {
    if (StringKey(f, "ZCMPTYPE") != "RICE_1" || LongKey(f, "ZNAXIS", 0) != 2)
        return false;
    const long long zbitpix = LongKey(f, "ZBITPIX", 0);
    const bool bytes = zbitpix == BYTE_IMG && equivType == BYTE_IMG;
    const bool shorts = zbitpix == SHORT_IMG && equivType == USHORT_IMG;
    if (!bytes && !shorts)
        return false;
    // Only the plain sample scalings: 8-bit as stored, 16-bit shifted by 32768.
    if (DoubleKey(f, "BSCALE", 1.0) != 1.0 || DoubleKey(f, "BZERO", 0.0) != (shorts ? 32768.0 : 0.0))
        return false;
    RiceRowsPlan p;
    p.bytePix = bytes ? 1 : 2;
    // cfitsio decodes a stream whose BYTEPIX is missing as 32-bit: that case stays with it.
    if (Parameter(f, "BYTEPIX", 4) != p.bytePix)
        return false;
    const long long blockSize = Parameter(f, "BLOCKSIZE", 32);
    const long long width = LongKey(f, "ZNAXIS1", 0), height = LongKey(f, "ZNAXIS2", 0);
    // Without ZTILE keywords a tile is one full row, the convention's default.
    const long long tileWidth = LongKey(f, "ZTILE1", width), tileRows = LongKey(f, "ZTILE2", 1);
    // These limits also keep the int casts below lossless.
    if (blockSize < 1 || blockSize > 1024 || width < 1 || height < 1 || width > 65535 || height > 65535 ||
        tileWidth != width || tileRows < 1 || tileRows > height)
        return false;
    // Tiles kept another way, and per-tile scaling or nulls, are cfitsio's.
    for (const char* other : {"GZIP_COMPRESSED_DATA", "UNCOMPRESSED_DATA", "ZSCALE", "ZZERO", "ZBLANK"})
        if (HasColumn(f, other))
            return false;
    if (!HasColumn(f, "COMPRESSED_DATA", &p.column))
        return false;
    long long tableRows = 0;
    int status = 0;
    // One table row per tile, rounded up: 100 image rows in tiles of 32 need (100 + 31) / 32 = 4.
    if (fits_get_num_rowsll(f, &tableRows, &status) != 0 || tableRows != (height + tileRows - 1) / tileRows)
        return false;
    p.width = int(width);
    p.height = int(height);
    p.tileRows = int(tileRows);
    p.blockSize = int(blockSize);
    *plan = p;
    return true;
}

int RiceRowReader::TileRows(int index) const {
    // The last tile may be short: with height 100 and 32 rows per tile, index 3 has min(32, 100 -
    // 96) = 4 rows.
    return std::min(plan_.tileRows, plan_.height - index * plan_.tileRows);
}

// out must have room for TileRows(index) x width samples.
template <typename T> bool RiceRowReader::DecodeTile(int index, T* out) {
    int status = 0, anyBlank = 0;
    LONGLONG length = 0, offset = 0;
    // Table rows count from 1, tiles from 0. The length is checked before it sizes the buffer, so
    // a damaged descriptor cannot ask for more than the file holds.
    if (fits_read_descriptll(file_, plan_.column, index + 1, &length, &offset, &status) != 0 || length < 1 ||
        std::uint64_t(length) > fileSize_)
        return false;
    const std::size_t samples = std::size_t(TileRows(index)) * std::size_t(plan_.width);
    try {
        // assign rather than resize: the buffer is reused, and bytes of an earlier, longer tile
        // would otherwise remain in the padding.
        stream_.assign(std::size_t(length) + kStreamPadding, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (fits_read_col(file_, TBYTE, plan_.column, index + 1, 1, length, nullptr, stream_.data(), &anyBlank,
                      &status) != 0)
        return false;
    if constexpr (sizeof(T) == 1)
        return plan_.bytePix == 1 &&
               RiceDecode8(stream_.data(), std::size_t(length), plan_.blockSize, samples, out);
    else
        return plan_.bytePix == 2 &&
               RiceDecode16(stream_.data(), std::size_t(length), plan_.blockSize, samples, 32768, out);
}

// On failure out may already hold the rows of earlier tiles.
template <typename T> bool RiceRowReader::ReadRows(int first, int rows, T* out, std::vector<T>& kept) {
    if (first < 0 || rows < 1 || first + rows > plan_.height)
        return false;
    const std::size_t width = std::size_t(plan_.width);
    for (int y = first; y < first + rows;) {
        // With 32-row tiles and height 100, rows 40 to 69 start in tile 1 (rows 32 to 63): 40 to
        // 63 are copied from its row 8 on. Tile 2 ends at 96, past 70, so it is decoded aside too
        // and gives 64 to 69. A next call from row 70 finds it kept.
        const int index = y / plan_.tileRows;
        const int tileFirst = index * plan_.tileRows;
        const int tileEnd = tileFirst + TileRows(index);
        T* dest = out + std::size_t(y - first) * width;
        if (y == tileFirst && tileEnd <= first + rows) {
            // A whole tile inside the rows asked for is decoded in place.
            if (!DecodeTile(index, dest))
                return false;
            y = tileEnd;
            continue;
        }
        // A tile the rows cut: decoded aside once, its rows copied, kept for the next call.
        if (keptTile_ != index) {
            // Cleared before the buffer is overwritten, so a failed decode cannot leave the old
            // index naming damaged rows.
            keptTile_ = -1;
            try {
                kept.resize(std::size_t(tileEnd - tileFirst) * width);
            } catch (const std::bad_alloc&) {
                return false;
            }
            if (!DecodeTile(index, kept.data()))
                return false;
            keptTile_ = index;
        }
        const int end = std::min(first + rows, tileEnd);
        std::memcpy(dest, kept.data() + std::size_t(y - tileFirst) * width,
                    std::size_t(end - y) * width * sizeof(T));
        y = end;
    }
    return true;
}

// The overload has to match the plan's bytePix: 1 here, 2 for the 16-bit one.
bool RiceRowReader::Read(int first, int rows, std::uint8_t* out) {
    return ReadRows(first, rows, out, kept8_);
}

bool RiceRowReader::Read(int first, int rows, std::uint16_t* out) {
    return ReadRows(first, rows, out, kept16_);
}
