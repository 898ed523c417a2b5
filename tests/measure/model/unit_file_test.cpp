/*
 * Checks the unit file from both sides: the writer's bytes are compared with a file assembled here
 * by hand, and the parser is fed good, older, out-of-range and damaged files. A file is a run of
 * tagged unit records, then the tagged angle and length unit indices, then an MD5 digest. Most
 * tests work on local tables through the serialize and parse functions. The last ones go through
 * the load and save functions, which use the real user file and the global table, so they remove
 * the file and restore the globals.
 */
#include "measure/model/unit_file.h"
#include "measure/model/user_files.h"
#include "measure/objects/byte_io.h"
#include "support/test_support.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>

namespace {

// Hashes with OpenSSL so that the expected digest does not depend on the code under test.
std::array<std::uint8_t, 16> OpenSslMd5(const std::vector<std::uint8_t>& bytes) {
    std::array<std::uint8_t, 16> out{};
    unsigned n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out.data(), &n, EVP_md5(), nullptr);
    return out;
}

UnitTable Fresh() {
    UnitTable t;
    FillBuiltInUnits(t);
    return t;
}

LengthUnit UserUnit(const char* name, const char* symbol, double perMetre) {
    LengthUnit u;
    u.inUse = 1;
    u.unitsPerMetre = perMetre;
    u.name = QString::fromUtf8(name);
    u.abbreviationKey = QString::fromUtf8(symbol);
    // The file has no separate field for the shown abbreviation; the loader is expected to fill it
    // from the key.
    u.abbreviation = u.abbreviationKey;
    return u;
}

// A file in any layout, written here independently of the writer under test.
std::vector<std::uint8_t> BuildFile(const char* tag, const std::vector<LengthUnit>& units, int angle,
                                    int current) {
    // Two streams are built side by side: the whole file, and the bytes that go into the digest.
    // The tags go into the first only.
    ByteWriter file, digested;
    for (const LengthUnit& u : units) {
        ByteWriter rec;
        rec.I32(u.systemFlag);
        rec.I32(u.inUse);
        rec.F64(u.unitsPerMetre);
        // Field lengths count UTF-16 units, so a record is 4 + 4 + 8 + 128 + 32 = 176 bytes, or
        // 215 with its 39-byte tag.
        rec.Utf16Field(u.name, 64);
        rec.Utf16Field(u.abbreviationKey, 16);
        file.Raw(tag, 39);
        file.Raw(rec.bytes().data(), rec.size());
        digested.Raw(rec.bytes().data(), rec.size());
    }
    ByteWriter ints;
    ints.I32(angle);
    ints.I32(current);
    file.Raw(tag, 39);
    file.Raw(ints.bytes().data(), 4);
    file.Raw(tag, 39);
    // The second integer, the current length unit, starts 4 bytes in; it gets a tag of its own,
    // though both integers are digested as one 8-byte run.
    file.Raw(ints.bytes().data() + 4, 4);
    digested.Raw(ints.bytes().data(), 8);
    const auto d = OpenSslMd5(digested.bytes());
    file.Raw(d.data(), 16);
    return file.bytes();
}

std::vector<LengthUnit> Slots(const UnitTable& t, int n) {
    return std::vector<LengthUnit>(t.begin(), t.begin() + n);
}

} // namespace

TEST(UnitFile, StartupTableGivesTheExactFile) {
    const UnitTable t = Fresh();
    const auto bytes = SerializeUnitFile(t, 1, 0);
    ASSERT_EQ(bytes.size(), kUnitFileSize);
    EXPECT_EQ(bytes, BuildFile(kUnitFileTag, Slots(t, 24), 1, 0));
    // 24 records of 215 bytes end at 5160, where the tag of the angle index begins. The index
    // itself follows 39 bytes later, at 5199.
    EXPECT_EQ(std::memcmp(bytes.data() + 5160, kUnitFileTag, 39), 0);
    EXPECT_EQ(bytes[5199], 1);
}

TEST(UnitFile, UserUnitsRoundTrip) {
    UnitTable t = Fresh();
    t[10] = UserUnit("furlong", "fur", 1.0 / 201.168);
    t[11] = UserUnit("Länge & Co", "lc", 1e36);
    const auto bytes = SerializeUnitFile(t, 2, 11);
    UnitTable back = Fresh();
    int angle = 0, current = 0;
    ASSERT_TRUE(ParseUnitFile(bytes, back, &angle, &current));
    EXPECT_EQ(angle, 2);
    EXPECT_EQ(current, 11);
    EXPECT_EQ(back[10].name, QStringLiteral("furlong"));
    EXPECT_EQ(back[10].abbreviation, QStringLiteral("fur"));
    EXPECT_DOUBLE_EQ(back[10].unitsPerMetre, 1.0 / 201.168);
    EXPECT_EQ(back[11].name, QString::fromUtf8("Länge & Co")); // 1e36 is accepted by the loader
    EXPECT_EQ(back[12].inUse, 0);
}

TEST(UnitFile, OlderLayoutLoadsItsUserUnits) {
    UnitTable t = Fresh();
    std::vector<LengthUnit> units = Slots(t, 10);
    units.push_back(UserUnit("old one", "o1", 5));
    units.push_back(UserUnit("old two", "o2", 6));
    // The older layout has 12 records, 10 built-in and 2 user units, so index 11 is its last unit.
    const auto bytes = BuildFile(kOldUnitFileTag, units, 0, 11);
    ASSERT_EQ(bytes.size(), kOldUnitFileSize);
    UnitTable back = Fresh();
    int angle = 1, current = 0;
    ASSERT_TRUE(ParseUnitFile(bytes, back, &angle, &current));
    EXPECT_EQ(back[10].name, QStringLiteral("old one"));
    EXPECT_EQ(back[11].name, QStringLiteral("old two"));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(current, 11);
    // Written again, it takes the current layout.
    EXPECT_EQ(SerializeUnitFile(back, angle, current).size(), kUnitFileSize);
}

TEST(UnitFile, StoredIndicesAreClamped) {
    UnitTable t = Fresh();
    t[10] = UserUnit("a", "a", 2);
    t[11] = UserUnit("b", "b", 3);
    UnitTable back = Fresh();
    int angle = 0, current = 0;
    // Twelve units are in use, so a stored index of 15 is cut to 11, and angle index 7 to the
    // highest, 2. Negative indices become 0.
    ASSERT_TRUE(ParseUnitFile(BuildFile(kUnitFileTag, Slots(t, 24), 7, 15), back, &angle, &current));
    EXPECT_EQ(current, 11);
    EXPECT_EQ(angle, 2);
    ASSERT_TRUE(ParseUnitFile(BuildFile(kUnitFileTag, Slots(t, 24), -3, -2), back, &angle, &current));
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(current, 0);
}

TEST(UnitFile, BadRecordsAreSkippedWhileTheRestLoads) {
    UnitTable t = Fresh();
    t[10] = UserUnit("", "e", 2);         // empty name
    t[11] = UserUnit("tiny", "t", 1e-40); // factor out of range
    t[12] = UserUnit("good", "g", 4);
    UnitTable back = Fresh();
    int angle = 0, current = 0;
    ASSERT_TRUE(ParseUnitFile(BuildFile(kUnitFileTag, Slots(t, 24), 1, 0), back, &angle, &current));
    // Accepted units close up: the one stored in slot 12 lands in slot 10 because the two before
    // it were refused. The digest is correct here, so the bad records do not fail the load.
    EXPECT_EQ(back[10].name, QStringLiteral("good"));
    EXPECT_EQ(back[11].inUse, 0);
}

TEST(UnitFile, AnyFlippedOrMissingByteFailsTheWholeLoad) {
    UnitTable t = Fresh();
    t[10] = UserUnit("kept?", "k", 2);
    const auto good = SerializeUnitFile(t, 2, 10);
    for (std::size_t i = 0; i < good.size(); ++i) {
        auto bad = good;
        bad[i] ^= 0x20;
        UnitTable back = Fresh();
        // Both start away from the fallback values, so the checks show that a failed parse sets
        // angle 1 and length unit 0 itself.
        int angle = 2, current = 10;
        EXPECT_FALSE(ParseUnitFile(bad, back, &angle, &current)) << i;
        EXPECT_EQ(back[10].inUse, 0) << i;
        EXPECT_EQ(angle, 1);
        EXPECT_EQ(current, 0);
    }
    // Cuts the file short in steps of 7 bytes, starting from an empty one.
    for (std::size_t n = 0; n < good.size(); n += 7) {
        UnitTable back = Fresh();
        int angle = 0, current = 0;
        EXPECT_FALSE(ParseUnitFile(std::span(good.data(), n), back, &angle, &current)) << n;
    }
}

TEST(UnitFile, DamagedFileIsKeptAsideAndTheDefaultsStay) {
    const QString path = MeasureUserFilePath(QStringLiteral(".unit"));
    ASSERT_FALSE(path.isEmpty());
    UnitTable t = Fresh();
    t[10] = UserUnit("mine", "m1", 2);
    auto bytes = SerializeUnitFile(t, 0, 10);
    // Byte 100 lies in the name field of the first record, which spans bytes 55 to 182, so the
    // digest no longer matches.
    bytes[100] ^= 1;
    ASSERT_TRUE(WriteUserFileAtomically(path, bytes));
    // Drops notices left by earlier loads, so that the single one counted below comes from this
    // file.
    TakeDamagedFileNotices();
    // Both selections differ from the defaults, so the load has to reset them for the checks to
    // pass.
    SetCurrentAngleUnit(0);
    SetCurrentLengthUnit(5);
    LoadLengthUnits();
    EXPECT_EQ(LengthUnits()[10].inUse, 0);
    EXPECT_EQ(CurrentAngleUnit(), 1);
    EXPECT_EQ(CurrentLengthUnit(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".bad")));
    EXPECT_EQ(TakeDamagedFileNotices().size(), 1u);

    // Saving and loading again brings the units back.
    LengthUnits()[10] = UserUnit("mine", "m1", 2);
    SetCurrentLengthUnit(10);
    SaveLengthUnits();
    SetCurrentLengthUnit(0);
    LoadLengthUnits();
    EXPECT_EQ(LengthUnits()[10].name, QStringLiteral("mine"));
    EXPECT_EQ(CurrentLengthUnit(), 10);
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".bad"));
    FillBuiltInUnits(LengthUnits());
    SetCurrentLengthUnit(0);
}

TEST(UnitFile, MissingFileKeepsTheStartValues) {
    const QString path = MeasureUserFilePath(QStringLiteral(".unit"));
    QFile::remove(path);
    SetCurrentAngleUnit(1);
    SetCurrentLengthUnit(0);
    LoadLengthUnits();
    EXPECT_EQ(CurrentAngleUnit(), 1);
    EXPECT_EQ(CurrentLengthUnit(), 0);
    EXPECT_EQ(CountUnitsInUse(LengthUnits()), kBuiltInUnits);
}

TEST(UnitFile, FileWrittenElsewhereLoads) {
    // Written by a script of its own (Python's struct and hashlib), not by the writer under test.
    const auto bytes =
        testsupport::ReadFileBytes(testsupport::DataDir() / "measure/model/one_user_unit.unit");
    // Comes first so that an absent or cut data file shows up here and not as a parser failure.
    ASSERT_EQ(bytes.size(), kUnitFileSize);
    UnitTable t = Fresh();
    int angle = 0, current = 0;
    ASSERT_TRUE(ParseUnitFile(bytes, t, &angle, &current));
    EXPECT_EQ(t[10].name, QStringLiteral("Furlong"));
    EXPECT_EQ(t[10].abbreviation, QStringLiteral("fur"));
    EXPECT_EQ(angle, 1);
    EXPECT_EQ(current, 10);
}
