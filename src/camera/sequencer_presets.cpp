/*
 * Turns sequencer presets into one binary block and back, and moves that block to and from the
 * profile. Writing fills the body first and puts the digest in last; reading checks tag and digest
 * before BlockReader walks the records. Both directions share the offsets below, so a change to
 * the layout has to be made on both sides.
 */
#include "camera/sequencer_presets.h"

#include "platform/profile.h"
#include "platform/settings_keys.h"

#include <QCryptographicHash>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::array<std::uint8_t, 16> kTag{0xb0, 0xb8, 0x8c, 0xc3, 0x47, 0xc4, 0xf7, 0x4a,
                                            0x81, 0x54, 0x68, 0x9c, 0x4e, 0xfd, 0x0f, 0x61};
constexpr qsizetype kDigestAt = 16;
constexpr qsizetype kCountAt = 32;
constexpr qsizetype kRecordsAt = 36;
constexpr qsizetype kSmallestRecord = 8; // an empty name and no steps

void Append32(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Needs a block of at least kCountAt bytes, because sliced() does not accept an offset past the
// end.
QByteArray DigestOfBody(const QByteArray& block) {
    return QCryptographicHash::hash(QByteArrayView(block).sliced(kCountAt), QCryptographicHash::Md5);
}

// Reads the block front to back; every field is taken only when it lies wholly inside.
class BlockReader {
public:
    // Keeps only a reference, so the block must outlive the reader.
    explicit BlockReader(const QByteArray& block) : block_(block) {}
    bool Has(qsizetype bytes) const { return bytes >= 0 && block_.size() - at_ >= bytes; }
    // Does no bounds check of its own: the caller must have asked Has() for these four bytes,
    // alone or as part of a larger run.
    std::uint32_t Take32() {
        const auto* p = reinterpret_cast<const std::uint8_t*>(block_.constData() + at_);
        at_ += 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
    bool Take32(std::uint32_t* value) {
        if (!Has(4))
            return false;
        *value = Take32();
        return true;
    }
    // Moves past all the stored units even when the name is cut, or the next field would be read
    // from inside the name. A name of 300 units advances 600 bytes and returns the first 255.
    QString TakeName(qsizetype units) {
        QString name(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(block_.constData() + at_ + 2 * i);
            name[i] = QChar(char16_t(p[0] | (p[1] << 8)));
        }
        at_ += 2 * units;
        return name.left(kSequencerPresetNameUnits);
    }

private:
    const QByteArray& block_;
    // Starts behind the count, which ReadSequencerPresets fetches itself.
    qsizetype at_ = kRecordsAt;
};

// One record into `preset`; false when a field ran past the block's end (what was read stays).
bool ReadRecord(BlockReader& reader, SequencerPreset& preset) {
    std::uint32_t units = 0, steps = 0;
    // The limit is tested before the doubling, so the byte count fits even a 32-bit qsizetype;
    // Has() then stops a false length before the string is allocated.
    if (!reader.Take32(&units) || units > std::uint32_t(INT32_MAX / 2) || !reader.Has(qsizetype(units) * 2))
        return false;
    preset.name = reader.TakeName(qsizetype(units));
    if (!reader.Take32(&steps) || steps > std::uint32_t(INT32_MAX / 8) || !reader.Has(qsizetype(steps) * 8))
        return false;
    // Reached only when all the steps lie inside the block, which bounds this allocation by the
    // block's size and lets the loop use the unchecked Take32.
    preset.steps.resize(steps);
    for (SequencerStep& step : preset.steps) {
        step.exposureUs = reader.Take32();
        step.gain = int(reader.Take32());
    }
    return true;
}

} // namespace

QByteArray WriteSequencerPresets(const std::vector<SequencerPreset>& presets) {
    QByteArray block(reinterpret_cast<const char*>(kTag.data()), qsizetype(kTag.size()));
    block.append("0123456789abcdef"); // the digest's place until the body is complete
    Append32(block, std::uint32_t(presets.size()));
    for (const SequencerPreset& preset : presets) {
        const QString name = preset.name.left(kSequencerPresetNameUnits);
        Append32(block, std::uint32_t(name.size()));
        for (const QChar c : name) {
            block.append(char(c.unicode() & 0xFF));
            block.append(char(c.unicode() >> 8));
        }
        Append32(block, std::uint32_t(preset.steps.size()));
        for (const SequencerStep& step : preset.steps) {
            Append32(block, step.exposureUs);
            // The gain passes through unsigned and back unchanged: -1 is stored as 0xFFFFFFFF and
            // read as -1.
            Append32(block, std::uint32_t(step.gain));
        }
    }
    // The digest covers bytes from 32 on and lands in 16 to 31, so inserting it does not alter
    // what was hashed.
    block.replace(kDigestAt, 16, DigestOfBody(block));
    return block;
}

std::vector<SequencerPreset> ReadSequencerPresets(const QByteArray& block) {
    // The size test must come first: the tag comparison and the digest both read bytes that a
    // shorter block lacks.
    if (block.size() < kRecordsAt || std::memcmp(block.constData(), kTag.data(), kTag.size()) != 0 ||
        block.mid(kDigestAt, 16) != DigestOfBody(block))
        return {};
    BlockReader reader(block);
    std::uint32_t count = 0;
    {
        const auto* p = reinterpret_cast<const std::uint8_t*>(block.constData() + kCountAt);
        count = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                std::uint32_t(p[3]) << 24;
    }
    // A count the block cannot hold is a damaged value, not a reason to make that many presets.
    if (count == 0 || count > std::uint32_t(kMaxSequencerPresets) ||
        count > std::uint32_t((block.size() - kRecordsAt) / kSmallestRecord))
        return {};
    // Sized to the full count up front, so a block that breaks off in its second of three records
    // still yields three presets, the last one empty.
    std::vector<SequencerPreset> presets(count);
    for (SequencerPreset& preset : presets)
        if (!ReadRecord(reader, preset))
            break;
    return presets;
}

std::vector<SequencerPreset> LoadSequencerPresets(const std::vector<SequencerPreset>& current) {
    QByteArray block;
    // A stored empty list is 36 bytes and therefore comes back empty, not as `current`; so does a
    // longer value that fails the checks.
    if (!settings::Get(AppProfile(), settings::kSequencerPresets, &block) || block.size() <= kCountAt)
        return current;
    return ReadSequencerPresets(block);
}

void StoreSequencerPresets(const std::vector<SequencerPreset>& presets) {
    settings::Put(AppProfile(), settings::kSequencerPresets, WriteSequencerPresets(presets));
}
