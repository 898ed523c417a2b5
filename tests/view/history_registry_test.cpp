// The list of documents the Undo/Redo pane can show: the shown document's history answers the pane
// and the Undo and Redo commands, a change of any listed history refills the pane, and a document
// that goes leaves the list.

#include "document/history_registry.h"
#include "document/image_document.h"
#include "files/document_factory.h"

#include <gtest/gtest.h>

namespace {

// One pixel whose blue sample names the picture.
std::unique_ptr<PackedDib> Picture(std::uint8_t value) {
    auto image = std::make_unique<PackedDib>(PackedDib::Create(1, 1, 24));
    image->bits()[0] = value;
    return image;
}

// A document opened with picture 0 and edited with the pictures given.
struct ShownDocument {
    // Must stay declared before the reference below, since members are initialised in declaration
    // order and the reference is bound to the object owned here.
    const std::unique_ptr<ImageDocument> documentMade = NewImageDocument(FrameKind::Image);
    ImageDocument& document = *documentMade;

    ShownDocument() { document.SetImage(Picture(0)); }
    std::uint8_t Shown() const { return document.Image()->bits()[0]; }
    // Returns void because the ASSERT macros need it; a failure leaves this helper but not the
    // test that called it.
    void Apply(std::initializer_list<std::uint8_t> values) {
        DocumentHistory& history = document.History();
        // The first call stores the picture already shown as the opening item. Apply({}) therefore
        // leaves one item and Apply({1, 2}) leaves three.
        if (history.Items().empty()) {
            ASSERT_TRUE(
                history.Push(QStringLiteral("open"), document.Image(), HistoryItemKind::ImageSnapshot));
        }
        for (std::uint8_t v : values)
            ASSERT_TRUE(history.Commit(QString::number(v), Picture(v)));
    }
};

class HistoryRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterDocument(QStringLiteral("a.png"), a.document);
        registry.ShowDocument(&a.document);
        // Set after registering and showing, so the counter does not see those two steps.
        registry.SetChanged([this] { ++changes; });
    }

    // Members are destroyed in reverse order, so the registry goes before this document. A
    // document local to a test goes earlier still, while the registry is alive.
    ShownDocument a;
    HistoryRegistry registry;
    int changes = 0;
};

TEST_F(HistoryRegistryTest, TheShownDocumentsHistoryIsTheOneTheCommandsWorkOn) {
    ShownDocument b;
    registry.RegisterDocument(QStringLiteral("b.png"), b.document);
    a.Apply({1, 2});
    b.Apply({5, 6});
    ASSERT_EQ(registry.Shown(), &a.document.History());
    // The items are the opening picture, 1 and 2, with 2 current, so one step back shows 1.
    EXPECT_TRUE(registry.Shown()->Backward());
    EXPECT_EQ(a.Shown(), 1);
    EXPECT_EQ(b.Shown(), 6) << "the other document stays as it is";

    registry.ShowDocument(&b.document);
    EXPECT_EQ(registry.ShownDocument(), &b.document);
    ASSERT_EQ(registry.Shown(), &b.document.History());
    // Index 0 is the opening picture, which makes index 1 the picture with value 5.
    EXPECT_TRUE(registry.Shown()->Choose(1));
    EXPECT_EQ(b.Shown(), 5);
    EXPECT_EQ(a.Shown(), 1);
    EXPECT_EQ(registry.Find(&a.document), &a.document.History());
}

TEST_F(HistoryRegistryTest, ADocumentNeverRegisteredIsNeitherFoundNorShown) {
    const std::unique_ptr<ImageDocument> unlistedMade = NewImageDocument(FrameKind::Image);
    ImageDocument& unlisted = *unlistedMade;
    // The fixture already shows a document, so the null results below prove that the selection is
    // cleared and not kept.
    registry.ShowDocument(&unlisted);
    EXPECT_EQ(registry.Shown(), nullptr);
    EXPECT_EQ(registry.ShownDocument(), nullptr);
    EXPECT_EQ(registry.Find(&unlisted), nullptr);
    EXPECT_TRUE(registry.Name(&unlisted).isEmpty());
}

TEST_F(HistoryRegistryTest, AChangeOfAnyListedHistoryRefillsThePane) {
    ShownDocument b;
    registry.RegisterDocument(QStringLiteral("b.png"), b.document);
    // Stores the opening item ahead of the count, so that the next call makes a single commit and
    // the difference is exactly 1.
    b.Apply({});
    int before = changes;
    b.Apply({3});
    EXPECT_EQ(changes - before, 1) << "a document that is not shown changes too";
    ShownDocument unlisted;
    unlisted.Apply({});
    before = changes;
    unlisted.Apply({4});
    EXPECT_EQ(changes, before);
}

TEST_F(HistoryRegistryTest, ASecondRegistrationRenamesOnly) {
    a.Apply({1, 2});
    // The same document under a new name keeps its one entry and its three history items: the
    // opening picture and two edits.
    registry.RegisterDocument(QStringLiteral("renamed.png"), a.document);
    EXPECT_EQ(registry.DocumentCount(), 1u);
    EXPECT_EQ(registry.Name(&a.document), QStringLiteral("renamed.png"));
    EXPECT_EQ(registry.Shown()->Items().size(), 3u);
}

TEST_F(HistoryRegistryTest, RemovingTheShownDocumentEmptiesThePane) {
    a.Apply({1});
    const int before = changes;
    // Takes the document off the list while it lives on, so its history can still be read below.
    registry.RemoveDocument(a.document);
    EXPECT_EQ(registry.Shown(), nullptr);
    EXPECT_EQ(registry.DocumentCount(), 0u);
    EXPECT_GT(changes, before);
    EXPECT_EQ(a.document.History().Items().size(), 2u) << "the history stays the document's";
}

TEST_F(HistoryRegistryTest, ADocumentThatGoesLeavesTheList) {
    // Held on the heap so that it can be destroyed while the registry still exists.
    auto b = std::make_unique<ShownDocument>();
    registry.RegisterDocument(QStringLiteral("b.png"), b->document);
    registry.ShowDocument(&b->document);
    b->Apply({1, 2});
    const int before = changes;
    // No call to RemoveDocument is made: destroying the document is enough to take it off the list
    // and to send a change. The pane then shows nothing; it does not fall back to the remaining
    // document.
    b.reset();
    EXPECT_EQ(registry.DocumentCount(), 1u);
    EXPECT_EQ(registry.Shown(), nullptr);
    EXPECT_GT(changes, before);
}

} // namespace
