#include "view/history_registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A one-pixel-wide grey picture whose first pixel names it.
PackedDib Picture(std::uint8_t value) {
    PackedDib image = PackedDib::Create(4, 4, 24);
    std::memset(image.bits(), value, image.stride() * 4);
    return image;
}

// An owner that shows one picture and logs what the history asked of it.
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

class HistoryRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterDocument(QStringLiteral("a.png"), &owner, owner.Callbacks());
        registry.ShowDocument(&owner);
        registry.SetChanged([this] { ++changes; });
    }
    // Opens with picture 1 and applies the pictures given, as processing does.
    void Apply(std::initializer_list<std::uint8_t> values) {
        for (std::uint8_t v : values) {
            const PackedDib picture = Picture(v);
            ASSERT_TRUE(
                registry.PushItem(&owner, QString::number(v), &picture, HistoryItemKind::ImageSnapshot));
            owner.shown = v;
        }
    }
    std::vector<std::uint8_t> Stored() const {
        std::vector<std::uint8_t> values;
        for (const HistoryItem& item : registry.Shown()->items)
            values.push_back(item.image ? item.image->bits()[0] : 0);
        return values;
    }
    int Current() const { return registry.Shown()->current; }

    FakeOwner owner;
    HistoryRegistry registry;
    int changes = 0;
};

TEST_F(HistoryRegistryTest, FirstStateIsCopiedOnlyWhenTheSecondArrives) {
    owner.shown = 1;
    Apply({1});
    EXPECT_EQ(owner.materialised, 0);
    EXPECT_EQ(registry.Shown()->items[0].image, nullptr) << "the unchanged image costs no copy";
    Apply({2});
    EXPECT_EQ(owner.materialised, 1);
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2})) << "item 0 holds the picture before the change";
}

TEST_F(HistoryRegistryTest, ApplyingAfterUndoDropsTheRedoTail) {
    owner.shown = 1;
    Apply({1, 2, 3});
    EXPECT_TRUE(registry.Backward());
    EXPECT_EQ(owner.shown, 2);
    Apply({4});
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2, 4}));
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(registry.CanGoForward());
}

TEST_F(HistoryRegistryTest, BackwardAndForwardAreEnabledAtTheirEnds) {
    owner.shown = 1;
    Apply({1});
    EXPECT_FALSE(registry.CanGoBackward());
    EXPECT_FALSE(registry.CanGoForward());
    Apply({2});
    EXPECT_TRUE(registry.CanGoBackward());
    EXPECT_FALSE(registry.CanGoForward());
    registry.Backward();
    EXPECT_FALSE(registry.CanGoBackward()) << "first state";
    EXPECT_TRUE(registry.CanGoForward());
    EXPECT_EQ(owner.shown, 1);
}

TEST_F(HistoryRegistryTest, ARefusedRestoreKeepsTheCurrentState) {
    owner.shown = 1;
    Apply({1, 2, 3});
    owner.refuse = true;
    EXPECT_FALSE(registry.Backward());
    EXPECT_EQ(Current(), 2);
    EXPECT_FALSE(registry.Choose(0));
    EXPECT_EQ(Current(), 2);
    owner.refuse = false;
    EXPECT_TRUE(registry.Choose(0));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(owner.shown, 1);
}

TEST_F(HistoryRegistryTest, RemovingTheCurrentRowRestoresTheStateBeforeIt) {
    owner.shown = 1;
    Apply({1, 2, 3});
    EXPECT_FALSE(registry.Remove({0})) << "row 0 stays";
    EXPECT_EQ(Stored().size(), 3u);
    EXPECT_TRUE(registry.Remove({2}));
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(owner.shown, 2);
    EXPECT_TRUE(registry.Remove({1}));
    EXPECT_EQ(owner.shown, 1);
    EXPECT_EQ(Current(), 0);
}

TEST_F(HistoryRegistryTest, CountingRowsTwoAndFourReportStepsThreeAndOne) {
    ASSERT_TRUE(registry.PushItem(&owner, QStringLiteral("count"), nullptr, HistoryItemKind::CountingStep));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(
            registry.PushItem(&owner, QStringLiteral("split"), nullptr, HistoryItemKind::CountingStep));
    EXPECT_TRUE(registry.Remove({2, 4}));
    ASSERT_EQ(owner.removedSteps.size(), 1u);
    EXPECT_EQ(owner.removedSteps[0], (std::vector<int>{3, 1}));
    EXPECT_EQ(registry.Shown()->items.size(), 4u);
    EXPECT_EQ(Current(), 3);
}

TEST_F(HistoryRegistryTest, PopDropsTheNewestAndKeepsAnOlderCurrentState) {
    owner.shown = 1;
    Apply({1});
    EXPECT_FALSE(registry.PopItem(&owner)) << "one state: nothing";
    Apply({2, 3});
    registry.Backward();
    EXPECT_TRUE(registry.PopItem(&owner));
    EXPECT_EQ(Stored(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(owner.shown, 2);
    EXPECT_TRUE(registry.PopItem(&owner));
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(owner.shown, 1) << "the newest was current: the one before is shown";
}

TEST_F(HistoryRegistryTest, CopyingTheUnchangedFirstStateFillsItFromTheOwner) {
    owner.shown = 9;
    Apply({9});
    int copied = -1;
    FakeOwner other;
    registry.RegisterDocument(QStringLiteral("b"), &other, [&] {
        HistoryOwnerCallbacks c = other.Callbacks();
        c.copyOut = [&](const PackedDib& image) { copied = image.bits()[0]; };
        return c;
    }());
    other.shown = 7;
    ASSERT_TRUE(registry.PushItem(&other, QStringLiteral("open"), nullptr, HistoryItemKind::ImageSnapshot) ==
                false)
        << "an image state needs an image";
    const PackedDib seven = Picture(7);
    ASSERT_TRUE(registry.PushItem(&other, QStringLiteral("open"), &seven, HistoryItemKind::ImageSnapshot));
    registry.ShowDocument(&other);
    EXPECT_TRUE(registry.Copy());
    EXPECT_EQ(copied, 7);
    EXPECT_EQ(other.materialised, 1);
}

TEST_F(HistoryRegistryTest, RemovingTheShownDocumentEmptiesThePane) {
    owner.shown = 1;
    Apply({1});
    const int before = changes;
    registry.RemoveDocument(&owner);
    EXPECT_EQ(registry.Shown(), nullptr);
    EXPECT_EQ(registry.DocumentCount(), 0u);
    EXPECT_GT(changes, before);
    EXPECT_FALSE(registry.Backward());
}

TEST_F(HistoryRegistryTest, LabelsAreClipped) {
    owner.shown = 1;
    const PackedDib one = Picture(1);
    registry.PushItem(&owner, QString(200, QLatin1Char('x')), &one, HistoryItemKind::ImageSnapshot);
    EXPECT_EQ(registry.Shown()->items[0].label.size(), kMaxHistoryLabel);
}

} // namespace
