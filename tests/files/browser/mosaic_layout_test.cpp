// The Mosaic sheet's image-list page: the two lists fill the page under their one-line captions,
// with the buttons between them, however large the sheet is made.

#include "files/browser/ui/mosaic_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(MosaicLayoutTest, ListsFillTheImagePageUnderTheirCaptions) {
    for (const QSize size : {QSize(640, 480), QSize(900, 800)}) {
        MosaicDialog dialog({}, nullptr);
        dialog.resize(size);
        dialog.show();
        auto* available = dialog.findChild<QListWidget*>(QStringLiteral("1441"));
        auto* chosen = dialog.findChild<QListWidget*>(QStringLiteral("1440"));
        ASSERT_TRUE(available && chosen);
        QWidget* page = available->parentWidget();
        const QList<QLabel*> captions = page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(captions.size(), 2);
        for (QListWidget* list : {available, chosen}) {
            // A list starts right under its caption and takes most of the page's height.
            for (QLabel* caption : captions)
                EXPECT_LE(list->geometry().top() - caption->geometry().bottom(), 3 * caption->height())
                    << "no empty band above the lists at " << size.width() << "x" << size.height();
            EXPECT_GT(list->height(), page->height() * 3 / 4) << size.width() << "x" << size.height();
            EXPECT_GT(list->width(), page->width() / 3);
        }
        EXPECT_EQ(available->geometry().top(), chosen->geometry().top());
        for (QPushButton* b : page->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_GT(b->geometry().left(), available->geometry().right());
            EXPECT_LT(b->geometry().right(), chosen->geometry().left());
        }
    }
}

} // namespace
