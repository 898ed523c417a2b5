#pragma once
// Manual counting's categories (a named kind of object with a colour, a mark size and shape, and the
// marks placed for it) and the named category sets the user saves. The sets are kept as one binary
// profile value: a 16-byte format tag, the MD5 of everything after byte 32, then the sets.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class Profile;

enum class MarkShape : std::uint8_t {
    Square = 0,
    Circle = 1,
    TriangleUp = 2,
    TriangleDown = 3,
    TriangleRight = 4,
    TriangleLeft = 5,
    Diamond = 6
};
inline constexpr int kMarkShapeCount = 7;
inline constexpr int kMarkSizeMin = 1;
inline constexpr int kMarkSizeMax = 7;

struct CountMark {
    std::int32_t x = 0; // image pixels from the left
    std::int32_t y = 0; // image pixels from the top
    bool operator==(const CountMark&) const = default;
};

struct CountCategoryTemplate {
    QString name;             // may be empty ("unnamed" is shown)
    std::uint32_t colour = 0; // 0x00BBGGRR
    std::uint8_t size = 3;    // 1..7, half-width of a mark in screen pixels at 96 dpi
    std::uint8_t shape = 0;   // MarkShape; other values draw as a circle
    bool operator==(const CountCategoryTemplate&) const = default;
};

struct CountCategory : CountCategoryTemplate {
    std::vector<CountMark> marks; // in the order placed; a mark's number is its position + 1
};

struct CountSet {
    QString name; // 1..63 characters
    std::vector<CountCategoryTemplate> categories;
    bool operator==(const CountSet&) const = default;
};

inline constexpr int kMaxCountSets = 32;
inline constexpr int kMaxCountSetName = 63;

// The colour a new category gets when n categories exist (the last entry from 19 on).
std::uint32_t DefaultCountColour(std::size_t n);
inline constexpr int kDefaultCountColourCount = 20;

std::vector<std::uint8_t> SerializeCountSets(const std::vector<CountSet>& sets);
// The sets of a stored value: none for an unknown tag, a digest mismatch or fewer than 36 bytes;
// counts promising more than the bytes hold give what was read so far.
std::vector<CountSet> ParseCountSets(std::span<const std::uint8_t> bytes);

// The saved sets of the profile; a missing or short value leaves `sets` as it was.
void LoadCountSets(const Profile& profile, std::vector<CountSet>& sets);
void WriteCountSets(Profile& profile, const std::vector<CountSet>& sets);

// The categories without their marks (what the counting window carries from view to view).
std::vector<CountCategory> CategoriesWithoutMarks(std::span<const CountCategory> categories);
// The categories of a saved set, without marks.
std::vector<CountCategory> CategoriesOfSet(const CountSet& set);
