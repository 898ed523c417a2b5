/*
 * Stores the unit table, the angle unit and the current length unit as fixed-size binary, and
 * restores them at load. Saving turns each slot into a record, puts a tag before it and feeds the
 * record to a running MD5; loading walks the same order, so both sides must hash the same bytes in
 * the same sequence. Built-in units have to be in the table before parsing, because only user
 * units are taken from the file. Parsed units enter the table before the digest is checked, and a
 * failure takes them out again.
 */
#include "measure/model/unit_file.h"

#include "config/md5.h"
#include "measure/model/user_files.h"
#include "measure/objects/byte_io.h"

#include <cstring>

// The tag size of 39 counts 38 visible characters and the terminating zero, which is written and
// compared as well.
const char kUnitFileTag[] = "{D67AA8E2-D559-4B75-9C1B-D03F58D42DE7}";
const char kOldUnitFileTag[] = "{064E3698-563A-4457-AB34-2A4B85014F4B}";

namespace {

// Field order and widths must match the reads in ParseUnitFile; the numbers take 16 bytes and the
// two texts fill the rest of kUnitRecordSize.
std::vector<std::uint8_t> UnitRecord(const LengthUnit& u) {
    ByteWriter w;
    w.I32(u.systemFlag);
    w.I32(u.inUse);
    w.F64(u.unitsPerMetre);
    w.Utf16Field(u.name, kNameUnits);
    w.Utf16Field(u.abbreviationKey, kSymbolUnits);
    return std::move(w.bytes());
}

void ClearUserSlots(UnitTable& table) {
    for (LengthUnit& u : table)
        if (u.systemFlag == 0)
            u = LengthUnit{};
}

bool ReadTag(ByteReader& in, const char* tag) {
    char buf[kUnitTagSize];
    return in.Raw(buf, kUnitTagSize) && std::memcmp(buf, tag, kUnitTagSize) == 0;
}

// Takes the first slot not in use; when the table is full the unit is dropped without an error.
void PutUserUnit(UnitTable& table, const LengthUnit& u) {
    for (LengthUnit& slot : table) {
        if (slot.inUse)
            continue;
        slot.systemFlag = 0;
        slot.inUse = 1;
        slot.unitsPerMetre = u.unitsPerMetre;
        slot.name = CutText(u.name, kNameUnits - 1);
        slot.abbreviationKey = CutText(u.abbreviationKey, kSymbolUnits - 1);
        slot.abbreviation = slot.abbreviationKey;
        return;
    }
}

} // namespace

std::vector<std::uint8_t> SerializeUnitFile(const UnitTable& table, int angleUnit, int currentUnit) {
    MD5Context md5;
    MD5Init(&md5);
    ByteWriter w;
    for (const LengthUnit& u : table) {
        const std::vector<std::uint8_t> rec = UnitRecord(u);
        w.Raw(kUnitFileTag, kUnitTagSize);
        w.Raw(rec.data(), rec.size());
        // Tags stay out of the digest, which covers 24 * 176 bytes of records and 8 of integers,
        // 4232 in all.
        MD5Update(&md5, rec.data(), rec.size());
    }
    ByteWriter ints;
    ints.I32(angleUnit);
    ints.I32(currentUnit);
    w.Raw(kUnitFileTag, kUnitTagSize);
    w.Raw(ints.bytes().data(), 4);
    w.Raw(kUnitFileTag, kUnitTagSize);
    w.Raw(ints.bytes().data() + 4, 4);
    MD5Update(&md5, ints.bytes().data(), 8);
    std::uint8_t digest[16];
    MD5Final(digest, &md5);
    w.Raw(digest, sizeof digest);
    return std::move(w.bytes());
}

bool ParseUnitFile(std::span<const std::uint8_t> bytes, UnitTable& table, int* angleUnit, int* currentUnit) {
    // Failures leave through here because units from earlier records may already sit in the table.
    auto fail = [&] {
        ClearUserSlots(table);
        *angleUnit = 1;
        *currentUnit = 0;
        return false;
    };
    ByteReader in(bytes);
    if (in.remaining() < kUnitTagSize)
        return fail();
    const bool old = std::memcmp(bytes.data(), kOldUnitFileTag, kUnitTagSize) == 0;
    const char* tag = old ? kOldUnitFileTag : kUnitFileTag;
    const int entries = old ? 12 : 24;
    MD5Context md5;
    MD5Init(&md5);
    for (int i = 0; i < entries; ++i) {
        if (!ReadTag(in, tag))
            return fail();
        ByteReader rec = in.Sub(kUnitRecordSize);
        if (!in.ok())
            return fail();
        // The raw bytes are hashed before the field reads below move the record's position.
        MD5Update(&md5, rec.Peek(kUnitRecordSize).data(), kUnitRecordSize);
        LengthUnit u;
        rec.I32(&u.systemFlag);
        rec.I32(&u.inUse);
        rec.F64(&u.unitsPerMetre);
        rec.Utf16Field(&u.name, kNameUnits);
        rec.Utf16Field(&u.abbreviationKey, kSymbolUnits);
        const bool factorOk = u.unitsPerMetre >= 1e-36 && u.unitsPerMetre <= 1e36;
        // Built-in, unused or implausible records are skipped without failing the file, though
        // they still count in the digest. A NaN factor fails both comparisons above.
        if (u.inUse != 0 && u.systemFlag == 0 && factorOk && !u.name.isEmpty())
            PutUserUnit(table, u);
    }
    std::int32_t angle = 0, current = 0;
    if (!ReadTag(in, tag))
        return fail();
    const auto angleBytes = in.Peek(4);
    if (!in.I32(&angle))
        return fail();
    MD5Update(&md5, angleBytes.data(), 4);
    if (!ReadTag(in, tag))
        return fail();
    const auto currentBytes = in.Peek(4);
    if (!in.I32(&current))
        return fail();
    MD5Update(&md5, currentBytes.data(), 4);
    std::uint8_t stored[16];
    if (!in.Raw(stored, 16))
        return fail();
    std::uint8_t digest[16];
    MD5Final(digest, &md5);
    if (std::memcmp(digest, stored, 16) != 0)
        return fail();
    *angleUnit = angle < 0 ? 0 : (angle > 2 ? 2 : angle);
    // Counted after the user units went in, so the index may name one of them: with 12 units in
    // use, a stored 30 becomes 11.
    const int n = CountUnitsInUse(table);
    if (current < 0)
        current = 0;
    if (current > n - 1)
        current = n - 1;
    *currentUnit = current;
    return true;
}

void SaveLengthUnits() {
    const QString path = MeasureUserFilePath(QStringLiteral(".unit"));
    if (path.isEmpty())
        return;
    const std::vector<std::uint8_t> bytes =
        SerializeUnitFile(LengthUnits(), CurrentAngleUnit(), CurrentLengthUnit());
    if (!bytes.empty())
        WriteUserFileAtomically(path, bytes);
}

void LoadLengthUnits() {
    UnitTable& table = LengthUnits();
    FillBuiltInUnits(table);
    const QString path = MeasureUserFilePath(QStringLiteral(".unit"));
    if (path.isEmpty())
        return;
    const auto bytes = ReadUserFile(path);
    if (!bytes)
        return;
    int angle = CurrentAngleUnit();
    int current = CurrentLengthUnit();
    const bool ok = ParseUnitFile(*bytes, table, &angle, &current);
    // Set even after a failure, since ParseUnitFile has then put its defaults into both values.
    SetCurrentAngleUnit(angle);
    SetCurrentLengthUnit(current);
    if (!ok)
        KeepDamagedFileAside(path);
}
