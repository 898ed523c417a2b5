/*
 * Stores the named category sets as a binary profile value and reads them back. Writing goes from
 * WriteCountSets through SerializeCountSets to the settings; LoadCountSets takes the reverse path
 * through ParseCountSets, which checks tag and digest before it decodes a field. Both directions
 * must keep the same field order and byte offsets. The last two functions make categories with
 * empty mark lists for counting to start from.
 */
#include "counting/manual_count_sets.h"

#include "config/md5.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The tag selects the category layout: the second version stores a size and a shape byte after the
// colour, the first has neither. Writing uses the second only, while reading accepts both.
constexpr std::array<std::uint8_t, 16> kTagV2 = {0x64, 0x42, 0x41, 0xBF, 0x90, 0xBB, 0xBA, 0x43,
                                                 0xBC, 0x33, 0xA1, 0x9A, 0x2B, 0x4B, 0x3D, 0x8F};
constexpr std::array<std::uint8_t, 16> kTagV1 = {0x0E, 0xBE, 0xD7, 0xCB, 0x99, 0x96, 0x1E, 0x4A,
                                                 0x9F, 0x58, 0xF5, 0xA1, 0x9C, 0x05, 0x98, 0x66};
// Bytes 0 to 15 hold the tag, 16 to 31 the digest and 32 to 35 the set count, which is the first
// field the digest covers.
constexpr std::size_t kHeadSize = 36; // tag, digest, set count
constexpr std::size_t kDigestOffset = 16;
constexpr std::size_t kDigestedFrom = 32;

constexpr std::uint32_t kDefaultColours[kDefaultCountColourCount] = {
    0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0xFFFF00, 0x008000, 0xFF00FF, 0x008080, 0x800000, 0x00FFFF,
    0x800080, 0x808000, 0xC0DCC0, 0xF0CAA6, 0x8080C0, 0x0080C0, 0x8000C0, 0x80C000, 0xFFC000, 0x00C0A8};

// Writes the lowest byte first by shifting, so the stored form does not depend on the machine's
// byte order.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutName(std::vector<std::uint8_t>& out, const QString& name) {
    // The length counts UTF-16 units, not bytes, so a name of 5 units takes 4 + 10 bytes.
    PutU32(out, std::uint32_t(name.size()));
    for (const QChar c : name) {
        out.push_back(std::uint8_t(c.unicode() & 0xFF));
        out.push_back(std::uint8_t(c.unicode() >> 8));
    }
}

// Reads little-endian fields; every read fails once it would pass the end.
class Cursor {
public:
    // The start must not lie past the end: the reads subtract it from the size in unsigned
    // arithmetic, which would wrap to a huge remainder.
    explicit Cursor(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}
    bool U32(std::uint32_t& v) {
        if (bytes_.size() - at_ < 4)
            return false;
        v = std::uint32_t(bytes_[at_]) | std::uint32_t(bytes_[at_ + 1]) << 8 |
            std::uint32_t(bytes_[at_ + 2]) << 16 | std::uint32_t(bytes_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool U8(std::uint8_t& v) {
        if (at_ >= bytes_.size())
            return false;
        v = bytes_[at_++];
        return true;
    }
    bool Name(QString& name) {
        std::uint32_t length = 0;
        // Halving the remaining bytes avoids the overflow that doubling a large length could
        // cause; 7 bytes left hold at most 3 units. The check also comes before the resize, so a
        // false length allocates nothing.
        if (!U32(length) || (bytes_.size() - at_) / 2 < length)
            return false;
        name.resize(qsizetype(length));
        for (std::uint32_t i = 0; i < length; ++i, at_ += 2)
            name[qsizetype(i)] = QChar(char16_t(bytes_[at_] | bytes_[at_ + 1] << 8));
        return true;
    }
    std::size_t Left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_;
};

// A category needs at least its colour and name length; a set its name length and category count.
constexpr std::size_t kLeastCategoryBytes = 8;
constexpr std::size_t kLeastSetBytes = 8;

// Fields are filled in as they are read, so on failure the category may hold a colour or size but
// no name.
bool ReadCategory(Cursor& in, bool version2, CountCategoryTemplate& category) {
    if (!in.U32(category.colour))
        return false;
    if (version2) {
        if (!in.U8(category.size) || !in.U8(category.shape))
            return false;
    } else {
        // The first version stores no size or shape, so its categories get size 3 and the square.
        category.size = 3;
        category.shape = 0;
    }
    return in.Name(category.name);
}

} // namespace

std::uint32_t DefaultCountColour(std::size_t n) {
    return kDefaultColours[std::min<std::size_t>(n, kDefaultCountColourCount - 1)];
}

std::vector<std::uint8_t> SerializeCountSets(const std::vector<CountSet>& sets) {
    // The tag, then a placeholder where the digest goes once the rest is written.
    std::vector<std::uint8_t> out(kDigestedFrom);
    std::memcpy(out.data(), kTagV2.data(), kTagV2.size());
    // These 16 bytes only reserve room; they lie outside the digested range, so they do not affect
    // the digest that replaces them.
    std::memcpy(out.data() + kDigestOffset, "0123456789abcdef", 16);
    PutU32(out, std::uint32_t(sets.size()));
    for (const CountSet& set : sets) {
        PutName(out, set.name);
        PutU32(out, std::uint32_t(set.categories.size()));
        for (const CountCategoryTemplate& category : set.categories) {
            PutU32(out, category.colour);
            out.push_back(category.size);
            out.push_back(category.shape);
            PutName(out, category.name);
        }
    }
    // Has to come after the last field is written, since it covers everything from the set count
    // to the end.
    const MD5Digest digest = MD5Of(std::span(out).subspan(kDigestedFrom));
    std::copy(digest.begin(), digest.end(), out.begin() + kDigestOffset);
    return out;
}

std::vector<CountSet> ParseCountSets(std::span<const std::uint8_t> bytes) {
    // This length guarantees the tag, the digest and the set count, which is why the result of
    // reading the count below needs no check.
    if (bytes.size() < kHeadSize)
        return {};
    bool version2 = false;
    if (std::equal(kTagV2.begin(), kTagV2.end(), bytes.begin()))
        version2 = true;
    else if (!std::equal(kTagV1.begin(), kTagV1.end(), bytes.begin()))
        return {};
    const MD5Digest digest = MD5Of(bytes.subspan(kDigestedFrom));
    if (!std::equal(digest.begin(), digest.end(), bytes.begin() + kDigestOffset))
        return {};
    Cursor in(bytes, kDigestedFrom);
    std::uint32_t setCount = 0;
    in.U32(setCount);
    // Counts are bounded by what the bytes left could hold, so a forged count allocates nothing absurd;
    // no more sets than the menu can offer are taken.
    std::vector<CountSet> sets(
        std::min<std::size_t>({setCount, in.Left() / kLeastSetBytes, std::size_t(kMaxCountSets)}));
    // The vector already has its final length, so leaving the loop early keeps the remaining sets
    // in it with empty names and no categories.
    for (CountSet& set : sets) {
        if (!in.Name(set.name))
            break;
        // No name the program writes is longer; a longer one is damage.
        if (set.name.size() > kMaxCountSetName) {
            set.name.clear();
            break;
        }
        std::uint32_t categoryCount = 0;
        if (!in.U32(categoryCount))
            break;
        // With 20 bytes left, a count of 1000 makes only 20 / 8 = 2 categories. Those not reached
        // by the loop keep an empty name and zeros.
        set.categories.assign(std::min<std::size_t>(categoryCount, in.Left() / kLeastCategoryBytes),
                              CountCategoryTemplate{QString(), 0, 0, 0});
        bool whole = true;
        for (CountCategoryTemplate& category : set.categories) {
            if (!ReadCategory(in, version2, category)) {
                whole = false;
                break;
            }
        }
        // Once a category is cut short or the count had to be reduced, the start of the next set
        // is unknown, so reading stops but keeps what this set has.
        if (!whole || set.categories.size() < categoryCount)
            break;
    }
    return sets;
}

void LoadCountSets(const Profile& profile, std::vector<CountSet>& sets) {
    QByteArray value;
    // A value of up to 32 bytes has no content after its header and leaves the caller's sets
    // alone. Any longer value replaces them, even with an empty list when parsing rejects it.
    if (!settings::Get(profile, settings::kCountManualSets, &value) || value.size() <= 32)
        return;
    // The span only points into the byte array, which stays alive until parsing has copied the
    // fields out.
    sets =
        ParseCountSets({reinterpret_cast<const std::uint8_t*>(value.constData()), std::size_t(value.size())});
}

void WriteCountSets(Profile& profile, const std::vector<CountSet>& sets) {
    const std::vector<std::uint8_t> bytes = SerializeCountSets(sets);
    settings::Put(profile, settings::kCountManualSets,
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

std::vector<CountCategory> CategoriesWithoutMarks(std::span<const CountCategory> categories) {
    std::vector<CountCategory> out;
    out.reserve(categories.size());
    // Converting to the base type copies name, colour, size and shape only, so the mark lists are
    // never duplicated just to be dropped.
    for (const CountCategory& category : categories)
        out.push_back(CountCategory{CountCategoryTemplate(category), {}});
    return out;
}

std::vector<CountCategory> CategoriesOfSet(const CountSet& set) {
    std::vector<CountCategory> out;
    out.reserve(set.categories.size());
    // Each category is a copy, so marks placed later or edits made while counting do not reach the
    // saved set.
    for (const CountCategoryTemplate& category : set.categories)
        out.push_back(CountCategory{category, {}});
    return out;
}
