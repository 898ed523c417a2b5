/*
 * Carries out typed reads and writes of the settings table on a Profile. Each accessor turns its
 * key, plain or a family member, into a Place (section and full name), and small templates pass
 * that to the matching Profile call, so both kinds share one path. Numbers also go through the
 * key's range rule when read; flags, text and bytes have none. The functions keep no state of
 * their own, so every call reads or changes the profile directly.
 */
#include "platform/settings_keys.h"

#include "platform/profile.h"

#include <algorithm>

namespace settings {

namespace {

QString Text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// Where a key or a family member lives: its section and its full name.
struct Place {
    QString section;
    QString name;
};

template <class Key> Place PlaceOf(const Key& key) {
    return {Text(key.section), Text(key.name)};
}
// Overload resolution prefers this more specialized form for members. The part fills the "%1" of
// the family name: "File%1" with part "3" gives "File3".
template <class Key> Place PlaceOf(const Member<Key>& member) {
    return {Text(member.family.section), Text(member.family.name).arg(member.part)};
}

// The key's range rule applied to a stored number; `def` stands in for OutOfRange::UseDefault.
int InRange(const IntKey& key, int value, int def) {
    // The unsigned comparison makes negative numbers large. With the range 1..99, a stored -1
    // becomes 4294967295, counts as above and reads as 99; under plain Clamp it would be below and
    // read as 1.
    const bool below = key.outside == OutOfRange::ClampUnsigned ? std::uint32_t(value) < std::uint32_t(key.lo)
                                                                : value < key.lo;
    const bool above = key.outside == OutOfRange::ClampUnsigned ? std::uint32_t(value) > std::uint32_t(key.hi)
                                                                : value > key.hi;
    if (!below && !above)
        return value;
    switch (key.outside) {
    case OutOfRange::Clamp:
    case OutOfRange::ClampUnsigned:
        return below ? key.lo : key.hi;
    // A stored 40 for a key with range 1..23 and default 4 reads as 4, not 23.
    case OutOfRange::UseDefault:
        return def;
    case OutOfRange::UseHigh:
        // Both sides end up here: with the range 0..1, -1 and 7 each read as 1.
        return key.hi;
    }
    // Reached only if the rule holds a value outside the enumerators; the number then passes
    // unchanged.
    return value;
}

std::optional<int> FindNumber(const Profile& profile, const IntKey& key, const Place& place) {
    const std::optional<int> stored = profile.FindInt(place.section, place.name);
    // A missing value leaves before the range rule, so callers can tell it from a stored number
    // that was out of range.
    if (!stored)
        return std::nullopt;
    return InRange(key, *stored, key.def);
}

std::optional<bool> FindFlag(const Profile& profile, const Place& place) {
    return profile.FindBool(place.section, place.name);
}

template <class Key> void WriteNumber(Profile& profile, const Key& key, int value) {
    const Place place = PlaceOf(key);
    profile.WriteInt(place.section, place.name, value);
}

template <class Key> QString ReadText(const Profile& profile, const Key& key, const QString& def) {
    const Place place = PlaceOf(key);
    return profile.GetString(place.section, place.name, def);
}

template <class Key> void WriteText(Profile& profile, const Key& key, const QString& value) {
    const Place place = PlaceOf(key);
    profile.WriteString(place.section, place.name, value);
}

template <class Key> bool ReadBytes(const Profile& profile, const Key& key, QByteArray* out) {
    const Place place = PlaceOf(key);
    return profile.GetBinary(place.section, place.name, out);
}

template <class Key> void WriteBytes(Profile& profile, const Key& key, const QByteArray& value) {
    const Place place = PlaceOf(key);
    profile.WriteBinary(place.section, place.name, value);
}

} // namespace

int Get(const Profile& profile, const IntKey& key) {
    return Get(profile, key, key.def);
}

int Get(const Profile& profile, const IntKey& key, int def) {
    const Place place = PlaceOf(key);
    // The caller's default goes through the range rule too when nothing is stored. For a clamped
    // key with range 0..10, a default of 12 gives 10. Under UseDefault it is also the replacement
    // for an out-of-range number, and is returned as given.
    return InRange(key, profile.FindInt(place.section, place.name).value_or(def), def);
}

int Get(const Profile& profile, const Member<IntKey>& key) {
    // Here the family's default is returned as it stands, since value_or applies after the range
    // rule.
    return FindNumber(profile, key.family, PlaceOf(key)).value_or(key.family.def);
}

std::optional<int> Find(const Profile& profile, const IntKey& key) {
    return FindNumber(profile, key, PlaceOf(key));
}

std::optional<int> Find(const Profile& profile, const Member<IntKey>& key) {
    return FindNumber(profile, key.family, PlaceOf(key));
}

void Put(Profile& profile, const IntKey& key, int value) {
    // Writing applies no range rule. An out-of-range number is stored as given and corrected at
    // each read, so the file may hold something other than what Get returns.
    WriteNumber(profile, key, value);
}

void Put(Profile& profile, const Member<IntKey>& key, int value) {
    WriteNumber(profile, key, value);
}

bool Get(const Profile& profile, const BoolKey& key) {
    // Only a missing value, or one that is neither a number nor true/false, gives the default; a
    // stored 0 is a real false.
    return Find(profile, key).value_or(key.def);
}

bool Get(const Profile& profile, const Member<BoolKey>& key) {
    return Find(profile, key).value_or(key.family.def);
}

std::optional<bool> Find(const Profile& profile, const BoolKey& key) {
    return FindFlag(profile, PlaceOf(key));
}

std::optional<bool> Find(const Profile& profile, const Member<BoolKey>& key) {
    return FindFlag(profile, PlaceOf(key));
}

void Put(Profile& profile, const BoolKey& key, bool value) {
    // Flags are stored as numbers, the form FindBool tries first.
    WriteNumber(profile, key, value ? 1 : 0);
}

void Put(Profile& profile, const Member<BoolKey>& key, bool value) {
    WriteNumber(profile, key, value ? 1 : 0);
}

QString Get(const Profile& profile, const StringKey& key) {
    return ReadText(profile, key, Text(key.def));
}

QString Get(const Profile& profile, const StringKey& key, const QString& def) {
    return ReadText(profile, key, def);
}

QString Get(const Profile& profile, const Member<StringKey>& key) {
    // The default belongs to the family, so every member shares it.
    return ReadText(profile, key, Text(key.family.def));
}

void Put(Profile& profile, const StringKey& key, const QString& value) {
    WriteText(profile, key, value);
}

void Put(Profile& profile, const Member<StringKey>& key, const QString& value) {
    WriteText(profile, key, value);
}

bool Get(const Profile& profile, const BinaryKey& key, QByteArray* out) {
    // No default exists for bytes, so the caller has to check the result before using out.
    return ReadBytes(profile, key, out);
}

bool Get(const Profile& profile, const Member<BinaryKey>& key, QByteArray* out) {
    return ReadBytes(profile, key, out);
}

void Put(Profile& profile, const BinaryKey& key, const QByteArray& value) {
    WriteBytes(profile, key, value);
}

void Put(Profile& profile, const Member<BinaryKey>& key, const QByteArray& value) {
    WriteBytes(profile, key, value);
}

bool Has(const Profile& profile, const char* section, const char* name) {
    // Tests presence only: a number key holding unreadable text is present here, yet Find gives
    // none for it. The name is used literally, so a family's "%1" is not filled in.
    return profile.HasKey(Text(section), Text(name));
}

void Remove(Profile& profile, const char* section, const char* name) {
    profile.RemoveKey(Text(section), Text(name));
}

void RemoveSection(Profile& profile, const char* section) {
    // Drops the section with every key in it, including keys the table does not list.
    profile.RemoveSection(Text(section));
}

} // namespace settings
