/*
 * Checks the surface plot from its arithmetic up to its dialog. The first tests build a model over
 * a small made picture and compare cell counts, normals, colours and the transform with values
 * worked out by hand. The next ones call the free functions for rulers, dragging, the wheel and
 * the viewport, with no widget involved. The last one opens the dialog, paints its surface into an
 * image once per mode and then follows how one setting changes another.
 */
#include "counting/surface_model.h"
#include "counting/ui/surface_dialog.h"
#include "counting/ui/surface_view.h"
#include "image/packed_dib.h"
#include "support/test_images.h"
#include "uniform_picture.h"

#include <QImage>
#include <QPainter>
#include <QSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

TEST(SurfaceModel, GridCellsNormalsAndColours) {
    const PackedDib image = UniformPicture(1000, 800, 90, 90, 90);
    const SurfaceModel model(image);
    SurfaceSettings s = model.Defaults();
    // The count is of gaps between grid points, one fewer than 1000 / 10.
    EXPECT_EQ(SurfaceModel::Cells(1000, 10), 99);
    EXPECT_EQ(SurfaceModel::Cells(800, 10), 79);
    EXPECT_EQ(model.Build(s).size(), 99u * 79u);
    s.mode = SurfaceMode::Triangles;
    // Triangles mode splits each cell in two, so the same grid gives 15642 elements instead of
    // 7821.
    EXPECT_EQ(model.Build(s).size(), 2u * 99u * 79u);
    EXPECT_EQ(model.QuadNormal(500, 400, 10, 10), QVector3D(0, 1, 0));
    // From a corner or an edge, some neighbours one step away fall outside the picture. The normal
    // must still be straight up there, neither tilted nor of zero length.
    EXPECT_EQ(model.QuadNormal(0, 0, 10, 10), QVector3D(0, 1, 0)) << "at the corner too";
    EXPECT_EQ(model.HexRingNormal(500, 400, 10, 10), QVector3D(0, 1, 0));
    EXPECT_EQ(model.HexRingNormal(999, 799, 10, 10), QVector3D(0, 1, 0));
    EXPECT_EQ(model.DiagonalNormal(0, 400, 10, 10), QVector3D(0, 1, 0));
    EXPECT_EQ(model.maximumLuminance(), 90);

    EXPECT_EQ(SurfaceFalseColour(200, 10, 10), QVector3D(1, 1, 0));
    EXPECT_EQ(SurfaceFalseColour(100, 100, 100), QVector3D(0, 0.6f, 0.5f));
    EXPECT_EQ(SurfaceFalseColour(0, 0, 0), QVector3D(0.2f, 0.2f, 0.2f));

    // A flat vertex straight below the light, ambient 1 and no specular: 1.8 C per channel.
    SurfaceSettings lit = model.Defaults();
    lit.specular = 0;
    const QVector3D c(0.5f, 0.25f, 1.0f);
    // The vertex shares the light's x and z, so the direction to the light runs along the normal.
    const QVector3D below(lit.light.x(), 0, lit.light.z());
    const QVector3D factor = SurfaceModel::Shade({0, 1, 0}, below, c, lit);
    EXPECT_NEAR(factor.x(), 1.8f * 0.5f, 1e-5);
    // A red of 255 counts as 1.0, and 1.0 times the factor 0.9 gives 0.9.
    EXPECT_NEAR(SurfaceModel::VertexColour(255, 0, 0, factor, true).x(), 0.9f, 1e-5);
}

// A ramp rising along the columns: every mode's normal leans back against the slope alike.
TEST(SurfaceModel, NormalsOfASlopeAgreeInEveryMode) {
    // A width of 200 keeps x within one byte; past 255 the ramp would wrap to black and the slope
    // would break. Each column is one level brighter than the one before, so the slope is 1 and
    // the unit normal is about (-0.707, 0.707, 0).
    PackedDib ramp = PackedDib::Create(200, 100, 24);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            std::memset(ramp.row(y) + 3 * x, x, 3);
    const SurfaceModel model(ramp);
    const QVector3D expected = QVector3D(-1, 1, 0).normalized();
    for (const QVector3D& n : {model.QuadNormal(100, 50, 10, 10), model.HexRingNormal(100, 50, 10, 10),
                               model.DiagonalNormal(100, 50, 10, 10)}) {
        EXPECT_NEAR(n.x(), expected.x(), 1e-5);
        EXPECT_NEAR(n.y(), expected.y(), 1e-5);
        EXPECT_NEAR(n.z(), 0, 1e-5);
    }
}

// With every pixel at 7, maximum less minimum is 0, and a scale divided by that range would put
// infinity or NaN into the matrix.
TEST(SurfaceModel, AUniformImageScalesAsIfItsRangeWereOne) {
    const PackedDib picture = UniformPicture(40, 30, 7, 7, 7);
    const SurfaceModel model(picture);
    const QMatrix4x4 m = model.Transform(model.Defaults());
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(m.constData()[i]));
}

TEST(SurfaceRulers, StepsTicksAndLean) {
    EXPECT_EQ(SurfaceRulerStep(2592, 1944), 200);
    EXPECT_EQ(SurfaceRulerStep(640, 480), 60);
    EXPECT_EQ(SurfaceRulerStep(1000, 800), 100);
    const SurfaceTicks x = SurfaceRulerTicks(2592, 200);
    EXPECT_EQ(x.labels, (std::vector<int>{400, 800, 1200, 1600, 2000, 2400}));
    EXPECT_EQ(x.half.front(), 100);
    EXPECT_EQ(x.minor[1], 40) << "every 20 but the half steps";
    // Tiny images: the zero steps give no ticks of their kind, and nothing loops.
    EXPECT_EQ(SurfaceRulerStep(9, 9), 0);
    EXPECT_TRUE(SurfaceRulerTicks(9, 0).major.empty());
    // Half and a tenth of a step of 1 are both 0 in whole numbers, so only the major ticks remain.
    const SurfaceTicks small = SurfaceRulerTicks(19, 1);
    EXPECT_EQ(small.major.size(), 19u);
    EXPECT_TRUE(small.half.empty());
    EXPECT_TRUE(small.minor.empty());
    EXPECT_FLOAT_EQ(SurfaceRulerLean(-10), 30.0f);
    EXPECT_FLOAT_EQ(SurfaceRulerLean(-90), 60.0f);
}

TEST(SurfaceView, DragsWheelAndTheClampedViewport) {
    SurfaceSettings s;
    SurfaceRotate(s, 0, -100);
    EXPECT_FLOAT_EQ(s.tilt, -10.0f) << "dragging up 100 from -44";
    SurfaceRotate(s, 30, 0);
    EXPECT_FLOAT_EQ(s.turn, -20.0f);

    SurfaceSettings w;
    SurfaceWheel(w, 120, 400);
    EXPECT_NEAR(w.scale, 0.2f, 1e-6);
    SurfaceSettings out;
    SurfaceWheel(out, -120, 400);
    EXPECT_NEAR(out.scale, 0.05f, 1e-6);
    SurfaceSettings top;
    // The step is refused, not cut down to the limit: the scale stays at 1.95 and does not become
    // 2.0.
    top.scale = 1.95f;
    SurfaceWheel(top, 120, 400);
    EXPECT_FLOAT_EQ(top.scale, 1.95f) << "above 2.0 is refused";

    // A last argument of 0 means no limit on the size. The left edge is then 200 - 4096 = -3896,
    // well outside the 400 pixel window.
    const SurfaceViewport full = SurfaceViewportFor(400, 300, 1000, 800, 0);
    EXPECT_EQ(full.width, 8192);
    EXPECT_EQ(full.x + full.width / 2, 200) << "centred";
    const SurfaceViewport clamped = SurfaceViewportFor(400, 300, 1000, 800, 4096);
    EXPECT_EQ(clamped.width, 4096);
    EXPECT_EQ(clamped.x + clamped.width / 2, 200) << "the centre is kept";
    // The correction is the lost factor, 8192 / 4096 = 2.
    EXPECT_FLOAT_EQ(clamped.scaleCorrection, 2.0f) << "and a model unit keeps its pixels";
}

TEST(SurfaceDialog, DrawsEachModeAndKeepsTheViewsImage) {
    PackedDib image = testsupport::RandomDib(64, 48, 24, 9);
    // Taken before the dialog sees the picture, as the reference for the byte comparison at the
    // end.
    const PackedDib before = image.Clone();
    C3DDlg dialog(image);
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int mode = 0; mode < 3; ++mode) {
        dialog.SetMode(mode);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        dialog.surface()->Render(painter, picture.size());
        // Painting has to be finished before the pixels are read and before the next round fills
        // the picture again.
        painter.end();
        int coloured = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                coloured += picture.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(coloured, 500) << "mode " << mode;
    }
    // True colour goes off first, because only then can switching the light on show that it brings
    // true colour back.
    dialog.SetTrueColour(false);
    EXPECT_FALSE(dialog.surface()->settings().lighting);
    dialog.SetLighting(true);
    EXPECT_TRUE(dialog.surface()->settings().trueColour) << "light brings true colour back";
    // By now mode, true colour and lighting have been changed, so the defaults checked below have
    // to come from Reset.
    dialog.Reset();
    EXPECT_EQ(dialog.tiltSlider()->value(), -44);
    EXPECT_EQ(dialog.turnSlider()->value(), 10);
    EXPECT_EQ(dialog.surface()->settings().mode, SurfaceMode::Quads);
    EXPECT_EQ(std::memcmp(image.data(), before.data(), image.size()), 0);
}

} // namespace
