/*
 * Checks text shapes through three routes: the binary record written and read back, the older
 * 8-bit record, and drawing with its result rows. Shapes are added to a fake layer, which owns
 * them, and tests work on the raw pointers it hands back. Damaged input is made by patching bytes
 * of a good record at offsets worked out from its layout, so a change of layout must be carried
 * into those offsets.
 */
#include "measure/objects/object_kind.h"
#include "measure/objects/text_shape.h"
#include "test_shapes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The options are shared by the whole process, so they are set back to their defaults
        // first; scaling afterwards matters, because the assignment would wipe it out.
        Options() = MeasureOptions{};
        Options().ScaleToDpi(96, 96);
        layer.imageRect = {0, 0, 400, 400};
    }
    Text* Make(RECT r, const QString& t) {
        auto s = std::make_unique<Text>(POINT{r.left, r.top});
        s->bounds = r;
        s->text = t;
        return static_cast<Text*>(layer.Add(std::move(s)));
    }
    FakeLayer layer;
};

// A record of the text at version 2: 60-byte common part, the font with an 8-bit face, colour,
// alignment, count and 8-bit text.
std::vector<std::uint8_t> Version2Record(const std::string& face, const std::string& text) {
    ByteWriter w;
    // Placeholder for the record size, which is known only at the end and is then copied over
    // these four bytes.
    w.U32(0);
    w.I32(ObjectKind::Text);
    for (int v : {1, 2, 30, 40})
        w.I32(v);
    // Size, kind and four bounds values take 24 bytes; zeros fill the common part up to 60.
    w.Zeros(60 - 24);
    for (int v : {12, 0, 0, 0, 700})
        w.I32(v);
    w.Zeros(8);
    std::string f = face;
    f.resize(32, '\0');
    w.Raw(f.data(), 32);
    w.U32(0x00FF00);
    w.I32(1);
    // The count includes the terminating zero: "hello" is stored as 6, followed by five characters
    // and the zero byte.
    w.U32(std::uint32_t(text.size()) + 1);
    w.Raw(text.data(), text.size());
    w.U8(0);
    std::vector<std::uint8_t> bytes = w.bytes();
    const std::uint32_t size = std::uint32_t(bytes.size());
    std::memcpy(bytes.data(), &size, 4);
    return bytes;
}

} // namespace

TEST_F(TextTest, RecordRoundTripAndLimits) {
    Text* t = Make({10, 20, 110, 60}, QStringLiteral("two\nlines"));
    t->font.faceName = QStringLiteral("DejaVu Sans");
    t->font.height = 14;
    t->alignment = 2;
    const auto bytes = RecordBytes(*t, 5, 5);
    // The text has 9 characters of 2 bytes each, terminator not included, so the record takes 304
    // + 18 = 322 bytes.
    EXPECT_EQ(bytes.size(), 304u + 2 * 9);
    auto back = ReadRecordBytes(bytes, &layer);
    auto* b = dynamic_cast<Text*>(back.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, t->text);
    EXPECT_EQ(b->font, t->font);
    EXPECT_EQ(b->alignment, 2);
    EXPECT_EQ(b->bounds.left, 5);
    EXPECT_EQ(RecordBytes(*b), bytes);
    for (std::size_t cut = 8; cut < bytes.size(); ++cut) {
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        // The size field is rewritten to match the shortened buffer, so the reader has to notice
        // the missing content itself and not merely a size mismatch.
        const std::uint32_t size = std::uint32_t(cut);
        std::memcpy(part.data(), &size, 4);
        EXPECT_FALSE(ReadRecordBytes(part, &layer)) << cut;
    }
    // 8191 characters read back; a count of 8193 or 0 fails.
    t->text = QString(8191, QLatin1Char('x'));
    auto longest = RecordBytes(*t);
    ASSERT_TRUE(ReadRecordBytes(longest, &layer));
    // 198 bytes of common part, 92 of font, then 4 each for colour and alignment: the count sits
    // at 298 and the characters start at 302.
    const std::size_t countAt = 198 + 92 + 8;
    for (std::uint32_t count : {8193u, 0u}) {
        auto bad = longest;
        std::memcpy(bad.data() + countAt, &count, 4);
        EXPECT_FALSE(ReadRecordBytes(bad, &layer)) << count;
    }
    // A text whose terminator comes early ends there; the rest of its count is skipped.
    t->text = QStringLiteral("abc");
    auto early = RecordBytes(*t);
    // Clears both bytes of the second 16-bit character, so "abc" ends after "a" while the count
    // still says 4.
    early[countAt + 4 + 2] = 0;
    early[countAt + 4 + 3] = 0;
    back = ReadRecordBytes(early, &layer);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<Text*>(back.get())->text, QStringLiteral("a"));
}

TEST_F(TextTest, Version2ConvertsEightBitText) {
    auto back = ReadRecordBytes(Version2Record("Sans", "hello"), &layer, 2);
    auto* t = dynamic_cast<Text*>(back.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, QStringLiteral("hello"));
    EXPECT_EQ(t->font.faceName, QStringLiteral("Sans"));
    EXPECT_EQ(t->font.weight, 700);
    EXPECT_EQ(t->textColor, 0x00FF00u);
}

TEST_F(TextTest, BoxDrawnEitherWayAndRows) {
    QImage a(200, 100, QImage::Format_RGB32), b(200, 100, QImage::Format_RGB32);
    for (QImage* img : {&a, &b}) {
        img->fill(Qt::white);
        QPainter p(img);
        // The second image gets the same box with its corners swapped, right to left and bottom to
        // top; the two images must match pixel for pixel.
        Text* t = Make(img == &a ? RECT{10, 10, 150, 80} : RECT{150, 80, 10, 10}, QStringLiteral("Hi"));
        t->frameFlag = 1;
        t->pen.lopnColor = 0x0000FF;
        t->Drawing().Draw(p, true);
    }
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.pixelColor(10, 40), QColor(255, 0, 0));
    Text* t = Make({10, 10, 150, 80}, QStringLiteral("Hi"));
    EXPECT_FALSE(t->Drawing().IsNameShown());
    MeasureResults r;
    r.request = MeasureResults::kRows | MeasureResults::kItems;
    t->Results().CollectResults(r, false);
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(t->GetObjectKind(), ObjectKind::Text);
    EXPECT_EQ(t->GetDrawType(), DT_TEXT);
}
