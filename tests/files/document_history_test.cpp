// A document's undo history: the states recorded, which one is current, and what the window showing
// the document is asked to do when a state is chosen, removed or copied.

#include "document/document_history.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A small grey picture whose first pixel names it.
PackedDib Picture(std::uint8_t value) {
    PackedDib image = PackedDib::Create(4, 4, 24);
    std::memset(image.bits(), value, image.stride() * 4);
    return image;
}

// A window that shows one picture and logs what the history asked of it.
struct FakeOwner {
    std::uint8_t shown = 0;
    bool refuse = false;
    int materialised = 0;
    std::vector<std::vector<int>> removedSteps;
    QPoint origin;

    HistoryOwnerCallbacks Callbacks() {
        HistoryOwnerCallbacks callbacks;
        callbacks.restoreItem = [this](const HistoryItem& item, int) {
            if (refuse || !item.image)
                return false;
            shown = item.image->bits()[0];
            origin = item.origin;
            return true;
        };
        callbacks.materialise = [this] {
            ++materialised;
            return std::make_unique<PackedDib>(Picture(shown));
        };
        callbacks.removeSteps = [this](HistoryItemKind, const std::vector<int>& steps) {
            removedSteps.push_back(steps);
        };
        return callbacks;
    }
};

class DocumentHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { history.SetOwnerCallbacks(owner.Callbacks()); }
    // Opens with picture 1 and applies the pictures given, as processing does.
    void Apply(std::initializer_list<std::uint8_t> values) {
        for (std::uint8_t v : values) {
            const PackedDib picture = Picture(v);
            ASSERT_TRUE(history.Push(QString::number(v), &picture, HistoryItemKind::ImageSnapshot));
            owner.shown = v;
        }
    }
    std::vector<std::uint8_t> Stored() const {
        std::vector<std::uint8_t> values;
        for (const HistoryItem& item : history.Items())
            values.push_back(item.image ? item.image->bits()[0] : 0);
        return values;
    }
    int Current() const { return history.Current(); }

    FakeOwner owner;
    int changes = 0;
    DocumentHistory history{[this] { ++changes; }};
};

TEST_F(DocumentHistoryTest, FirstStateIsCopiedOnlyWhenTheSecondArrives) {
    owner.shown = 1;
    Apply({1});
    EXPECT_EQ(owner.materialised, 0);
    EXPECT_EQ(history.Items()[0].image, nullptr) << "the unchanged image costs no copy";
    Apply({2});
    EXPECT_EQ(owner.materialised, 1);
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2})) << "item 0 holds the picture before the change";
}

TEST_F(DocumentHistoryTest, ApplyingAfterUndoDropsTheRedoTail) {
    owner.shown = 1;
    Apply({1, 2, 3});
    EXPECT_TRUE(history.Backward());
    EXPECT_EQ(owner.shown, 2);
    Apply({4});
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2, 4}));
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(history.CanGoForward());
}

TEST_F(DocumentHistoryTest, BackwardAndForwardAreEnabledAtTheirEnds) {
    EXPECT_FALSE(history.CanGoBackward());
    EXPECT_FALSE(history.CanGoForward()) << "nothing recorded";
    owner.shown = 1;
    Apply({1});
    EXPECT_FALSE(history.CanGoBackward());
    EXPECT_FALSE(history.CanGoForward());
    Apply({2});
    EXPECT_TRUE(history.CanGoBackward());
    EXPECT_FALSE(history.CanGoForward());
    history.Backward();
    EXPECT_FALSE(history.CanGoBackward()) << "first state";
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(owner.shown, 1);
}

TEST_F(DocumentHistoryTest, ARefusedRestoreKeepsTheCurrentState) {
    owner.shown = 1;
    Apply({1, 2, 3});
    owner.refuse = true;
    EXPECT_FALSE(history.Backward());
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(history.Choose(0));
    EXPECT_EQ(Current(), 2);
    owner.refuse = false;
    EXPECT_TRUE(history.Choose(0));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(owner.shown, 1);
}

TEST_F(DocumentHistoryTest, RemovingTheCurrentRowRestoresTheStateBeforeIt) {
    owner.shown = 1;
    Apply({1, 2, 3});
    EXPECT_FALSE(history.Remove({0})) << "row 0 stays";
    EXPECT_EQ(Stored().size(), 3u);
    EXPECT_TRUE(history.Remove({2}));
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(owner.shown, 2);
    EXPECT_TRUE(history.Remove({1}));
    EXPECT_EQ(owner.shown, 1);
    EXPECT_EQ(Current(), 0);
}

TEST_F(DocumentHistoryTest, CountingRowsTwoAndFourReportStepsThreeAndOne) {
    ASSERT_TRUE(history.Push(QStringLiteral("count"), nullptr, HistoryItemKind::CountingStep));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(history.Push(QStringLiteral("split"), nullptr, HistoryItemKind::CountingStep));
    EXPECT_TRUE(history.Remove({2, 4}));
    ASSERT_EQ(owner.removedSteps.size(), 1u);
    EXPECT_EQ(owner.removedSteps[0], (std::vector<int>{3, 1}));
    EXPECT_EQ(history.Items().size(), 4u);
    EXPECT_EQ(Current(), 3);
}

TEST_F(DocumentHistoryTest, PopDropsTheNewestAndKeepsAnOlderCurrentState) {
    owner.shown = 1;
    Apply({1});
    EXPECT_FALSE(history.Pop()) << "one state: nothing";
    Apply({2, 3});
    history.Backward();
    EXPECT_TRUE(history.Pop());
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(owner.shown, 2);
    EXPECT_TRUE(history.Pop());
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(owner.shown, 1) << "the newest was current: the one before is shown";
}

TEST_F(DocumentHistoryTest, CopyingTheUnchangedFirstStateFillsItFromTheWindow) {
    int copied = -1;
    HistoryOwnerCallbacks callbacks = owner.Callbacks();
    callbacks.copyOut = [&](const PackedDib& image) { copied = image.bits()[0]; };
    history.SetOwnerCallbacks(std::move(callbacks));
    owner.shown = 7;
    EXPECT_FALSE(history.Push(QStringLiteral("open"), nullptr, HistoryItemKind::ImageSnapshot))
        << "an image state needs an image";
    const PackedDib seven = Picture(7);
    ASSERT_TRUE(history.Push(QStringLiteral("open"), &seven, HistoryItemKind::ImageSnapshot));
    EXPECT_TRUE(history.Copy());
    EXPECT_EQ(copied, 7);
    EXPECT_EQ(owner.materialised, 1);
}

TEST_F(DocumentHistoryTest, APreviewThrownAwayShowsTheCurrentStateAgain) {
    owner.shown = 1;
    Apply({1});
    history.Preserve();
    EXPECT_EQ(owner.materialised, 1) << "the picture before the preview is kept";
    owner.shown = 50; // the preview
    EXPECT_TRUE(history.RestoreCurrent());
    EXPECT_EQ(owner.shown, 1);
}

TEST_F(DocumentHistoryTest, EveryChangeIsReportedAndClearingForgetsTheStates) {
    owner.shown = 1;
    const int before = changes;
    Apply({1, 2});
    EXPECT_EQ(changes - before, 2);
    history.Backward();
    EXPECT_EQ(changes - before, 3);
    history.Clear();
    EXPECT_EQ(changes - before, 4);
    EXPECT_TRUE(history.Items().empty());
    EXPECT_EQ(Current(), -1);
    EXPECT_FALSE(history.CanGoBackward() || history.CanGoForward() || history.CanCopy());
}

TEST_F(DocumentHistoryTest, LabelsAreClipped) {
    owner.shown = 1;
    const PackedDib one = Picture(1);
    history.Push(QString(200, QLatin1Char('x')), &one, HistoryItemKind::ImageSnapshot);
    EXPECT_EQ(history.Items()[0].label.size(), kMaxHistoryLabel);
}

} // namespace
