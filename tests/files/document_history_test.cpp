// A document's undo history: the states recorded, which one is current, and how a commit, an undo, a
// redo and the pane's operations set the document's picture (and origin) themselves.

#include "files/document_factory.h"
#include "config/app_identity.h"
#include "document/image_document.h"
#include "measure/model/layer_set.h"
#include "measure/objects/rect_shape.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A small picture whose first byte names it.
std::unique_ptr<PackedDib> Picture(std::uint8_t value, int width = 4) {
    // The width is a parameter so that tests can make a picture of another size, for a refused
    // preview or a crop.
    auto image = std::make_unique<PackedDib>(PackedDib::Create(width, 4, 24));
    // The factor 4 is the height given to Create, so the whole pixel block is filled and its first
    // byte is the value.
    std::memset(image->bits(), value, image->stride() * 4);
    return image;
}

class DocumentHistoryTest : public ::testing::Test {
protected:
    // Opens with picture 1, as a window's first picture is recorded.
    void SetUp() override {
        // The picture must be set before Push, which is handed the document's current picture.
        document.SetImage(Picture(1));
        ASSERT_TRUE(history.Push(QStringLiteral("open"), document.Image(), HistoryItemKind::ImageSnapshot));
    }
    // The mode is shared by the whole program, so it is reset even when a test stops halfway after
    // switching it on.
    void TearDown() override { MutableAppIdentity().astronomyMode = false; }
    // Commits the pictures given, as processing does.
    void Apply(std::initializer_list<std::uint8_t> values) {
        for (std::uint8_t v : values)
            ASSERT_TRUE(history.Commit(QString::number(v), Picture(v)));
    }
    // A state without a picture of its own reads as 0, so test pictures need values other than 0.
    std::vector<std::uint8_t> Stored() const {
        std::vector<std::uint8_t> values;
        for (const HistoryItem& item : history.Items())
            values.push_back(item.image ? item.image->bits()[0] : 0);
        return values;
    }
    // Reads the document's picture, not a preview lying over it; the preview test asks
    // document.Shown() for that.
    std::uint8_t Shown() const { return document.Image()->bits()[0]; }
    int Current() const { return history.Current(); }

    // Members are initialised in the order declared, so the document must come before the two
    // references into it. The const pointer cannot be reset, which keeps those references valid
    // for the whole test.
    const std::unique_ptr<ImageDocument> documentMade = NewImageDocument(FrameKind::Image);
    ImageDocument& document = *documentMade;
    DocumentHistory& history = document.History();
};

TEST_F(DocumentHistoryTest, FirstStateIsCopiedOnlyWhenTheSecondArrives) {
    EXPECT_EQ(history.Items()[0].image, nullptr) << "the unchanged image costs no copy";
    Apply({2});
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2})) << "item 0 holds the picture before the change";
    EXPECT_EQ(Shown(), 2) << "the commit made the picture the document's";
    EXPECT_TRUE(document.ImageModified());
}

TEST_F(DocumentHistoryTest, ACommitNeedsAPictureAndARecordedFirstState) {
    // A null picture is refused even though the first state is recorded.
    EXPECT_FALSE(history.Commit(QStringLiteral("x"), nullptr));
    const std::unique_ptr<ImageDocument> unrecordedMade = NewImageDocument(FrameKind::Image);
    ImageDocument& unrecorded = *unrecordedMade;
    // Set but never pushed, so the history is still empty when the commit is tried.
    unrecorded.SetImage(Picture(1));
    EXPECT_FALSE(unrecorded.History().Commit(QStringLiteral("x"), Picture(2)))
        << "nothing to go back to before the first state";
    EXPECT_EQ(unrecorded.Image()->bits()[0], 1);
}

TEST_F(DocumentHistoryTest, ApplyingAfterUndoDropsTheRedoTail) {
    Apply({2, 3});
    // Steps back to index 1. The next commit then drops picture 3 and puts 4 in its place at index
    // 2.
    EXPECT_TRUE(history.Backward());
    EXPECT_EQ(Shown(), 2);
    Apply({4});
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2, 4}));
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(history.CanGoForward());
}

TEST_F(DocumentHistoryTest, BackwardAndForwardAreEnabledAtTheirEnds) {
    const std::unique_ptr<ImageDocument> emptyMade = NewImageDocument(FrameKind::Image);
    ImageDocument& empty = *emptyMade;
    EXPECT_FALSE(empty.History().CanGoBackward());
    EXPECT_FALSE(empty.History().CanGoForward()) << "nothing recorded";
    EXPECT_FALSE(history.CanGoBackward());
    EXPECT_FALSE(history.CanGoForward());
    Apply({2});
    EXPECT_TRUE(history.CanGoBackward());
    EXPECT_FALSE(history.CanGoForward());
    history.Backward();
    EXPECT_FALSE(history.CanGoBackward()) << "first state";
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(Shown(), 1);
}

TEST_F(DocumentHistoryTest, UndoAndRedoSetThePictureAndTheListenersHearOnce) {
    Apply({2});
    // The spies are made after Apply so that the commit's own signals are not counted.
    QSignalSpy image(&document, &ImageDocument::imageChanged);
    QSignalSpy states(&document, &ImageDocument::historyChanged);
    ASSERT_TRUE(history.Backward());
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(states.count(), 1);
    ASSERT_TRUE(history.Forward());
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(image.count(), 2);
}

TEST_F(DocumentHistoryTest, ACountingStepTheWindowCannotShowKeepsTheCurrentState) {
    const std::unique_ptr<ImageDocument> countedMade = NewImageDocument(FrameKind::Image);
    ImageDocument& counted = *countedMade;
    DocumentHistory& steps = counted.History();
    bool refuse = true;
    std::vector<int> shown;
    HistoryOwnerCallbacks callbacks;
    // The owner's answer decides the move: false leaves the current index alone, true lets it
    // change.
    callbacks.showCountingStep = [&](int index) {
        if (refuse)
            return false;
        shown.push_back(index);
        return true;
    };
    steps.SetOwnerCallbacks(std::move(callbacks));
    // Counting steps are accepted without a picture, unlike image states.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(steps.Push(QStringLiteral("split"), nullptr, HistoryItemKind::CountingStep));
    EXPECT_FALSE(steps.Backward());
    EXPECT_EQ(steps.Current(), 2);
    refuse = false;
    // Choosing jumps straight from step 2 to step 0; the callback hears only the target, not step
    // 1 on the way.
    EXPECT_TRUE(steps.Choose(0));
    EXPECT_EQ(steps.Current(), 0);
    EXPECT_EQ(shown, (std::vector<int>{0}));
}

TEST_F(DocumentHistoryTest, RemovingTheCurrentRowRestoresTheStateBeforeIt) {
    Apply({2, 3});
    // A refused removal changes nothing: all three states are still there.
    EXPECT_FALSE(history.Remove({0})) << "row 0 stays";
    EXPECT_EQ(Stored().size(), 3u);
    // Row 2 is the current one, so the index falls to 1 and the document takes picture 2 back.
    EXPECT_TRUE(history.Remove({2}));
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(history.Remove({1}));
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(Current(), 0);
}

TEST_F(DocumentHistoryTest, CountingRowsTwoAndFourReportStepsThreeAndOne) {
    const std::unique_ptr<ImageDocument> countedMade = NewImageDocument(FrameKind::Image);
    ImageDocument& counted = *countedMade;
    DocumentHistory& steps = counted.History();
    std::vector<std::vector<int>> removed;
    HistoryOwnerCallbacks callbacks;
    callbacks.removeSteps = [&removed](const std::vector<int>& numbers) { removed.push_back(numbers); };
    steps.SetOwnerCallbacks(std::move(callbacks));
    ASSERT_TRUE(steps.Push(QStringLiteral("count"), nullptr, HistoryItemKind::CountingStep));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(steps.Push(QStringLiteral("split"), nullptr, HistoryItemKind::CountingStep));
    // There are six rows, 0 to 5, and steps are numbered back from the newest: row 2 is 5 - 2 = 3
    // and row 4 is 5 - 4 = 1. Both reach the owner in one call. The current row 5 becomes 3, as
    // two rows before it are gone.
    EXPECT_TRUE(steps.Remove({2, 4}));
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], (std::vector<int>{3, 1}));
    EXPECT_EQ(steps.Items().size(), 4u);
    EXPECT_EQ(steps.Current(), 3);
}

TEST_F(DocumentHistoryTest, PopDropsTheNewestAndKeepsAnOlderCurrentState) {
    EXPECT_FALSE(history.Pop()) << "one state: nothing";
    Apply({2, 3});
    // Makes state 1 current, so the first Pop removes the undone picture 3 and leaves both the
    // index and the document as they are.
    history.Backward();
    EXPECT_TRUE(history.Pop());
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(history.Pop());
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(Shown(), 1) << "the newest was current: the one before is shown";
}

TEST_F(DocumentHistoryTest, CopyingTheUnchangedFirstStateFillsItFromTheDocument) {
    // Stays -1 unless copyOut is called, which tells a missing call from a wrong picture.
    int copied = -1;
    HistoryOwnerCallbacks callbacks;
    callbacks.copyOut = [&](const PackedDib& image) { copied = image.bits()[0]; };
    history.SetOwnerCallbacks(std::move(callbacks));
    const std::unique_ptr<ImageDocument> freshMade = NewImageDocument(FrameKind::Image);
    ImageDocument& fresh = *freshMade;
    EXPECT_FALSE(fresh.History().Push(QStringLiteral("open"), nullptr, HistoryItemKind::ImageSnapshot))
        << "an image state needs an image";
    // Item 0 holds no picture yet, so the copy is taken from the document, and the item keeps a
    // picture from then on.
    EXPECT_TRUE(history.Copy());
    EXPECT_EQ(copied, 1);
    EXPECT_NE(history.Items()[0].image, nullptr);
}

TEST_F(DocumentHistoryTest, APreviewNeverBecomesAStateAndACommitDropsIt) {
    ASSERT_TRUE(document.SetPreview(Picture(50)));
    // Width 8 against the picture's 4 is refused, and the preview set before, 50, stays in place.
    EXPECT_FALSE(document.SetPreview(Picture(51, 8))) << "a preview has the picture's size";
    EXPECT_EQ(document.Shown()->bits()[0], 50);
    Apply({2});
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}))
        << "the first state is the picture, not the preview";
    EXPECT_EQ(document.Preview(), nullptr);
    EXPECT_EQ(document.Shown()->bits()[0], 2);
}

TEST_F(DocumentHistoryTest, UndoingACropMovesTheObjectsBack) {
    CLayer* layer = document.Layers().AddLayer(nullptr);
    auto owned = std::make_unique<Rect>(kRectRectangle, RECT{50, 40, 80, 60});
    // The layer owns the shape once it is added; this plain pointer only watches it and is valid
    // as long as the layer keeps it.
    Rect* rect = owned.get();
    layer->AddShape(std::move(owned));
    document.SetMeasurementsModified(false);
    // The new origin (30, 20) is subtracted from the objects, which keeps them on the same detail:
    // left goes from 50 to 20.
    ASSERT_TRUE(history.Commit(QStringLiteral("Crop"), Picture(2, 2), QPoint(30, 20)));
    EXPECT_EQ(rect->bounds.left, 20);
    EXPECT_EQ(document.Origin(), QPoint(30, 20));
    // Cleared so that the check after the next undo shows that neither the commit without an
    // origin nor its undo marked the measurements as changed.
    document.SetMeasurementsModified(false);
    ASSERT_TRUE(history.Commit(QStringLiteral("Blur"), Picture(3, 2)));
    EXPECT_EQ(document.Origin(), QPoint(30, 20)) << "no origin given: the document's stays";
    ASSERT_TRUE(history.Backward());
    EXPECT_EQ(rect->bounds.left, 20) << "the same origin leaves the objects";
    EXPECT_FALSE(document.MeasurementsModified());
    // Going back before the crop adds the offset again, 20 + 30 = 50 and 20 + 20 = 40. This time
    // the objects really move, so the measurements count as modified.
    ASSERT_TRUE(history.Backward());
    EXPECT_EQ(rect->bounds.left, 50);
    EXPECT_EQ(rect->bounds.top, 40);
    EXPECT_TRUE(document.MeasurementsModified());

    // In astronomy mode the objects stay where they are.
    MutableAppIdentity().astronomyMode = true;
    // Redoes the crop: the picture's origin still changes to (30, 20), but left stays at 50
    // instead of going to 20.
    ASSERT_TRUE(history.Forward());
    EXPECT_EQ(rect->bounds.left, 50);
    EXPECT_EQ(document.Origin(), QPoint(30, 20));
}

TEST_F(DocumentHistoryTest, EveryChangeIsReportedAndClearingForgetsTheStates) {
    QSignalSpy changes(&document, &ImageDocument::historyChanged);
    // Each commit reports once, so two commits give two signals.
    Apply({2, 3});
    EXPECT_EQ(changes.count(), 2);
    history.Backward();
    EXPECT_EQ(changes.count(), 3);
    // Clearing also reports once, and -1 is the current index of an empty history.
    history.Clear();
    EXPECT_EQ(changes.count(), 4);
    EXPECT_TRUE(history.Items().empty());
    EXPECT_EQ(Current(), -1);
    EXPECT_FALSE(history.CanGoBackward() || history.CanGoForward() || history.CanCopy());
}

TEST_F(DocumentHistoryTest, LabelsAreClipped) {
    Apply({2});
    // The label must be longer than kMaxHistoryLabel for the clipping to show; the commit itself
    // still succeeds.
    ASSERT_TRUE(history.Commit(QString(200, QLatin1Char('x')), Picture(3)));
    EXPECT_EQ(history.Items().back().label.size(), kMaxHistoryLabel);
}

} // namespace
