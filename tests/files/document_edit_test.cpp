// A document edited with no window at all: a file another program wrote is read into a document
// made by the files module, a processing step is committed on the document's own history, a preview
// comes and goes without the picture, its layers or its listeners seeing it, undo and redo set the
// picture back and forth, and the saved file, read back by OpenCV, holds the edited pixels.

#include "files/document_factory.h"
#include "files/document_read.h"
#include "document/image_document.h"
#include "files/image_save.h"
#include "measure/model/layer_set.h"
#include "picture_rows.h"
#include "processing/dib_tone.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstring>

namespace {

std::unique_ptr<PackedDib> Edited(const PackedDib& picture, bool (*step)(PackedDib&)) {
    auto copy = std::make_unique<PackedDib>(picture.Clone());
    return step(*copy) ? std::move(copy) : nullptr;
}

bool Brighter(PackedDib& image) {
    return dib_brightness(image, 40);
}

// The whole block, header and pixels, byte for byte.
bool SameBytes(const PackedDib& a, const PackedDib& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

TEST(DocumentEditTest, OpenEditPreviewCancelUndoRedoAndSaveWithoutAWindow) {
    QTemporaryDir dir;
    const cv::Mat picture = GradientPicture(37, 23);
    const QString opened = dir.filePath(QStringLiteral("cells.png"));
    ASSERT_TRUE(cv::imwrite(opened.toStdString(), picture));

    // Opened as File > Open reads a file: a new document, the file read into it, its first state.
    std::unique_ptr<ImageDocument> document = NewImageDocument(FrameKind::Image);
    DocumentRead read = ReadImageFileInto(*document, opened, false);
    ASSERT_FALSE(read.image.empty()) << read.error.toStdString();
    document->SetImage(std::make_unique<PackedDib>(std::move(read.image)));
    document->SetPath(opened);
    ASSERT_TRUE(
        document->History().Push(QStringLiteral("Open"), document->Image(), HistoryItemKind::ImageSnapshot));
    ASSERT_TRUE(HoldsRowsOf(*document->Image(), picture));
    const PackedDib original = document->Image()->Clone();
    QSignalSpy image(document.get(), &ImageDocument::imageChanged);
    QSignalSpy preview(document.get(), &ImageDocument::previewChanged);

    // A preview is shown over the picture and thrown away: picture, layers and listeners never see it.
    ASSERT_TRUE(document->SetPreview(Edited(*document->Image(), &Brighter)));
    EXPECT_NE(document->Shown(), document->Image());
    EXPECT_EQ(document->Layers().image(), document->Image()) << "the layers measure the picture";
    EXPECT_TRUE(HoldsRowsOf(*document->Image(), picture));
    document->ClearPreview();
    EXPECT_EQ(document->Shown(), document->Image());
    EXPECT_EQ(image.count(), 0);
    EXPECT_EQ(preview.count(), 2);
    EXPECT_FALSE(document->ImageModified());
    EXPECT_EQ(document->History().Items().size(), 1u);

    // The edit is committed on the document's history: one new picture, announced once.
    std::unique_ptr<PackedDib> inverted = Edited(*document->Image(), &dib_invert);
    ASSERT_NE(inverted, nullptr);
    const PackedDib expected = inverted->Clone();
    ASSERT_TRUE(document->History().Commit(QStringLiteral("Invert"), std::move(inverted)));
    EXPECT_EQ(image.count(), 1);
    EXPECT_TRUE(document->ImageModified());
    EXPECT_EQ(document->Layers().image(), document->Image());

    // Undo puts the opened bytes back, redo the edited ones.
    ASSERT_TRUE(document->History().Backward());
    EXPECT_TRUE(SameBytes(*document->Image(), original));
    ASSERT_TRUE(document->History().Forward());
    EXPECT_TRUE(SameBytes(*document->Image(), expected));
    EXPECT_EQ(image.count(), 3);

    // Saved and read back by OpenCV: the pixels OpenCV inverts itself.
    const QString saved = dir.filePath(QStringLiteral("inverted.png"));
    ASSERT_NE(WriteImageFile(SaveEnvironment{}, saved, *document->Image(), document->FileRecord(), false,
                             false, false) &
                  kSavedImage,
              0u);
    const cv::Mat back = cv::imread(saved.toStdString(), cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(back.empty());
    cv::Mat invertedByOpenCv;
    cv::bitwise_not(picture, invertedByOpenCv);
    ASSERT_EQ(back.type(), CV_8UC3);
    EXPECT_EQ(cv::norm(back, invertedByOpenCv, cv::NORM_INF), 0.0);
}

} // namespace
