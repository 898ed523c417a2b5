#pragma once
// Draws the surface plot with the graphics library's fixed pipeline in a compatibility context: the
// grid from vertex buffers (rebuilt only when the steps, the mode or the colour and light settings
// change, so a turned, panned or zoomed view redraws what the card already holds), lit and coloured
// on the CPU, depth-tested, and the three rulers with their labels as textured quads (one texture a
// character, made from QPainter text; the names the library hands out are recorded). A grid whose
// cells come out smaller than a pixel is drawn at the level of detail the viewport shows
// (counting/surface_detail.h). Every call needs the renderer's context current.

#include "counting/surface_detail.h"
#include "counting/surface_mesh.h"

#include <QSize>

#include <map>

class QOpenGLFunctions_2_1;

class SurfaceGlRenderer {
public:
    SurfaceGlRenderer() = default;
    SurfaceGlRenderer(const SurfaceGlRenderer&) = delete;
    SurfaceGlRenderer& operator=(const SurfaceGlRenderer&) = delete;
    ~SurfaceGlRenderer();

    // Takes the current context's functions; false when it has no fixed pipeline (a core profile).
    bool Initialize();
    // One frame of the model with the settings into the current framebuffer of `pixels`.
    void Render(const SurfaceModel& model, const SurfaceSettings& settings, QSize pixels);
    // Frees the buffers and textures while the context is still current.
    void Release();
    // The buffers' rebuilds so far (tests: a moved view rebuilds nothing).
    int geometryBuilds() const { return geometryBuilds_; }
    int colourBuilds() const { return colourBuilds_; }
    // Whether dense grids are drawn at the viewport's level of detail (on unless turned off, as the
    // pictures that show it changes nothing turn it off), and the steps the last frame drew with.
    void SetDetailFollowsViewport(bool on) { detailFollowsViewport_ = on; }
    SurfaceGridSteps DrawnSteps() const { return drawnSteps_; }
    // The texture name recorded for a label character; 0 when none was made.
    unsigned GlyphTexture(char c) const;

private:
    void UploadMesh(const SurfaceModel& model, const SurfaceSettings& s, SurfaceGridSteps drawn);
    void BuildGlyphTextures();
    void DrawRulers(const SurfaceModel& model, const SurfaceSettings& s);
    void DrawMesh(const SurfaceSettings& s);

    QOpenGLFunctions_2_1* gl_ = nullptr;
    unsigned buffers_[3] = {}; // positions, colours, indices
    std::size_t indexCount_ = 0;
    SurfacePrimitiveKind primitive_ = SurfacePrimitiveKind::Lines;
    bool hasGeometry_ = false, hasColours_ = false;
    SurfaceGeometryKey geometryKey_;
    SurfaceColourKey colourKey_;
    const SurfaceModel* meshModel_ = nullptr;
    std::map<char, unsigned> glyphs_;
    int maxViewport_ = 0;
    int geometryBuilds_ = 0, colourBuilds_ = 0;
    bool detailFollowsViewport_ = true;
    SurfaceGridSteps drawnSteps_;
};
