// The sequencer presets' stored value: its layout (the digest checked against Python's hashlib), a
// round trip, and damaged or foreign values that read as no presets.

#include "camera/sequencer_presets.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/test_support.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

std::vector<SequencerPreset> TwoPresets() {
    return {{QStringLiteral("Fast & bright"), {{1000, 100}, {2500, 300}}},
            {QStringLiteral("Number one"), {}}};
}

TEST(SequencerPresets, AnEmptyListIsThirtySixBytes) {
    const QByteArray block = WriteSequencerPresets({});
    ASSERT_EQ(block.size(), 36);
    EXPECT_EQ(block.left(16).toHex(), "b0b88cc347c4f74a8154689c4efd0f61");
    EXPECT_EQ(block.mid(16, 16).toHex(), "f1d3ff8443297732862df21dc4e57262"); // md5 of four zero bytes
    EXPECT_EQ(block.mid(32), QByteArray(4, '\0'));
    EXPECT_TRUE(ReadSequencerPresets(block).empty());
}

TEST(SequencerPresets, PresetsRoundTrip) {
    const auto presets = TwoPresets();
    const QByteArray block = WriteSequencerPresets(presets);
    // 36 + (4 + 13*2 + 4 + 2*8) + (4 + 10*2 + 4)
    EXPECT_EQ(block.size(), 36 + 50 + 28);
    EXPECT_EQ(ReadSequencerPresets(block), presets);
}

TEST(SequencerPresets, OneFlippedByteAfterTheDigestReadsAsNoPresets) {
    const QByteArray block = WriteSequencerPresets(TwoPresets());
    for (qsizetype i = 0; i < block.size(); ++i) {
        QByteArray bad = block;
        bad[i] = char(bad[i] ^ 0x01);
        EXPECT_TRUE(ReadSequencerPresets(bad).empty()) << "byte " << i;
    }
}

// The block with its digest made again over a changed body, so that only the other checks judge it.
QByteArray Redigested(QByteArray block) {
    block.replace(16, 16,
                  QCryptographicHash::hash(QByteArrayView(block).sliced(32), QCryptographicHash::Md5));
    return block;
}

QByteArray WithCount(std::uint32_t count, qsizetype bodyBytes) {
    QByteArray block = WriteSequencerPresets({});
    block.resize(36 + bodyBytes, '\0');
    for (int i = 0; i < 4; ++i)
        block[32 + i] = char(count >> (8 * i));
    return Redigested(block);
}

TEST(SequencerPresets, CountsTheValueCannotHoldReadAsNoPresets) {
    struct Case {
        std::uint32_t count;
        qsizetype bodyBytes;
        bool empty;
    } cases[] = {
        {33, 33 * 8, true},     // more than 32 presets
        {4, 3 * 8, true},       // more than (size - 36) / 8 records fit
        {0xFFFFFFFF, 64, true}, // an absurd count
        {4, 4 * 8, false},      // four empty presets fit
    };
    for (const Case& c : cases) {
        const auto presets = ReadSequencerPresets(WithCount(c.count, c.bodyBytes));
        EXPECT_EQ(presets.empty(), c.empty) << c.count;
        if (!c.empty) {
            EXPECT_EQ(presets.size(), c.count);
        }
    }
}

TEST(SequencerPresets, ARecordCutShortKeepsWhatWasRead) {
    QByteArray block = WriteSequencerPresets(TwoPresets());
    block.chop(20); // into the second record's name
    const auto presets = ReadSequencerPresets(Redigested(block));
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0], TwoPresets()[0]);
    EXPECT_TRUE(presets[1].name.isEmpty());
}

TEST(SequencerPresets, TheProfileKeepsThemAndIgnoresAShortValue) {
    StoreSequencerPresets(TwoPresets());
    EXPECT_EQ(LoadSequencerPresets({}), TwoPresets());
    settings::Put(AppProfile(), settings::kSequencerPresets, QByteArray(32, 'x'));
    const std::vector<SequencerPreset> current{{QStringLiteral("kept"), {{5, 6}}}};
    EXPECT_EQ(LoadSequencerPresets(current), current);
    settings::Put(AppProfile(), settings::kSequencerPresets, WriteSequencerPresets({}));
    EXPECT_TRUE(LoadSequencerPresets(current).empty());
}

// A value made by a Python script with hashlib's MD5.
TEST(SequencerPresets, AValueWrittenByAnotherProgramReads) {
    const auto bytes = testsupport::ReadFileBytes(testsupport::DataDir() / "camera" / "presets" /
                                                  "python_sequencer_two.bin");
    const QByteArray block(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    const std::vector<SequencerPreset> expected{{QStringLiteral("Fast"), {{1000, 100}, {2000, 200}}},
                                                {QStringLiteral("Slow"), {{50000, 300}}}};
    EXPECT_EQ(ReadSequencerPresets(block), expected);
    EXPECT_EQ(WriteSequencerPresets(expected), block);
}

} // namespace
