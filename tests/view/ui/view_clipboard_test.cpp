// Edit > Copy of an image view: the selection's part, edges rounded half up, against ImageMagick's
// crop of the same picture.

#include "image/dib_convert.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

std::unique_ptr<PackedDib> Noise(int w, int h) {
    auto dib = std::make_unique<PackedDib>(PackedDib::Create(w, h, 24));
    std::mt19937 rng(3);
    for (int y = 0; y < h; ++y)
        for (std::size_t i = 0; i < std::size_t(w) * 3; ++i)
            dib->row(y)[i] = std::uint8_t(rng());
    return dib;
}

// Pixels alone: a PNG read back carries a colour space the copy has not.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

TEST(ViewClipboard, CopyOfTheSelectionEqualsImageMagicksCrop) {
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    QTemporaryDir dir;
    CScopeFrame frame(FrameKind::Image, 130);
    CScopeView* view = frame.View();
    view->AttachImage(Noise(160, 100), {}, 1, 1);
    const QString source = dir.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(PackedDibToQImage(*view->Document().Image()).save(source));

    ASSERT_TRUE(view->IsCommandEnabled(cmd::ID_EDIT_COPY));
    view->SetSelection(QRectF(QPointF(10.4, 20.6), QPointF(110.5, 70.2)));
    ASSERT_TRUE(view->OnCommand(cmd::ID_EDIT_COPY));
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasImage());
    const QImage ours = qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_RGB32);

    const QString cropped = dir.filePath(QStringLiteral("crop.png"));
    ASSERT_EQ(QProcess::execute(convert, {source, QStringLiteral("-crop"), QStringLiteral("101x49+10+21"),
                                          QStringLiteral("+repage"), cropped}),
              0);
    const QImage reference = QImage(cropped).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), QSize(101, 49));
    EXPECT_TRUE(SamePixels(ours, reference));

    // The bitmap on the clipboard holds the same part in the picture's own depth.
    const QByteArray bmp = copied->data(QStringLiteral("image/bmp"));
    ASSERT_GT(bmp.size(), 14 + 40);
    const PackedDib fromBmp = PackedDib::FromBlock(bmp.constData() + 14, std::size_t(bmp.size() - 14));
    EXPECT_TRUE(SamePixels(PackedDibToQImage(fromBmp), reference));

    // Without a selection the whole picture goes.
    view->OnCommand(cmd::ID_EDIT_SELECT_NONE);
    view->OnCommand(cmd::ID_EDIT_COPY);
    EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()).size(),
              QSize(160, 100));
}

} // namespace
