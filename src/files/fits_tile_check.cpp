#include "files/fits_tile_check.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Reads a RICE stream a 64-bit window at a time: the check walks every code of every tile before
// cfitsio decodes it, so a bit at a time would cost as much as the decoding itself.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t length)
        : data_(data), length_(length), bits_(std::uint64_t(length) * 8) {}
    // count is at most 57.
    bool Read(int count, std::uint64_t* value) {
        if (position_ + std::uint64_t(count) > bits_)
            return false;
        *value = count == 0 ? 0 : Window() >> (64 - count);
        position_ += std::uint64_t(count);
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
            const std::uint64_t window = Window();
            if (window == 0) {
                position_ += 64 - position_ % 8; // every bit the window held was zero
                continue;
            }
            position_ += std::uint64_t(std::countl_zero(window)) + 1;
            return true;
        }
        return false;
    }

    // Skips count codes of a unary run and fs further bits each. Away from the stream's end every
    // code that fits in one 64-bit load is taken from it without touching memory again.
    bool SkipCodes(std::int64_t count, int fs) {
        while (count > 0) {
            const std::size_t at = std::size_t(position_ / 8);
            if (at + 8 > length_) {
                if (!SkipUnary() || !Skip(std::uint64_t(fs)))
                    return false;
                --count;
                continue;
            }
            std::uint64_t window = Window();
            int valid = 64 - int(position_ % 8);
            const std::int64_t before = count;
            while (count > 0 && window != 0) {
                const int used = std::countl_zero(window) + 1 + fs;
                if (used > valid)
                    break;
                window = used < 64 ? window << used : 0;
                valid -= used;
                position_ += std::uint64_t(used);
                --count;
            }
            if (count > 0 && window == 0) {
                position_ += std::uint64_t(valid); // zeros only: the next unary run goes on
            } else if (count == before) {
                // A code longer than the load: one code the slow way.
                if (!SkipUnary() || !Skip(std::uint64_t(fs)))
                    return false;
                --count;
            }
        }
        return true;
    }

private:
    // The stream from the current bit on, first bit highest; bits past the end read as zero.
    std::uint64_t Window() const {
        const std::size_t at = std::size_t(position_ / 8);
        std::uint64_t word = 0;
        if (at + 8 <= length_) {
            std::memcpy(&word, data_ + at, 8);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
        } else {
            for (std::size_t i = 0; at + i < length_; ++i)
                word |= std::uint64_t(data_[at + i]) << (56 - 8 * i);
        }
        return word << (position_ % 8);
    }

    const std::uint8_t* data_;
    std::size_t length_;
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

constexpr std::size_t kBlock = 2880;
// 4 GiB of the 8-byte values cfitsio decodes floating-point tiles into.
constexpr std::uint64_t kMostTileSamples = std::uint64_t(1) << 29;
// A tile this small may hold more planes than are shown (a whole cube in one tile).
constexpr std::uint64_t kSmallTileSamples = std::uint64_t(1) << 24;
constexpr std::size_t kCard = 80;

// The cards of one header: keyword -> value text (quotes and comment removed, trimmed).
struct CardText {
    std::string text;
    bool quoted = false;
    bool contradicted = false; // written again with another value
};
using Cards = std::map<std::string, CardText>;

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

CardText CardValue(const std::string& card, std::size_t equals) {
    // Right after the "=": cfitsio also reads a value that starts in column 10, or earlier when the
    // "=" comes early.
    const std::string v = card.substr(equals + 1);
    const std::string lead = Trim(v);
    if (!lead.empty() && lead[0] == '\'') {
        const auto q = v.find('\'');
        const auto end = v.find('\'', q + 1);
        return {Trim(v.substr(q + 1, end == std::string::npos ? std::string::npos : end - q - 1)), true};
    }
    return {Trim(v.substr(0, v.find('/'))), false};
}

// "ZIMAGE   = T": cfitsio finds the keyword by its eight-column name and still reads the value when
// only blanks come between the name and a "=" further on.
bool IndicatorAfterBlanks(const std::string& card, std::size_t equals) {
    const std::size_t nameEnd = card.find(' ');
    return nameEnd != std::string::npos && nameEnd > 0 && nameEnd <= 8 && nameEnd < equals &&
           card.find_first_not_of(' ', nameEnd) == equals;
}

// Reads the header at offset; false when it has no END card within a sane length.
bool ReadHeader(std::ifstream& in, std::uint64_t offset, Cards* cards, std::uint64_t* headerBytes) {
    in.clear();
    in.seekg(std::streamoff(offset));
    std::string block(kBlock, ' ');
    for (int b = 0; b < 1000; ++b) {
        if (!in.read(block.data(), std::streamsize(kBlock)))
            return false;
        for (std::size_t at = 0; at < kBlock; at += kCard) {
            const std::string card = block.substr(at, kCard);
            const std::string key = Trim(card.substr(0, 8));
            if (key == "END") {
                *headerBytes = std::uint64_t(b + 1) * kBlock;
                return true;
            }
            // cfitsio names a keyword by what comes before the first blank or "=" and takes a value
            // from a "=" in the first nine columns ("TTYPE1 = ..." too). Of a keyword written twice it
            // reads whichever its search from the last card read meets first: the first is kept here,
            // and a second with another value is marked.
            const std::size_t equals = card.find('=');
            if (equals != std::string::npos && equals + 1 < card.size() &&
                (equals <= 8 || IndicatorAfterBlanks(card, equals))) {
                // cfitsio finds keywords whatever their case: "zTILE1" is its ZTILE1.
                std::string name = card.substr(0, std::min(equals, card.find(' ')));
                for (char& c : name)
                    if (c >= 'a' && c <= 'z')
                        c = char(c - 'a' + 'A');
                if (!name.empty())
                    if (const auto [at, added] = cards->emplace(name, CardValue(card, equals)); !added) {
                        const CardText again = CardValue(card, equals);
                        at->second.contradicted |=
                            again.text != at->second.text || again.quoted != at->second.quoted;
                    }
            }
        }
    }
    return false;
}

long long Number(const Cards& cards, const std::string& key, long long fallback) {
    const auto it = cards.find(key);
    if (it == cards.end())
        return fallback;
    char* end = nullptr;
    const char* text = it->second.text.c_str();
    const double v = std::strtod(text, &end);
    if (end == text || !(v > -9e18 && v < 9e18))
        return -1; // present but not a number: refused by the callers' range checks
    return (long long)(v);
}

// A FITS number: [+-] digits [. digits] [E|D [+-] digits]. No hexadecimal, "inf" or "nan", which
// strtod would take and cfitsio does not.
bool IsNumberText(const std::string& text) {
    std::size_t at = 0;
    const auto digits = [&text, &at] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - from;
    };
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

// cfitsio words a failed integer conversion into an 81-byte message with up to 30 characters of the
// value and overruns it (a crash) for a value longer than 28; a keyword read as an integer, by cfitsio
// or by this reader, needs no more than 20.
constexpr std::size_t kLongestIntegerText = 28;

bool IsReadAsInteger(const std::string& key) {
    for (const char* name : {"BITPIX", "PCOUNT", "GCOUNT", "TFIELDS", "THEAP", "BLANK", "ZBITPIX", "ZDITHER0",
                             "ZBLANK", "EXTVER"})
        if (key == name)
            return true;
    for (const char* prefix : {"NAXIS", "ZNAXIS", "ZTILE", "ZVAL", "TBCOL", "TNULL"})
        if (key.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A column format cfitsio keeps (it stores the first 9 characters): at most 9 characters, or a
// variable-length column's code with its largest length, "1PB(23384)", as cfitsio itself writes
// for tiles of many rows.
bool IsColumnFormat(const std::string& text) {
    if (text.size() <= 9)
        return true;
    const auto open = text.find('(');
    if (open == std::string::npos || open > 9 || text.size() > 30 || text.back() != ')')
        return false;
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    return !inside.empty() && inside.size() <= 18 &&
           std::all_of(inside.begin(), inside.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Values cfitsio 4.2 copies or converts whenever it moves to a header unit. A value that is no number
// where one belongs, a string without quotes or one longer than the field cfitsio copies it into
// overruns its buffers.
// Keywords that shape what cfitsio allocates and divides by: written twice with different values,
// which one cfitsio reads depends on the order of its reads.
bool IsStructural(const std::string& key) {
    for (const char* prefix : {"Z", "T", "NAXIS"})
        if (key.rfind(prefix, 0) == 0)
            return true;
    for (const char* name : {"BITPIX", "PCOUNT", "GCOUNT", "XTENSION", "BLANK", "BZERO", "BSCALE"})
        if (key == name)
            return true;
    return false;
}

bool CardsAreSane(const Cards& c) {
    for (const auto& [key, value] : c) {
        if (value.contradicted && IsStructural(key))
            return false;
        // the quotes of a string value are part of what cfitsio converts
        if (IsReadAsInteger(key) && value.text.size() + (value.quoted ? 2 : 0) > kLongestIntegerText)
            return false;
    }
    static const char* const kNumbers[] = {"BITPIX",   "NAXIS",  "PCOUNT", "GCOUNT", "ZBITPIX", "ZNAXIS",
                                           "ZDITHER0", "ZBLANK", "ZSCALE", "ZZERO",  "THEAP",   "TFIELDS"};
    for (const char* key : kNumbers)
        if (const auto it = c.find(key);
            it != c.end() && (it->second.quoted || !IsNumberText(it->second.text)))
            return false;
    struct Limit {
        const char* prefix;
        std::size_t longest; // 0: a number
    };
    static const Limit kIndexed[] = {{"NAXIS", 0},  {"ZNAXIS", 0}, {"ZTILE", 0},  {"ZVAL", 0},
                                     {"TSCAL", 0},  {"TZERO", 0},  {"TBCOL", 0},  {"TFORM", 9},
                                     {"TTYPE", 68}, {"TUNIT", 68}, {"TDISP", 68}, {"TDIM", 68},
                                     {"ZNAME", 68}, {"ZFORM", 9},  {"ZCTYP", 68}};
    for (const auto& [key, value] : c) {
        for (const Limit& limit : kIndexed) {
            if (key.rfind(limit.prefix, 0) != 0)
                continue;
            const bool ok = limit.longest == 0           ? !value.quoted && IsNumberText(value.text)
                            : key.rfind("TFORM", 0) == 0 ? value.quoted && IsColumnFormat(value.text)
                                                         : value.quoted && value.text.size() <= limit.longest;
            if (!ok)
                return false;
        }
    }
    for (const auto& [key, value] : c) {
        const bool fits = value.quoted ? value.text.size() <= 19 : IsNumberText(value.text);
        if (key.rfind("TNULL", 0) == 0 && !fits)
            return false;
    }
    for (const char* key : {"XTENSION", "EXTNAME", "ZCMPTYPE", "ZQUANTIZ", "ZTENSION"})
        if (const auto it = c.find(key); it != c.end() && (!it->second.quoted || it->second.text.size() > 68))
            return false;
    return true;
}

// cfitsio keeps the axes of a header unit in fixed arrays and overruns them (it crashes) for an
// axis count somewhat above 100; real images have 2 to 4 axes. Every axis a header counts must
// carry a whole, non-negative length, and the sample size must be one FITS defines.
constexpr long long kMostAxes = 99;

bool IsSampleBits(long long bitpix) {
    return bitpix == 8 || bitpix == 16 || bitpix == 32 || bitpix == 64 || bitpix == -32 || bitpix == -64;
}

bool AxesAreSane(const Cards& c, const std::string& countKey, const std::string& lengthKey) {
    if (c.find(countKey) == c.end())
        return true;
    const long long naxis = Number(c, countKey, 0);
    if (naxis < 0 || naxis > kMostAxes)
        return false;
    for (long long i = 1; i <= naxis; ++i)
        if (Number(c, lengthKey + std::to_string(i), -1) < 0)
            return false;
    return true;
}

// FITS tables have at most 999 fields; cfitsio allocates a column record for each field a header
// counts before it reads any.
constexpr long long kMostTableFields = 999;

bool ImageCardsAreSane(const Cards& c) {
    if (c.find("BITPIX") != c.end() && !IsSampleBits(Number(c, "BITPIX", 0)))
        return false;
    if (const long long fields = Number(c, "TFIELDS", 0); fields < 0 || fields > kMostTableFields)
        return false;
    return AxesAreSane(c, "NAXIS", "NAXIS") && AxesAreSane(c, "ZNAXIS", "ZNAXIS");
}

bool CompressedCardsAreSane(const Cards& c) {
    if (!IsSampleBits(Number(c, "ZBITPIX", 0)))
        return false;
    const long long naxis = Number(c, "ZNAXIS", 0);
    if (naxis < 1 || naxis > kMostAxes)
        return false;
    for (long long i = 1; i <= naxis; ++i) {
        const std::string n = std::to_string(i);
        if (Number(c, "ZNAXIS" + n, 0) < 1 || Number(c, "ZTILE" + n, 1) < 1)
            return false;
    }
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        const auto name = c.find("ZNAME" + n);
        if (name == c.end())
            continue;
        const long long value = Number(c, "ZVAL" + n, 1);
        if (name->second.text == "BLOCKSIZE" && value < 1)
            return false;
        if (name->second.text == "BYTEPIX" && value != 1 && value != 2 && value != 4 && value != 8)
            return false;
    }
    return true;
}

// Bytes of the data unit the header describes, padded to whole blocks; false when absurd.
bool DataBytes(const Cards& c, std::uint64_t* bytes) {
    const long long bitpix = Number(c, "BITPIX", 8), naxis = Number(c, "NAXIS", 0);
    const long long pcount = Number(c, "PCOUNT", 0), gcount = Number(c, "GCOUNT", 1);
    if (naxis < 0 || naxis > kMostAxes || pcount < 0 || gcount < 0 || bitpix == 0)
        return false;
    long double elements = naxis == 0 ? 0 : 1;
    for (long long i = 1; i <= naxis; ++i) {
        const long long n = Number(c, "NAXIS" + std::to_string(i), 0);
        if (n < 0)
            return false;
        elements *= (long double)n;
    }
    const long double total = (long double)(std::llabs(bitpix) / 8) * gcount * (pcount + elements);
    if (total > 1e18L)
        return false;
    *bytes = (std::uint64_t(total) + kBlock - 1) / kBlock * kBlock;
    return true;
}

} // namespace

bool FitsHeadersAreSane(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (!in || ec)
        return false;
    std::uint64_t offset = 0;
    for (int hdu = 0; hdu < 64 && offset < size; ++hdu) {
        Cards cards;
        std::uint64_t headerBytes = 0, dataBytes = 0;
        const bool complete = ReadHeader(in, offset, &cards, &headerBytes);
        // The cards are checked even without an END: cfitsio may find one where this scan does not.
        if (!CardsAreSane(cards) || !ImageCardsAreSane(cards))
            return false;
        // cfitsio takes a logical from its first letter: "T e" counts as true.
        const auto zimage = cards.find("ZIMAGE");
        if (zimage != cards.end() && zimage->second.text.starts_with('T') && !CompressedCardsAreSane(cards))
            return false;
        if (!complete || !DataBytes(cards, &dataBytes))
            return true;
        offset += headerBytes + dataBytes;
    }
    return true;
}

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
            if (!bits.SkipCodes(end - i, int(fs)))
                return false;
            i = end;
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

bool GzipStreamFits(const std::uint8_t* data, std::size_t length, std::int64_t pixels) {
    constexpr std::size_t kSmallestStream = 18; // header of 10 bytes, trailer of 8
    if (!data || length < kSmallestStream || data[0] != 0x1F || data[1] != 0x8B || pixels < 1)
        return false;
    const std::uint8_t* size = data + length - 4;
    const std::uint64_t declared = std::uint64_t(size[0]) | std::uint64_t(size[1]) << 8 |
                                   std::uint64_t(size[2]) << 16 | std::uint64_t(size[3]) << 24;
    const std::uint64_t most = std::uint64_t(pixels) * 8;
    if (declared > most)
        return false;
    // cfitsio inflates until the stream ends, growing its buffer while output comes: a stream that
    // never ends inside its bytes keeps it going for minutes. The stream is inflated here first (the
    // output thrown away) and must end within its bytes and within the tile's size.
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    std::uint8_t scratch[16384];
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(std::min<std::size_t>(length, std::numeric_limits<uInt>::max()));
    std::uint64_t produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof(scratch);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += sizeof(scratch) - z.avail_out;
        if (produced > most || (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0))
            rc = Z_DATA_ERROR; // too much, or the bytes ran out before the stream's end
        if (rc == Z_BUF_ERROR)
            rc = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

bool CompressedTilesAreSafe(fitsfile* f, std::uint64_t fileSize) {
    const std::string method = StringKey(f, "ZCMPTYPE");
    const bool rice = method == "RICE_1", hcompress = method == "HCOMPRESS_1";
    const bool gzip = method == "GZIP_1" || method == "GZIP_2";
    if (!rice && !hcompress && !gzip)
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
    // cfitsio allocates a whole tile of 4- or 8-byte values before it decodes any of it, the size
    // taken from the header as it stands (a tile side longer than the image is not cut to it): a
    // tile much larger than the picture planes shown (three at most) is refused before that.
    long double tileSamples = 1;
    for (long i = 0; i < naxis; ++i)
        tileSamples *= (long double)tile[i];
    const std::uint64_t shownSamples =
        std::uint64_t(size[0]) * std::uint64_t(size[1]) * std::uint64_t(std::min<long>(size[2], 3));
    if (tileSamples > (long double)std::max(shownSamples, kSmallTileSamples) ||
        tileSamples > (long double)kMostTileSamples)
        return false;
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
            rice   ? RiceStreamFits(stream.data(), stream.size(), pixels, int(bytePix), int(blockSize))
            : gzip ? GzipStreamFits(stream.data(), stream.size(), pixels)
                   : HcompressStreamFits(stream.data(), stream.size(), pixels);
        if (!fits)
            return false;
    }
    return true;
}
