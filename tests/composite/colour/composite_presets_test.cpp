/*
 * Checks how composite presets are turned into bytes and back, and how two running instances share
 * them in one settings file. The value starts with a 36-byte head: a tag, at byte 16 an MD5 digest
 * of what follows byte 32, and at byte 32 the preset count. Parsing gives an empty list when the
 * head does not fit, and keeps what it could read when the body ends early. Storing merges three
 * lists: the one read earlier, the one edited here, and the one now in the file.
 */
#include "composite/colour/composite_preset_store.h"
#include "composite/colour/composite_presets.h"
#include "config/md5.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<CompositePreset> TwoPresets() {
    CompositePreset a{QStringLiteral("DAPI & FITC"), 40, 60, 50, -3, 7, {}};
    a.channels = {{0x0000FF, 50, 50, 50, 1, -1, 0}, {0xFFFFFF, 20, 80, 55, 0, 0, 1}};
    CompositePreset b{QString::fromUtf8("Zellkern \u00e4\u4e2d"), 50, 50, 50, 0, 0, {}};
    b.channels = {{0x00FF00, 10, 20, 30, 40, 50, 0}};
    return {a, b};
}

// Renews the digest after a test has changed or cut the bytes; otherwise parsing would stop at the
// digest and never reach the damage under test. Needs at least 32 bytes.
QByteArray WithDigest(QByteArray bytes) {
    const MD5Digest digest = MD5Of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + 32,
                                             std::size_t(bytes.size() - 32)));
    std::memcpy(bytes.data() + 16, digest.data(), 16);
    return bytes;
}

} // namespace

TEST(CompositePresets, RoundTrip) {
    const std::vector<CompositePreset> presets = TwoPresets();
    const QByteArray bytes = SerializeCompositePresets(presets);
    // Per preset: a 4-byte name length, two bytes for each of the 11 name units, 24 bytes for five
    // numbers and the channel count, and 28 for each channel. That makes 36 + 106 + 78 = 220
    // bytes.
    EXPECT_EQ(bytes.size(), 36 + (4 + 2 * 11 + 24 + 2 * 28) + (4 + 2 * 11 + 24 + 28));
    EXPECT_EQ(ParseCompositePresets(bytes), presets);
}

TEST(CompositePresets, TheHeadAloneNeedsItsDigestAndTag) {
    const QByteArray empty = SerializeCompositePresets({});
    ASSERT_EQ(empty.size(), 36);
    EXPECT_TRUE(ParseCompositePresets(empty).empty());
    QByteArray badDigest = empty;
    badDigest[20] = char(badDigest[20] ^ 1);
    EXPECT_TRUE(ParseCompositePresets(badDigest).empty());

    QByteArray damaged = SerializeCompositePresets(TwoPresets());
    // Byte 50 lies in the first preset's name, which the digest covers.
    damaged[50] = char(damaged[50] ^ 0x40);
    EXPECT_TRUE(ParseCompositePresets(damaged).empty());
    QByteArray foreign = SerializeCompositePresets(TwoPresets());
    // The digest starts counting at byte 32, so a changed first byte can be noticed by the tag
    // check alone.
    foreign[0] = 0;
    EXPECT_TRUE(ParseCompositePresets(foreign).empty());
    EXPECT_TRUE(ParseCompositePresets(empty.left(35)).empty());
}

TEST(CompositePresets, AValueCutShortKeepsWhatWasRead) {
    const QByteArray whole = SerializeCompositePresets(TwoPresets());
    // The second preset loses its last channel record's final field.
    const std::vector<CompositePreset> read = ParseCompositePresets(WithDigest(whole.left(whole.size() - 4)));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], TwoPresets()[0]);
    EXPECT_EQ(read[1].name, TwoPresets()[1].name);
    EXPECT_EQ(read[1].gamma, 50);
    // A channel record is taken whole or not at all, while the preset it belongs to keeps its name
    // and numbers.
    EXPECT_TRUE(read[1].channels.empty());
}

TEST(CompositePresets, CountsAreBoundedByTheBytesAndTheLimit) {
    std::vector<CompositePreset> many(40);
    for (int i = 0; i < 40; ++i)
        many[i].name = QString::number(i);
    EXPECT_EQ(ParseCompositePresets(SerializeCompositePresets(many)).size(),
              std::size_t(kMaxCompositePresets));

    // A huge preset and channel count in a short value.
    QByteArray bytes = SerializeCompositePresets({CompositePreset{QStringLiteral("x"), 1, 2, 3, 4, 5, {}}});
    std::memset(bytes.data() + 32, 0xFF, 4);
    // The channel count of the one preset: past the head, the name length, one name unit and five
    // 4-byte numbers. Both counts now claim far more than the bytes can hold, and parsing has to
    // end with the data.
    std::memset(bytes.data() + 36 + 4 + 2 + 20, 0xFF, 4);
    const std::vector<CompositePreset> read = ParseCompositePresets(WithDigest(bytes));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].channels.empty());

    // A name longer than 63 units is cut.
    const std::vector<CompositePreset> longName = {
        CompositePreset{QString(100, QLatin1Char('n')), 0, 0, 0, 0, 0, {}}};
    EXPECT_EQ(ParseCompositePresets(SerializeCompositePresets(longName))[0].name.size(),
              kMaxCompositePresetName);
}

TEST(CompositePresets, MenuTextShowsAmpersandsLiterally) {
    // Qt menus take a single ampersand as a shortcut mark and a double one as the character, so
    // each is doubled by itself and two become four.
    EXPECT_EQ(PresetMenuText(QStringLiteral("A&B && C")), QStringLiteral("A&&B &&&& C"));
}

namespace {

// Another running instance's write: its own settings object writes a file that then replaces ours,
// as a save in another process does (objects of one process share what they read of one file).
void WriteAsAnotherInstance(const QString& path, const std::vector<CompositePreset>& presets) {
    const QString staged = path + QStringLiteral(".other");
    {
        Profile other(staged);
        settings::Put(other, settings::kColourCompositePresets, SerializeCompositePresets(presets));
        ASSERT_TRUE(other.Sync());
    }
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(staged, path));
}

} // namespace

TEST(CompositePresets, TwoInstancesOnOneSettingsFileKeepEachOthersPresets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scope.conf"));
    const std::vector<CompositePreset> two = TwoPresets();
    WriteAsAnotherInstance(path, two);
    Profile profile(path);
    // This list becomes the base of the merge: a difference from it shows which side made a
    // change.
    const std::vector<CompositePreset> read =
        ReadStoredPresets(profile).value_or(std::vector<CompositePreset>{});
    ASSERT_EQ(read, two);
    // Meanwhile the other instance adds one and renames the second.
    std::vector<CompositePreset> theirs = two;
    theirs[1].name = QStringLiteral("Nuclei");
    theirs.push_back({QStringLiteral("Theirs"), 1, 2, 3, 4, 5, {{0x00FFFF, 1, 2, 3, 4, 5, 0}}});
    WriteAsAnotherInstance(path, theirs);
    // This one saves a new preset and changes the first.
    std::vector<CompositePreset> ours = read;
    ours[0].brightness = 70;
    ours.push_back({QStringLiteral("Ours"), 9, 9, 9, 0, 0, {{0xFF00FF, 9, 9, 9, 0, 0, 1}}});
    const std::vector<CompositePreset> merged = StorePresetsMerged(profile, read, ours);
    // The first preset was changed here, the second renamed there, and both additions survive, the
    // one already in the file coming first.
    const std::vector<CompositePreset> expected = {ours[0], theirs[1], theirs[2], ours[2]};
    EXPECT_EQ(merged, expected);
    // Read through a copy under another path, so that the second Profile takes its values from the
    // disk and not from what the first one holds.
    QFile::copy(path, path + QStringLiteral(".check"));
    Profile copy(path + QStringLiteral(".check"));
    EXPECT_EQ(ReadStoredPresets(copy), std::optional(expected)) << "on disk";
}
