// Composite > Mosaic draws every kind of picture the program holds with its own colours: a table of
// bit depths, each opened in a window, laid on a page through the command, and read back from the
// page on screen and from the page saved and read by Qt's own reader.
#include "document/image_document.h"
#include "document/image_window.h"
#include "document/new_image_window.h"
#include "files/browser/ui/mosaic_dialog.h"
#include "files/ui/document_save.h"
#include "image/dib_convert.h"
#include "main/when_modal.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/shown_frames.h"
#include "view/ui/scope_view.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

using Bgr = std::array<int, 3>;

// MakePicture paints from a row and Expected predicts from the same row. The colours count only
// where palette is set or bits is 24 or 32; the grey rows leave them zero and are judged by their
// samples.
struct DepthCase {
    int bits;
    bool palette;         // the sample is a colour-table index
    unsigned left, right; // samples of the two halves (grey or index); unused for colour
    Bgr leftColour, rightColour;
};

// The 8-bit grey an N-bit sample shows, rounded.
int GreyOf(unsigned sample, int bits) {
    // The largest N-bit sample maps to 255. For 10 bits the maximum is 1023, so sample 100 gives
    // 24.93, shown as 25, and 1000 gives 249.27, shown as 249.
    const double max = double((1u << bits) - 1);
    return int(std::lround(sample * 255.0 / max));
}

// The picture's own bit count picks the layout: 24 and 32 bits store the colour, the other depths
// store the sample. Nothing checks x and y, so they must lie inside the picture.
void PutSample(PackedDib& image, int x, int y, unsigned sample, const Bgr& colour) {
    std::uint8_t* row = image.topRow(y);
    switch (image.bitCount()) {
    case 1:
        // The leftmost pixel sits in the highest bit. For x = 10 that is byte 1, mask 0x20 and
        // shift 5; the bit is cleared first so the seven neighbours keep theirs.
        row[x / 8] = std::uint8_t((row[x / 8] & ~(0x80 >> (x % 8))) | ((sample & 1) << (7 - x % 8)));
        break;
    case 4:
        // Even x takes the high half of the byte, odd x the low half. Writing 12 at x = 5 turns
        // byte 2 from 0x30 into 0x3C.
        row[x / 2] = std::uint8_t(x % 2 ? (row[x / 2] & 0xF0) | (sample & 15)
                                        : (row[x / 2] & 0x0F) | ((sample & 15) << 4));
        break;
    case 8:
        row[x] = std::uint8_t(sample);
        break;
    case 24:
    case 32: {
        // Bytes go in blue, green, red order, the order of Bgr. At 32 bits the fourth byte is left
        // as it was.
        std::uint8_t* p = row + std::size_t(x) * std::size_t(image.bitCount() / 8);
        for (int c = 0; c < 3; ++c)
            p[c] = std::uint8_t(colour[std::size_t(c)]);
        break;
    }
    default: // 9..16-bit grey, little-endian
        // Sample 1000 is 0x03E8 and is stored as E8, then 03.
        row[2 * x] = std::uint8_t(sample & 0xFF);
        row[2 * x + 1] = std::uint8_t(sample >> 8);
        break;
    }
}

// A 200 x 100 picture: the left half one value, the right half another.
PackedDib MakePicture(const DepthCase& c) {
    PackedDib image = PackedDib::Create(200, 100, c.bits);
    // An empty picture goes back to the caller, which must test it before opening it.
    if (!image)
        return image;
    // Rows without a palette keep the table Create made; the grey 8-bit row depends on that.
    if (c.palette && c.bits <= 8) {
        RGBQUAD* table = image.colorTable();
        // Filler for the entries no sample uses; the casts wrap, so entry 40 gets blue 280 - 256 =
        // 24. It must run before the two sample entries are set, or it would overwrite them.
        for (std::uint32_t i = 0; i < image.colorCount(); ++i)
            table[i] = RGBQUAD{std::uint8_t(i * 7), std::uint8_t(i * 3), std::uint8_t(255 - i), 0};
        table[c.left] = RGBQUAD{std::uint8_t(c.leftColour[0]), std::uint8_t(c.leftColour[1]),
                                std::uint8_t(c.leftColour[2]), 0};
        table[c.right] = RGBQUAD{std::uint8_t(c.rightColour[0]), std::uint8_t(c.rightColour[1]),
                                 std::uint8_t(c.rightColour[2]), 0};
    }
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool left = x < 100;
            PutSample(image, x, y, left ? c.left : c.right, left ? c.leftColour : c.rightColour);
        }
    return image;
}

// Palette and colour pictures must come back in the row's own colours, grey ones with the scaled
// sample in all three channels: 3686 at 12 bits is expected as 230, 230, 230.
Bgr Expected(const DepthCase& c, bool left) {
    if (c.palette || c.bits == 24 || c.bits == 32)
        return left ? c.leftColour : c.rightColour;
    const int bits = c.bits == 8 ? 8 : c.bits;
    const int grey = GreyOf(left ? c.left : c.right, bits);
    return {grey, grey, grey};
}

// Reading through pixelColor makes the page's pixel format irrelevant, so the screen page and the
// saved one compare alike. The channels are reordered to match Bgr.
Bgr At(const QImage& page, int x, int y) {
    const QColor colour = page.pixelColor(x, y);
    return {colour.blue(), colour.green(), colour.red()};
}

std::string Describe(const Bgr& v) {
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]);
}

class MosaicDepthsTest : public MainAppFixture {
protected:
    MosaicDepthsTest() : MainAppFixture("MosaicDepthsTests") {}
    // Returns null when no frame came of the picture, so callers assert on the result before using
    // it.
    CScopeView* Open(PackedDib& image) {
        auto* frame = testsupport::FrameOf(OpenImageWindow(image, {}));
        testsupport::Pump();
        return frame ? frame->View() : nullptr;
    }
};

// The image list's buttons follow the two lists: Add>> wants chosen candidates, Remove chosen
// entries, Clear a filled list; Add all>> wants candidates.
TEST_F(MosaicDepthsTest, TheImageListButtonsFollowTheLists) {
    for (int i = 0; i < 3; ++i) {
        PackedDib picture = PackedDib::Create(20, 10, 24);
        ASSERT_TRUE(Open(picture));
    }
    // The checks run inside the handler; without this flag the test would pass even if the sheet
    // never opened.
    bool seen = false;
    // Set before Run, because the sheet is modal and has to be checked and closed while the
    // command is still running.
    WhenModal<MosaicDialog>([&seen](MosaicDialog& dialog) {
        seen = true;
        // The controls are found by object name, here a number written as text. A renamed control
        // gives null and stops at the assertion below.
        auto* available = dialog.findChild<QListWidget*>(QStringLiteral("1441"));
        auto* chosen = dialog.findChild<QListWidget*>(QStringLiteral("1440"));
        auto* add = dialog.findChild<QPushButton*>(QStringLiteral("1437"));
        auto* addAll = dialog.findChild<QPushButton*>(QStringLiteral("1445"));
        auto* remove = dialog.findChild<QPushButton*>(QStringLiteral("1438"));
        auto* clear = dialog.findChild<QPushButton*>(QStringLiteral("1439"));
        ASSERT_TRUE(available && chosen && add && addAll && remove && clear);
        EXPECT_EQ(add->text(), lngx_string("ids_mosaicadd"));
        // Reads the buttons afresh at each call, in the order Add, Add all, Remove, Clear.
        const auto states = [&] {
            return std::array<bool, 4>{add->isEnabled(), addAll->isEnabled(), remove->isEnabled(),
                                       clear->isEnabled()};
        };
        using S = std::array<bool, 4>;
        EXPECT_EQ(states(), (S{true, true, false, false})) << "the second candidate starts selected";
        available->clearSelection();
        EXPECT_EQ(states(), (S{false, true, false, false}));
        // The candidates stay on offer after being added, so Add all remains enabled; Remove still
        // waits for a selection.
        addAll->click();
        EXPECT_EQ(chosen->count(), 3);
        EXPECT_EQ(states(), (S{false, true, false, true}));
        chosen->item(1)->setSelected(true);
        EXPECT_EQ(states(), (S{false, true, true, true}));
        // The removed entry takes the selection with it, so Remove goes off while Clear stays on
        // for the two entries left.
        remove->click();
        EXPECT_EQ(chosen->count(), 2);
        EXPECT_EQ(states(), (S{false, true, false, true}));
        clear->click();
        EXPECT_EQ(chosen->count(), 0);
        EXPECT_EQ(states(), (S{false, true, false, false}));
        dialog.reject();
    });
    Run(cmd::ID_COMPOSITE_MOSAIC);
    EXPECT_TRUE(seen);
}

} // namespace

TEST_F(MosaicDepthsTest, EveryBitDepthIsDrawnInItsOwnColoursOnScreenAndInTheSavedPage) {
    // The pair 257 and 65280 exposes swapped bytes: 0xFF00 should show as 254, but read as 0x00FF
    // it would show as 1.
    const DepthCase cases[] = {
        {1, true, 0, 1, {10, 20, 30}, {200, 150, 100}},
        {4, true, 3, 12, {0, 0, 255}, {0, 255, 0}},
        {8, false, 40, 220, {}, {}}, // the grey table every 8-bit image starts with
        {8, true, 5, 250, {255, 0, 0}, {30, 60, 90}},
        {10, false, 100, 1000, {}, {}},
        {12, false, 409, 3686, {}, {}},
        {14, false, 1638, 14745, {}, {}},
        {16, false, 13107, 58982, {}, {}},
        {16, false, 257, 65280, {}, {}},
        {24, false, 0, 0, {10, 200, 30}, {250, 5, 128}},
        {32, false, 0, 0, {10, 200, 30}, {250, 5, 128}},
    };
    QTemporaryDir dir;
    int pageNumber = 0;
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, samples " << c.left << "/" << c.right);
        // Windows left from the previous row would upset both candidate index 0 and the count of
        // two frames below.
        CloseWindows();
        PackedDib picture = MakePicture(c);
        ASSERT_TRUE(picture);
        CScopeView* view = Open(picture);
        ASSERT_TRUE(view);
        ASSERT_TRUE(IsMosaicCandidate(view->AsImageWindow()));
        WhenModal<MosaicDialog>([](MosaicDialog& dialog) {
            dialog.AddCandidates({0});
            dialog.accept();
        });
        Run(cmd::ID_COMPOSITE_MOSAIC);
        const std::vector<CScopeFrame*> frames = Frames();
        // One frame is the picture and the other the new page, taken as the last in the list.
        ASSERT_EQ(frames.size(), 2u);
        ImageDocument& pageDocument = frames.back()->View()->Document();
        ASSERT_TRUE(pageDocument.Image());
        const QImage onScreen = PackedDibToQImage(*pageDocument.Image());
        const QString saved = dir.filePath(QStringLiteral("page%1.png").arg(++pageNumber));
        ASSERT_TRUE(SaveDocumentTo(pageDocument, saved));
        const QImage read(saved);
        ASSERT_FALSE(read.isNull());
        for (const QImage* page : {&onScreen, &read}) {
            // The picture's run across the middle of the page: the quarter and three quarters of it
            // lie in its two halves.
            const int y = page->height() / 2;
            // Everything that is not pure white counts as picture. A row expecting white would be
            // mistaken for page and shift the points measured below.
            int first = -1, last = -1;
            for (int x = 0; x < page->width(); ++x)
                if (page->pixelColor(x, y) != QColor(Qt::white)) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            // A blank page leaves both ends at -1, a difference of 0, and fails here before any
            // pixel is sampled.
            ASSERT_GT(last - first, 100) << "the picture is on the page";
            for (const bool left : {true, false}) {
                // With the picture at 50 to 249, the points are 99 and 199, well away from the
                // outer edges and from the seam at 150.
                const Bgr got = At(*page, first + (last - first) * (left ? 1 : 3) / 4, y);
                const Bgr want = Expected(c, left);
                // The tolerance of 1 admits different ways of reducing to 8 bits: 65280 scales to
                // 254, while its high byte is 255.
                for (std::size_t k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], want[k], 1)
                        << (left ? "left " : "right ") << Describe(got) << " wanted " << Describe(want);
            }
        }
    }
}

TEST_F(MosaicDepthsTest, DeepColourIsNotOffered) {
    // Each picture must open normally, so the refusal comes from IsMosaicCandidate. The first test
    // offers 24-bit pictures of this same size, which leaves the depth as the difference.
    for (const int bits : {30, 36, 42, 48}) {
        PackedDib picture = PackedDib::Create(20, 10, bits);
        CScopeView* view = Open(picture);
        ASSERT_TRUE(view) << bits;
        EXPECT_FALSE(IsMosaicCandidate(view->AsImageWindow())) << bits;
    }
}
