// The surface plot's OpenGL canvas. It needs a display that gives a compatibility context (Xvfb with
// Mesa): ctest runs this suite once more under xvfb-run; on the offscreen platform it is skipped and
// the dialog paints with QPainter.

#include "counting/surface_rulers.h"
#include "counting/ui/surface_dialog.h"
#include "counting/ui/surface_gl_canvas.h"
#include "counting/ui/surface_view.h"
#include "image/packed_dib.h"
#include "support/test_support.h"

#include <QImage>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// Smooth hills: bright in the middle, dark at the edges.
PackedDib Hills(int w, int h) {
    PackedDib dib = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = 127 + 120 * std::sin(x * 3.14159 / w) * std::sin(y * 3.14159 / h);
            std::uint8_t* p = dib.row(y) + 3 * x;
            p[0] = std::uint8_t(v / 2);
            p[1] = std::uint8_t(v);
            p[2] = std::uint8_t(255 - v / 3);
        }
    return dib;
}

// The box around the pixels that are not background white.
QRect Drawn(const QImage& picture) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) != 0xffffff)
                box |= QRect(x, y, 1, 1);
    return box;
}

class SurfaceGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SurfaceGlAvailable())
            GTEST_SKIP() << "no OpenGL compatibility context on this display";
    }
    // Shows the dialog and answers its canvas once the canvas has its context; null otherwise.
    static SurfaceGlCanvas* Show(C3DDlg& dialog) {
        dialog.resize(640, 480);
        dialog.show();
        SurfaceGlCanvas* canvas = dialog.surface()->canvas();
        return canvas && testsupport::WaitFor([&] { return canvas->isValid(); }) ? canvas : nullptr;
    }
};

TEST_F(SurfaceGl, DrawsEachModeWhereThePainterFallbackDoes) {
    C3DDlg dialog(Hills(200, 150));
    SurfaceGlCanvas* canvas = Show(dialog);
    ASSERT_NE(canvas, nullptr);
    for (int mode = 0; mode < 3; ++mode) {
        dialog.SetMode(mode);
        const QImage gl = canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_TRUE(canvas->ready());
        QImage painted(gl.size(), QImage::Format_RGB32);
        QPainter painter(&painted);
        dialog.surface()->Render(painter, painted.size());
        painter.end();
        const QRect a = Drawn(gl), b = Drawn(painted);
        ASSERT_FALSE(a.isEmpty()) << "mode " << mode;
        // The same transform and viewport: the two drawings cover the same place.
        EXPECT_LE(std::abs(a.left() - b.left()), 3) << "mode " << mode;
        EXPECT_LE(std::abs(a.right() - b.right()), 3) << "mode " << mode;
        EXPECT_LE(std::abs(a.top() - b.top()), 3) << "mode " << mode;
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 3) << "mode " << mode;
    }
}

TEST_F(SurfaceGl, MovingTheViewRedrawsTheBuffersItHasAndTheLabelsHaveTextures) {
    C3DDlg dialog(Hills(120, 90));
    SurfaceGlCanvas* canvas = Show(dialog);
    ASSERT_NE(canvas, nullptr);
    canvas->grabFramebuffer();
    const SurfaceGlRenderer& renderer = canvas->renderer();
    const int geometry = renderer.geometryBuilds(), colours = renderer.colourBuilds();
    ASSERT_GE(geometry, 1);
    dialog.tiltSlider()->setValue(-30);
    dialog.turnSlider()->setValue(40);
    const QImage turned = canvas->grabFramebuffer();
    EXPECT_EQ(renderer.geometryBuilds(), geometry);
    EXPECT_EQ(renderer.colourBuilds(), colours);
    dialog.SetLighting(true);
    canvas->grabFramebuffer();
    EXPECT_EQ(renderer.geometryBuilds(), geometry) << "light changes colours only";
    EXPECT_EQ(renderer.colourBuilds(), colours + 1);

    std::set<unsigned> names;
    for (const char* c = kSurfaceGlyphs; *c; ++c)
        names.insert(renderer.GlyphTexture(*c));
    EXPECT_EQ(names.size(), 13u);
    EXPECT_EQ(names.count(0u), 0u) << "every label character has its texture";

    // Axes shown: the band grey appears.
    dialog.SetAxesShown(true);
    const QImage axes = canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    const int grey = int(std::lround(kSurfaceBandGrey * 255));
    int bandPixels = 0;
    for (int y = 0; y < axes.height(); ++y)
        for (int x = 0; x < axes.width(); ++x)
            bandPixels += std::abs(qRed(axes.pixel(x, y)) - grey) <= 2 &&
                          std::abs(qGreen(axes.pixel(x, y)) - grey) <= 2 &&
                          std::abs(qBlue(axes.pixel(x, y)) - grey) <= 2;
    EXPECT_GT(bandPixels, 200);
    dialog.SetAxesShown(false);
}

} // namespace
