/*
 * Turns a list of presets into one checksummed byte string and back. Writing lays out the whole
 * value with filler where the digest goes, then digests the body and puts the result in place.
 * Reading checks length, tag and digest before a cursor walks the body, and it sizes what it
 * allocates by the bytes left, not by the stored counts alone. Both directions must keep the same
 * field order, since nothing in the value names the fields.
 */
#include "composite/colour/composite_presets.h"

#include "config/md5.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <span>

namespace {

constexpr std::uint8_t kTag[16] = {0x24, 0x88, 0x2E, 0x52, 0x42, 0x28, 0x63, 0x4A,
                                   0xB2, 0x19, 0x95, 0x16, 0x07, 0x88, 0x5D, 0xF9};
// Tag, digest and the 4-byte count. The body starts at the count, at byte 32, so the digest covers
// the count too.
constexpr int kHeadBytes = 36;
constexpr int kDigestAt = 16;
constexpr int kBodyAt = 32;
constexpr int kChannelBytes = 28;

void AppendInt(QByteArray& out, std::int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

MD5Digest BodyDigest(const QByteArray& bytes) {
    return MD5Of(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + kBodyAt,
                           std::size_t(bytes.size() - kBodyAt)));
}

// Reads little-endian fields; a read past the end fails and every later read fails too.
class Cursor {
public:
    explicit Cursor(const QByteArray& bytes) : bytes_(bytes), at_(kBodyAt) {}
    bool Int(std::int32_t& v) {
        if (Left() < 4)
            return false;
        v = qFromLittleEndian<std::int32_t>(bytes_.constData() + at_);
        at_ += 4;
        return true;
    }
    bool Count(std::uint32_t& v) {
        std::int32_t raw = 0;
        if (!Int(raw))
            return false;
        v = std::uint32_t(raw);
        return true;
    }
    bool Name(QString& name, std::uint32_t units) {
        // Halving the bytes left, instead of doubling units, cannot overflow when a damaged count
        // is huge.
        if (Left() / 2 < units)
            return false;
        const auto* p = reinterpret_cast<const char16_t*>(bytes_.constData() + at_);
        QString text(qsizetype(units), Qt::Uninitialized);
        for (std::uint32_t i = 0; i < units; ++i)
            text[qsizetype(i)] = QChar(qFromLittleEndian<std::uint16_t>(p + i));
        // A longer name is cut to 63 units, but the cursor still passes all of it, so that the
        // next field is read from its own place.
        name = text.left(kMaxCompositePresetName);
        at_ += qsizetype(units) * 2;
        return true;
    }
    // Unsigned, so at_ must not pass the end: ParseCompositePresets makes sure of the first 36
    // bytes, and the reads check before they advance.
    std::uint64_t Left() const { return std::uint64_t(bytes_.size() - at_); }

private:
    const QByteArray& bytes_;
    qsizetype at_;
};

bool ReadPreset(Cursor& in, CompositePreset& preset) {
    std::uint32_t nameUnits = 0;
    if (!in.Count(nameUnits) || !in.Name(preset.name, nameUnits))
        return false;
    for (std::int32_t* field :
         {&preset.brightness, &preset.contrast, &preset.gamma, &preset.offsetX, &preset.offsetY})
        if (!in.Int(*field))
            return false;
    std::uint32_t channels = 0;
    if (!in.Count(channels))
        return false;
    // A count the bytes left cannot hold is damage: keep the channels that are there.
    preset.channels.reserve(std::size_t(std::min<std::uint64_t>(channels, in.Left() / kChannelBytes)));
    for (std::uint32_t k = 0; k < channels; ++k) {
        PresetChannel c;
        for (std::int32_t* field :
             {&c.dye, &c.brightness, &c.contrast, &c.gamma, &c.offsetX, &c.offsetY, &c.background})
            if (!in.Int(*field))
                return false;
        preset.channels.push_back(c);
    }
    return true;
}

} // namespace

QByteArray SerializeCompositePresets(const std::vector<CompositePreset>& presets) {
    QByteArray out(reinterpret_cast<const char*>(kTag), 16);
    out.append("0123456789abcdef", 16);
    AppendInt(out, std::int32_t(presets.size()));
    for (const CompositePreset& p : presets) {
        AppendInt(out, std::int32_t(p.name.size()));
        for (QChar ch : p.name) {
            char b[2];
            qToLittleEndian(ch.unicode(), b);
            out.append(b, 2);
        }
        for (std::int32_t v : {p.brightness, p.contrast, p.gamma, p.offsetX, p.offsetY})
            AppendInt(out, v);
        AppendInt(out, std::int32_t(p.channels.size()));
        for (const PresetChannel& c : p.channels)
            for (std::int32_t v :
                 {c.dye, c.brightness, c.contrast, c.gamma, c.offsetX, c.offsetY, c.background})
                AppendInt(out, v);
    }
    // Taken last, once the body is complete; it starts at byte 32, so the filler in bytes 16 to 31
    // has no part in it.
    const MD5Digest digest = BodyDigest(out);
    std::memcpy(out.data() + kDigestAt, digest.data(), digest.size());
    return out;
}

std::vector<CompositePreset> ParseCompositePresets(const QByteArray& bytes) {
    if (bytes.size() < kHeadBytes || std::memcmp(bytes.constData(), kTag, 16) != 0)
        return {};
    const MD5Digest digest = BodyDigest(bytes);
    if (std::memcmp(bytes.constData() + kDigestAt, digest.data(), digest.size()) != 0)
        return {};
    Cursor in(bytes);
    std::uint32_t count = 0;
    in.Count(count);
    // The smallest preset (empty name, no channel) takes 28 bytes: a larger count is damage.
    const std::uint64_t fit = in.Left() / 28;
    // With 100 bytes in all, 64 follow the count and hold at most two presets, whatever the count
    // says. A negative count reads as a huge unsigned one and is cut the same way.
    std::vector<CompositePreset> presets(
        std::size_t(std::min<std::uint64_t>({count, fit, std::uint64_t(kMaxCompositePresets)})));
    for (CompositePreset& preset : presets)
        if (!ReadPreset(in, preset))
            break;
    return presets;
}

QString PresetMenuText(const QString& name) {
    QString text = name;
    // Qt menus take a single "&" as the mark of a shortcut letter.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
