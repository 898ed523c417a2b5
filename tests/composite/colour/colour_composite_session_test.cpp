/*
 * Checks a compositing session through its public calls and through the pixels it composes. Open
 * picks the usable pictures as channels, which wait until List puts them into the composite;
 * Unlist takes one out again, StartNew empties the composite, and Reorder changes the order at the
 * price of the edits. The channels, the global offset and levels and the composite are state that
 * every call works on, so each test opens a session of its own first.
 */
#include "composite/colour/colour_composite_session.h"
#include "support/test_images.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::MatOf;
using testsupport::RandomDib;

namespace {

CompositeSource Source(const char* name, PackedDib image, double calibration = 0) {
    return {QString::fromUtf8(name), std::make_shared<const PackedDib>(std::move(image)), calibration};
}

// Has the depth of a usable grey picture, but a single palette entry off the ramp is enough for
// Open to pass it over.
PackedDib PaletteImage(int w, int h) {
    PackedDib image = PackedDib::Create(w, h, 8);
    image.colorTable()[7].rgbRed = 200; // no longer the grey ramp
    return image;
}

} // namespace

TEST(ColourCompositeSession, OpensOnTheQualifyingImagesOfTheFirstSize) {
    ColourCompositeSession session;
    // a.tif sets the size to 64 x 48. c.png drops out with its 80 x 60, d.bmp with its changed
    // palette and e.bmp with its 16 bits; f.jpg stays, as its fresh palette is still the grey
    // ramp.
    ASSERT_EQ(session.Open(
                  {Source("/data/a.tif", RandomDib(64, 48, 24, 1), 1000),
                   Source("b.png", RandomDib(64, 48, 8, 2)), Source("c.png", RandomDib(80, 60, 24, 3)),
                   Source("d.bmp", PaletteImage(64, 48)), Source("C:\\win\\e.bmp", RandomDib(64, 48, 16, 4)),
                   Source("", RandomDib(64, 48, 24, 5)), Source("f.jpg", PackedDib::Create(64, 48, 8))}),
              ColourCompositeSession::OpenResult::Opened);
    ASSERT_EQ(session.Channels().size(), 3u);
    EXPECT_EQ(session.Channels()[0].name, QStringLiteral("a.tif"));
    EXPECT_EQ(session.Channels()[1].name, QStringLiteral("b.png"));
    EXPECT_EQ(session.Channels()[2].name, QStringLiteral("f.jpg"));
    EXPECT_TRUE(session.ListedChannels().empty());
    EXPECT_EQ(session.WaitingChannels().size(), 3u);
    EXPECT_EQ(session.Composite().width(), 64);
    EXPECT_EQ(session.Composite().bitCount(), 24);

    // Opening again with nothing but a 16-bit picture leaves no channel to offer.
    EXPECT_EQ(session.Open({Source("x", RandomDib(8, 8, 16, 1))}),
              ColourCompositeSession::OpenResult::NoChannels);
}

TEST(ColourCompositeSession, ChannelsKeepTheirPixelsWhenTheSourceLetsGo) {
    auto image = std::make_shared<const PackedDib>(RandomDib(16, 8, 24, 9));
    const cv::Mat expected = MatOf(*image);
    ColourCompositeSession session;
    ASSERT_EQ(session.Open({{QStringLiteral("a"), image, 0}}), ColourCompositeSession::OpenResult::Opened);
    image.reset(); // the window replaced its picture
    // A white dye scales by 255 / 255, so the composite has to equal the source; a zero infinity
    // norm means that no byte differs.
    session.List(0, kWhiteDye, false);
    EXPECT_EQ(cv::norm(MatOf(session.Composite()), expected, cv::NORM_INF), 0);
}

TEST(ColourCompositeSession, EditsActOnTheirTargetAndNewStartsOver) {
    ColourCompositeSession session;
    ASSERT_EQ(
        session.Open({Source("a", RandomDib(16, 8, 24, 1), 11), Source("b", RandomDib(16, 8, 24, 2), 22)}),
        ColourCompositeSession::OpenResult::Opened);
    session.List(1, RGB(0, 255, 0), false);
    session.List(0, RGB(255, 0, 0), true);
    EXPECT_EQ(session.Channels()[0].dye, kWhiteDye); // a background keeps its own colours
    EXPECT_TRUE(session.HasBackgroundChannel());
    // Channel 0 brought 11 and channel 1 brought 22; the session reports 11 although channel 1 was
    // listed first.
    EXPECT_DOUBLE_EQ(session.Calibration(), 11);

    // With All the move goes to the global offset, and channel 1 keeps its own despite the index
    // given.
    session.Move(CompositeTarget::All, 1, 0, 1);
    EXPECT_EQ(session.Globals().offsetY, 1);
    EXPECT_EQ(session.Channels()[1].offsetY, 0);
    session.Move(CompositeTarget::Selected, 1, -1, 0);
    EXPECT_EQ(session.Channels()[1].offsetX, -1);
    session.SetLevels(CompositeTarget::Selected, 1, {70, 50, 50});
    EXPECT_EQ(session.Levels(CompositeTarget::Selected, 1).brightness, 70);
    EXPECT_EQ(session.Levels(CompositeTarget::All, -1), ChannelLevels{});

    session.Unlist(1);
    EXPECT_EQ(session.Channels()[1].offsetX, -1); // offsets stay with a channel taken out
    EXPECT_EQ(session.Channels()[1].levels, ChannelLevels{});

    session.StartNew();
    EXPECT_TRUE(session.ListedChannels().empty());
    EXPECT_EQ(session.Globals().offsetY, 0);
    EXPECT_EQ(cv::countNonZero(MatOf(session.Composite()).reshape(1)), 0);
}

TEST(ColourCompositeSession, ReorderingResetsEveryChannelUnlessNothingMoved) {
    ColourCompositeSession session;
    ASSERT_EQ(session.Open({Source("a", RandomDib(4, 4, 24, 1)), Source("b", RandomDib(4, 4, 24, 2))}),
              ColourCompositeSession::OpenResult::Opened);
    session.List(0, RGB(255, 0, 0), false);
    EXPECT_FALSE(session.Reorder(session.Channels()));
    EXPECT_TRUE(session.Channels()[0].listed);
    // Copies, so that the new order does not depend on the session's list while Reorder replaces
    // it.
    std::vector<CompositeChannel> swapped = {session.Channels()[1], session.Channels()[0]};
    EXPECT_TRUE(session.Reorder(swapped));
    EXPECT_EQ(session.Channels()[0].name, QStringLiteral("b"));
    EXPECT_FALSE(session.Channels()[1].listed);
    EXPECT_EQ(session.Channels()[1].dye, kWhiteDye);
    EXPECT_EQ(cv::countNonZero(MatOf(session.Composite()).reshape(1)), 0);
}
