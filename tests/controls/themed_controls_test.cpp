// What the themed style adds to Fusion on a dark palette, read from rendered pixels, and the
// folder edit's browse button.

#include "controls/ui/folder_edit.h"
#include "controls/ui/themed_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The greys are chosen to fall clearly on either side of the limit of 160 in LightPixels: the text
// is 235, the window 83 and the base 64. The roles are set for all colour groups, so a widget
// drawn as inactive looks the same.
QPalette DarkPalette() {
    QPalette p(QColor(0x53, 0x53, 0x53));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::All, role, QColor(0xEB, 0xEB, 0xEB));
    p.setColor(QPalette::All, QPalette::Base, QColor(0x40, 0x40, 0x40));
    return p;
}

// setStyle does not take ownership, so the style must outlive the widget; the tests declare it
// first for that reason. The image is filled with black because a new QImage has undefined
// contents, and pixels left unpainted then count as dark.
QImage Render(CThemedStyle& style, QWidget& widget, QSize size) {
    widget.setStyle(&style);
    widget.setPalette(DarkPalette());
    widget.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// QRect's right() and bottom() are the last pixels inside the area, hence the inclusive loops. The
// area must lie within the image.
int LightPixels(const QImage& image, QRect area) {
    int light = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            light += qGray(image.pixel(x, y)) > 160;
    return light;
}

TEST(ThemedStyle, DarkPaletteIsToldByTheWindowColour) {
    EXPECT_TRUE(CThemedStyle::IsDarkPalette(DarkPalette()));
    EXPECT_FALSE(CThemedStyle::IsDarkPalette(QPalette(QColor(0xEF, 0xEF, 0xEF))));
}

TEST(ThemedStyle, AnUncheckedBoxStaysVisibleOnADarkPalette) {
    CThemedStyle style;
    QCheckBox box;
    const QImage image = Render(style, box, {20, 20});
    EXPECT_GT(LightPixels(image, image.rect()), 20) << "the box has a light outline";
}

TEST(ThemedStyle, DarkComboFaceIsFramedInTheTextColour) {
    CThemedStyle style;
    QComboBox combo;
    combo.addItem(QStringLiteral("x"));
    const QImage image = Render(style, combo, {120, 24});
    EXPECT_GT(qGray(image.pixel(0, 12)), 200) << "frame in the text colour";
    EXPECT_EQ(image.pixel(40, 3), QColor(0x53, 0x53, 0x53).rgb()) << "face in the window colour";
    EXPECT_GT(LightPixels(image, QRect(96, 4, 20, 16)), 4) << "a light arrow at the right end";

    QComboBox narrow; // too narrow for an arrow: background and frame only
    // The counted area leaves a margin of two pixels on each side, which keeps the frame out of
    // the count.
    const QImage small = Render(style, narrow, {18, 24});
    EXPECT_EQ(LightPixels(small, QRect(2, 2, 14, 20)), 0);
}

TEST(ThemedStyle, GroupBoxFrameAndCaptionInTheTextColour) {
    CThemedStyle style;
    QGroupBox group(QStringLiteral("Exposure"));
    const QImage image = Render(style, group, {160, 80});
    // The area is 30 rows high, so a continuous line one pixel wide gives at least 30 light
    // pixels.
    EXPECT_GE(LightPixels(image, QRect(0, 40, 3, 30)), 30) << "left frame line";
    EXPECT_GT(LightPixels(image, QRect(0, 0, 100, 20)), 10) << "caption text";
}

TEST(FolderEdit, BrowseIconScalesWithTheResolution) {
    EXPECT_EQ(ScaledBrowseIconSize(96, 96), QSize(16, 16));
    EXPECT_EQ(ScaledBrowseIconSize(144, 144), QSize(24, 24));
    // Width and height scale separately from 16 pixels at 96 dpi: 16 * 192 / 96 is 32 and 16 * 120
    // / 96 is 20.
    EXPECT_EQ(ScaledBrowseIconSize(192, 120), QSize(32, 20));

    CFolderEdit edit;
    edit.setText(QStringLiteral("/data"));
    QString offered;
    // The hook records the path it is offered, which shows that browsing starts from the edit's
    // current text.
    edit.setBrowseHook([&](const QString& start) {
        offered = start;
        return QString(); // cancelled: nothing changes
    });
    edit.browseButton()->click();
    EXPECT_EQ(offered, u"/data");
    EXPECT_EQ(edit.text(), u"/data");
    edit.setBrowseHook([](const QString&) { return QStringLiteral("/srv"); });
    edit.browseButton()->click();
    EXPECT_EQ(edit.text(), u"/srv");
}

} // namespace
