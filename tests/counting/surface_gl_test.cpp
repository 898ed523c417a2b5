// The surface plot's OpenGL canvas. It needs a display that gives a compatibility context (Xvfb with
// Mesa): ctest runs this suite once more under xvfb-run; on the offscreen platform it is skipped and
// the dialog paints with QPainter.

#include "counting/surface_detail.h"
#include "counting/surface_rulers.h"
#include "counting/ui/surface_dialog.h"
#include "counting/ui/surface_gl_canvas.h"
#include "counting/ui/surface_gl_renderer.h"
#include "counting/ui/surface_view.h"
#include "image/packed_dib.h"
#include "support/test_support.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// How far apart two drawings of one size are: the mean of every channel's difference, and the share
// of pixels where some channel differs by more than 48 levels.
struct PictureDifference {
    double meanLevels = 0, farShare = 0;
};
PictureDifference Compare(const QImage& a, const QImage& b) {
    PictureDifference d;
    double sum = 0;
    long far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = std::abs(qRed(p) - qRed(q)), dg = std::abs(qGreen(p) - qGreen(q)),
                      db = std::abs(qBlue(p) - qBlue(q));
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 48;
        }
    const double pixels = double(a.width()) * a.height();
    d.meanLevels = sum / (3 * pixels);
    d.farShare = double(far) / pixels;
    return d;
}

// A grid denser than the screen is drawn at the viewport's level of detail; the picture is the one
// the whole grid gives, up to single pixels along edges. A lit one is drawn whole.
TEST_F(SurfaceGl, DenseGridsDrawnAtTheViewportsDetailLookTheSame) {
    QOpenGLContext context;
    context.setFormat(SurfaceGlFormat());
    QOffscreenSurface surface;
    surface.setFormat(SurfaceGlFormat());
    surface.create();
    ASSERT_TRUE(context.create() && context.makeCurrent(&surface));
    {
        QOpenGLFramebufferObject framebuffer(QSize(800, 600), QOpenGLFramebufferObject::CombinedDepthStencil);
        ASSERT_TRUE(framebuffer.bind());
        // Hills with dark discs: smooth slopes and sharp edges.
        PackedDib picture = Hills(1600, 1200);
        for (int k = 0; k < 40; ++k) {
            const int cx = 100 + (k % 8) * 180, cy = 100 + (k / 8) * 220, radius = 20 + k;
            for (int y = std::max(0, cy - radius); y < std::min(1200, cy + radius); ++y)
                for (int x = std::max(0, cx - radius); x < std::min(1600, cx + radius); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius)
                        std::fill_n(picture.row(y) + 3 * x, 3, std::uint8_t(30));
        }
        const SurfaceModel model(picture);
        struct View {
            const char* what;
            float turn, tilt;
            bool lit;
            SurfaceMode mode;
        } views[] = {{"default", 10, -44, false, SurfaceMode::Quads},
                     {"turned and low", 60, -15, false, SurfaceMode::Quads},
                     {"from above, triangles", -30, -85, false, SurfaceMode::Triangles},
                     {"lit", 10, -44, true, SurfaceMode::Quads}};
        for (const View& view : views) {
            SCOPED_TRACE(view.what);
            SurfaceSettings s = model.Defaults();
            s.columnStep = s.rowStep = 1;
            s.turn = view.turn;
            s.tilt = view.tilt;
            s.lighting = view.lit;
            s.mode = view.mode;
            QImage drawn[2];
            SurfaceGridSteps steps[2];
            for (int detail = 0; detail < 2; ++detail) {
                SurfaceGlRenderer renderer;
                ASSERT_TRUE(renderer.Initialize());
                renderer.SetDetailFollowsViewport(detail == 1);
                renderer.Render(model, s, QSize(800, 600));
                drawn[detail] = framebuffer.toImage().convertToFormat(QImage::Format_RGB32);
                steps[detail] = renderer.DrawnSteps();
                renderer.Release();
            }
            EXPECT_EQ(steps[0], (SurfaceGridSteps{1, 1}));
            if (view.lit) {
                EXPECT_EQ(steps[1], (SurfaceGridSteps{1, 1})) << "a lit grid keeps every cell";
                continue;
            }
            EXPECT_GE(steps[1].column, 2) << "the grid is denser than the screen";
            EXPECT_EQ(steps[1].column, steps[1].row);
            const PictureDifference d = Compare(drawn[0], drawn[1]);
            std::printf("%s: steps %d, mean difference %.3f levels, %.4f%% of pixels far apart\n", view.what,
                        steps[1].column, d.meanLevels, 100 * d.farShare);
            EXPECT_LT(d.meanLevels, 0.25);
            EXPECT_LT(d.farShare, 0.001);
        }
    }
    context.doneCurrent();
}

// A grid whose cells take a pixel or more keeps its steps, and so does a lit one.
TEST(SurfaceDetail, CoarseGridsKeepTheirSteps) {
    const PackedDib picture = Hills(1600, 1200);
    const SurfaceModel model(picture);
    SurfaceSettings s = model.Defaults();
    const SurfaceViewport v = SurfaceViewportFor(800, 600, 1600, 1200, 8192);
    for (int step : {10, 5}) {
        s.columnStep = s.rowStep = step;
        EXPECT_EQ(SurfaceDetailSteps(model, s, v.width, v.height), (SurfaceGridSteps{step, step}));
    }
    s.columnStep = s.rowStep = 1;
    const SurfaceGridSteps dense = SurfaceDetailSteps(model, s, v.width, v.height);
    EXPECT_GE(dense.column, 2);
    s.lighting = true;
    EXPECT_EQ(SurfaceDetailSteps(model, s, v.width, v.height), (SurfaceGridSteps{1, 1})) << "lit";
    s.lighting = false;
    // Zoomed in ten times, a pixel holds no more than one cell.
    s.scale *= 10;
    EXPECT_EQ(SurfaceDetailSteps(model, s, v.width, v.height), (SurfaceGridSteps{1, 1}));
}

} // namespace
